// Inline code reaches the engine's lists themselves: an action set's action list and an
// action's input list take pushes, index writes and removals made by a script.

#include <gtest/gtest.h>

#include <string>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "lumen/input/actions/LumActionSet.hpp"
#include "runtime/Exception.hpp"

using runtime::Dynamic;

namespace {

Dynamic run(iscript::Interp& in, const std::string& src) {
    iscript::Parser p;
    return in.execute(p.parseString(src));
}

}  // namespace

TEST(NativeLists, InlineCodeWritesThroughTheListsItReads) {
    auto set = runtime::make<lumen::LumActionSet>("menu");
    set->add(runtime::make<lumen::LumActionDigital>("up").get());
    iscript::Interp in;
    in.variables.smap().items["set"] = Dynamic::instance(set.get());
    auto down = runtime::make<lumen::LumActionDigital>("down");
    in.variables.smap().items["down"] = Dynamic::instance(down.get());

    const Dynamic length = run(in,
                               "var list = set.digitalActions;"
                               "list.push(down);"
                               "set.digitalActions[0].name = 'north';"
                               "list.length;");
    EXPECT_EQ(length.toInt(), 2);
    ASSERT_EQ(set->digitalActions.size(), 2u);
    EXPECT_EQ(set->digitalActions[0]->name, "north");
    EXPECT_EQ(set->digitalActions[1], down);

    // The engine's own add shows in the list a script reads, and a removal by the script is the set's.
    set->add(runtime::make<lumen::LumActionDigital>("left").get());
    EXPECT_EQ(run(in, "set.digitalActions.length;").toInt(), 3);
    run(in, "var list = set.digitalActions; list.remove(list[0]);");
    ASSERT_EQ(set->digitalActions.size(), 2u);
    EXPECT_EQ(set->digitalActions[0]->name, "down");
    set->destroy();
}
