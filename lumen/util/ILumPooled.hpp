#pragma once
// An object that lives in its class's pool between uses; put() gives it back.

#include "lumen/util/ILumDestroyable.hpp"

namespace lumen {

struct ILumPooled : ILumDestroyable {
    virtual void put() = 0;
};

}  // namespace lumen
