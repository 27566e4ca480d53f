#include <gtest/gtest.h>

#include "lumen/LumObject.hpp"
#include "lumen/path/LumPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

TEST(Path, ScriptsMakeAPathAndAttachItByName) {
    Dynamic path = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.path.LumPath"), {});
    ASSERT_NE(path.as<lumen::LumPath>(), nullptr);
    EXPECT_TRUE(Reflect::field(path, "active").toBool());
    EXPECT_TRUE(Reflect::field(path, "object").isNull());

    Dynamic object = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.LumObject"), {});
    Reflect::setProperty(object, "path", path);
    EXPECT_EQ(Reflect::field(path, "object").object(), object.object());
    Reflect::setField(path, "active", false);
    Dynamic step[] = {0.5};
    Reflect::callMethod(object, "update", step);  // an inactive path is passed over
    Reflect::setProperty(object, "path", Dynamic());
    EXPECT_TRUE(Reflect::field(path, "object").isNull());
}
