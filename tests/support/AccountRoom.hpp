#pragma once
// Lets the memory account hold what it holds now and `room` bytes more, for one test.

#include <cstdint>

#include "runtime/MemoryAccount.hpp"

namespace bmtest {

struct AccountRoom {
    explicit AccountRoom(int64_t room) { runtime::MemoryAccount::setLimit(runtime::MemoryAccount::held() + room); }
    ~AccountRoom() { runtime::MemoryAccount::setLimit(0); }
    AccountRoom(const AccountRoom&) = delete;
    AccountRoom& operator=(const AccountRoom&) = delete;
};

}  // namespace bmtest
