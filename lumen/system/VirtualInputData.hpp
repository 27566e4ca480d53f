#pragma once
// The packer atlas text of the virtual-input sheet, as bytes, copied from the embedded
// resource named by resourceName on construction. The length argument is ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class VirtualInputData : public runtime::Object {
    RT_CLASS(VirtualInputData)
public:
    explicit VirtualInputData(int32_t length = 0);

    static std::string resourceName;

    std::vector<uint8_t> bytes;

    int32_t get_length() const { return int32_t(bytes.size()); }
    // The bytes read as UTF-8 text.
    std::string toString() const override { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace lumen
