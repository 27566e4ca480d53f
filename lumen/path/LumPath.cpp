#include "lumen/path/LumPath.hpp"

#include "lumen/LumObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumPath::~LumPath() = default;

}  // namespace lumen

using lumen::LumPath;

RT_REFLECT(LumPath, "lumen.path.LumPath", void) {
    b.field("active", &LumPath::active)
        .field("object", &LumPath::object)
        .method("update", &LumPath::update, runtime::arg("elapsed"))
        .method("destroy", &LumPath::destroy);
}
