/*
 * Checks how a tracker profile turns into text and how it holds the class and the two lists it is
 * given. Profiles are made both directly and by class name, as a script would, and read back
 * through reflection. The lists are shared with the caller, so a later change to one shows in the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/system/debug/watch/ByName.hpp"
#include "lumen/system/debug/watch/TrackerProfile.hpp"
#include "runtime/Reflect.hpp"

using lumen::TrackerProfile;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
using watch_test::create;

namespace {

TEST(TrackerProfile, TextFormListsVariablesAndExtensions) {
    const Dynamic pointClass = Dynamic::classValue(runtime::Type::resolveClass("lumen.math.LumBasePoint"));
    const Dynamic rectClass = Dynamic::classValue(runtime::Type::resolveClass("lumen.math.LumRect"));
    struct Case {
        Dynamic objectClass, variables, extensions;
        const char* text;
    };
    const Case cases[] = {
        {pointClass, Dynamic::array({"x", "y"}), Dynamic::array(), "(variables: [x,y] | extensions: [])"},
        {Dynamic(), Dynamic(), Dynamic(), "(variables: null | extensions: null)"},
        // The class itself never shows.
        {rectClass, Dynamic::array({"x", "y"}), Dynamic::array(), "(variables: [x,y] | extensions: [])"},
        {pointClass, Dynamic::array({"width"}), Dynamic::array({rectClass, pointClass}),
         "(variables: [width] | extensions: [lumen.math.LumRect,lumen.math.LumBasePoint])"},
    };
    // The text is taken twice, from the object and through a Dynamic holding it, so that both ways
    // must agree. A null list prints as null and an empty one as [], and classes print with their
    // full names.
    for (const Case& c : cases) {
        auto p = runtime::make<TrackerProfile>(c.objectClass, c.variables, c.extensions);
        EXPECT_EQ(p->toString(), c.text);
        EXPECT_EQ(Dynamic(p).toString(), c.text);  // wherever it becomes text
    }
}

TEST(TrackerProfile, ByNameKeepsTheListsGiven) {
    Dynamic vars = Dynamic::array({"alpha"});
    Dynamic p = create("lumen.system.debug.watch.TrackerProfile",
                       {Dynamic::classValue(runtime::Type::resolveClass("lumen.math.LumRect")), vars, Dynamic::array()});
    ASSERT_NE(p.as<TrackerProfile>(), nullptr);
    // Compares the array object itself rather than its contents; an equal copy would fail.
    EXPECT_EQ(Reflect::field(p, "variables").identity(), vars.identity());
    vars.arr().items.push_back(Dynamic("beta"));  // not a copy: the text follows
    EXPECT_EQ(p.toString(), "(variables: [alpha,beta] | extensions: [])");
    const std::vector<std::string> names = runtime::Type::getInstanceFields(runtime::Type::getClass(p));
    // Three is a lower bound, so fields may be added after these, but the first three must keep
    // their names and order.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"objectClass", "variables", "extensions"}));
    // A value of the wrong kind stores null.
    Reflect::setField(p, "objectClass", Dynamic("not a class"));
    // A number is no list, so the earlier empty array is replaced by null and the text changes
    // from [] to null.
    Reflect::setField(p, "extensions", Dynamic(3));
    EXPECT_TRUE(Reflect::field(p, "objectClass").isNull());
    EXPECT_EQ(p.toString(), "(variables: [alpha,beta] | extensions: null)");
    // Made with nothing.
    EXPECT_EQ(create("lumen.system.debug.watch.TrackerProfile").toString(), "(variables: null | extensions: null)");
}

}  // namespace
