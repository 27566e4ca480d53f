// Lists reached by name are the engine's own: a field kept as a typed array reads as that very
// array, so writes through it by index, by nested index or by growing it land in the field;
// writing the field makes it hold the array written; copies are separate lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/TypedArray.hpp"

using runtime::Dynamic;
using runtime::Ref;
using runtime::TypedArray;
namespace Reflect = runtime::Reflect;

namespace {

class Lane : public runtime::Object {
    RT_CLASS(Lane)
public:
    int hits = 0;
};

class Board : public runtime::Object {
    RT_CLASS(Board)
public:
    TypedArray<TypedArray<int32_t>> keys{TypedArray<int32_t>{37, 65}, TypedArray<int32_t>{40, 83}};
    TypedArray<Ref<Lane>> lanes;
    TypedArray<std::string> names{"Easy", "Hard"};
    static TypedArray<double> speeds;
};
TypedArray<double> Board::speeds{1.0, 2.5};

}  // namespace

RT_REFLECT(Lane, "test.typed.Lane", void) { b.field("hits", &Lane::hits); }
RT_REFLECT(Board, "test.typed.Board", void) {
    b.field("keys", &Board::keys).field("lanes", &Board::lanes).field("names", &Board::names).staticField("speeds",
                                                                                                        &Board::speeds);
}

TEST(TypedArray, AFieldReadsAsTheVeryArrayAndWritesThroughItLandInTheField) {
    auto board = runtime::make<Board>();
    const Dynamic self = Dynamic::instance(board.get());
    const Dynamic keys = Reflect::getProperty(self, "keys");
    ASSERT_TRUE(keys.isArray());
    EXPECT_EQ(keys.identity(), Reflect::getProperty(self, "keys").identity());  // the same object each read
    // A nested write, as setPropertyFromGroup('keys', 0, 1, 88) makes it.
    keys.arr().items[0].arr().set(1, Dynamic(88));
    EXPECT_EQ(board->keys[0][1], 88);
    // Growing the inner list and the outer one.
    keys.arr().items[1].arr().items.push_back(Dynamic(99));
    EXPECT_EQ(board->keys[1].toVector(), (std::vector<int32_t>{40, 83, 99}));
    keys.arr().items.push_back(Dynamic::array({Dynamic(1)}));
    ASSERT_EQ(board->keys.size(), 3u);
    EXPECT_EQ(board->keys[2][0], 1);
    // Removing by index.
    keys.arr().items.erase(keys.arr().items.begin());
    EXPECT_EQ(board->keys[0][0], 40);

    // Objects and texts alike; the engine's own pushes show in what the script holds.
    const Dynamic lanes = Reflect::getProperty(self, "lanes");
    board->lanes.push_back(runtime::make<Lane>());
    ASSERT_EQ(lanes.arr().length(), 1);
    Reflect::setProperty(lanes.arr().items[0], "hits", Dynamic(3));
    EXPECT_EQ(board->lanes[0]->hits, 3);
    Reflect::getProperty(self, "names").arr().set(0, Dynamic("Normal"));
    EXPECT_EQ(board->names, (std::vector<std::string>{"Normal", "Hard"}));

    // Statics too.
    Reflect::getProperty(Dynamic::classValue(&Board::staticClass()), "speeds").arr().set(0, Dynamic(0.5));
    EXPECT_DOUBLE_EQ(Board::speeds[0], 0.5);
    Board::speeds = {1.0, 2.5};
}

TEST(TypedArray, WritingTheFieldMakesItHoldTheArrayWritten) {
    auto board = runtime::make<Board>();
    const Dynamic self = Dynamic::instance(board.get());
    const Dynamic mine = Dynamic::array({Dynamic::array({Dynamic(7)})});
    Reflect::setProperty(self, "keys", mine);
    EXPECT_EQ(Reflect::getProperty(self, "keys").identity(), mine.identity());
    mine.arr().items[0].arr().set(0, Dynamic(8));  // still the script's own, still the field
    EXPECT_EQ(board->keys[0][0], 8);
    // Null, or something that is not an array, leaves an empty list that grows again on a push.
    for (const Dynamic& none : {Dynamic(), Dynamic("text")}) {
        Reflect::setProperty(self, "keys", none);
        EXPECT_TRUE(Reflect::getProperty(self, "keys").isNull());
        EXPECT_TRUE(board->keys.empty());
        EXPECT_EQ(board->keys[3][0], 0);  // reads past the end give the empty value
    }
    board->keys.push_back(TypedArray<int32_t>{5});
    EXPECT_EQ(Reflect::getPath(self, "keys.length").toInt(), 1);
}

TEST(TypedArray, ElementsOfAnotherTypeReadAsEmptyValuesAndCopiesAreTheirOwn) {
    auto board = runtime::make<Board>();
    board->lanes.push_back(runtime::make<Lane>());
    const Dynamic lanes = Reflect::getProperty(Dynamic::instance(board.get()), "lanes");
    lanes.arr().items.push_back(Dynamic("not a lane"));
    lanes.arr().items.push_back(Dynamic());
    ASSERT_EQ(board->lanes.size(), 3u);
    EXPECT_NE(board->lanes[0], nullptr);
    EXPECT_EQ(board->lanes[1], nullptr);
    EXPECT_EQ(board->lanes[2], nullptr);
    EXPECT_EQ(board->lanes.back(), nullptr);

    // A copy is a new list; share() is the same one.
    TypedArray<std::string> copy = board->names.copy();
    TypedArray<std::string> same = board->names.share();
    copy.set(0, "Copied");
    same.set(1, "Shared");
    EXPECT_EQ(board->names, (std::vector<std::string>{"Easy", "Shared"}));
    EXPECT_EQ(copy, (std::vector<std::string>{"Copied", "Hard"}));
    // Assigning a list gives the field a new array: what a script held keeps the old one.
    const Dynamic before = Reflect::getProperty(Dynamic::instance(board.get()), "names");
    board->names = {"Only"};
    EXPECT_EQ(before.arr().length(), 2);
    EXPECT_EQ(board->names.size(), 1u);
}

// A script's put of what the element type cannot hold, by every way a script puts into a list,
// is refused before the list changes, naming the list and the type; what it can hold lands.
TEST(TypedArray, AScriptsPutOfWhatTheTypeCannotHoldIsRefusedBeforeItLands) {
    auto board = runtime::make<Board>();
    board->lanes.push_back(runtime::make<Lane>());
    const Dynamic self = Dynamic::instance(board.get());
    const Dynamic statics = Dynamic::classValue(&Board::staticClass());
    auto method = [&](const char* field, const char* name, std::vector<Dynamic> args) {
        const Dynamic holder = field == std::string("speeds") ? statics : self;
        return [=] { runtime::callFunction(Reflect::field(Reflect::getProperty(holder, field), name), args); };
    };
    auto index = [&](const char* field, int64_t i, Dynamic v) {
        return [=] { runtime::writeElement(Reflect::getProperty(self, field), i, v); };
    };
    const Dynamic lane = Dynamic(runtime::make<Lane>());
    const struct {
        std::function<void()> put;
        const char* refused;  // null: the put lands
    } cases[] = {
        {method("lanes", "push", {Dynamic()}), "Board.lanes.push: null object for an element (expected Lane)"},
        {method("lanes", "insert", {Dynamic(0), Dynamic("x")}), "Board.lanes.insert: wrong type for an element: expected Lane, got String"},
        {method("lanes", "unshift", {Dynamic(board)}), "Board.lanes.unshift: wrong type for an element: expected Lane, got Board"},
        {index("lanes", 0, Dynamic()), "Board.lanes: null object for element 0 (expected Lane)"},
        {index("lanes", 3, lane), "Board.lanes: null object for element 1 (expected Lane)"},
        {[&] { Reflect::setProperty(self, "lanes", Dynamic::array({lane, Dynamic()})); },
         "Board.lanes: null object for element 1 (expected Lane)"},
        {[&] { Reflect::setProperty(self, "lanes", Reflect::getProperty(self, "names")); },
         "Board.lanes: wrong type for the field: expected Array<Lane>"},
        {index("names", 0, Dynamic(lane)), "Board.names: wrong type for element 0: expected String, got Lane"},
        {index("keys", 1, Dynamic("x")), "Board.keys: wrong type for element 1: expected Array<Int>, got String"},
        {method("speeds", "push", {Dynamic::array()}), "Board.speeds.push: wrong type for an element: expected Float, got Array"},
        {method("lanes", "push", {lane}), nullptr},
        {index("names", 2, Dynamic("Normal")), nullptr},
        {method("speeds", "push", {Dynamic("3")}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused ? c.refused : "lands");
        const size_t lanes = board->lanes.size(), names = board->names.size(), keys = board->keys.size();
        try {
            c.put();
            EXPECT_EQ(c.refused, nullptr) << "the put landed";
        } catch (const runtime::Exception& e) {
            ASSERT_NE(c.refused, nullptr) << e.value().toString();
            EXPECT_EQ(e.value().toString().rfind(c.refused, 0), 0u) << e.value().toString();
            EXPECT_EQ(board->lanes.size(), lanes);
            EXPECT_EQ(board->names.size(), names);
            EXPECT_EQ(board->keys.size(), keys);
        }
        for (const Ref<Lane>& l : board->lanes) EXPECT_NE(l, nullptr);
    }
    // A list written into a list of lists takes the inner list's rule along.
    const Dynamic mine = Dynamic::array({Dynamic(1)});
    runtime::writeElement(Reflect::getProperty(self, "keys"), 0, mine);
    EXPECT_THROW(runtime::callFunction(Reflect::field(mine, "push"), std::vector<Dynamic>{Dynamic::array()}), runtime::Exception);
    EXPECT_EQ(board->keys[0].toVector(), (std::vector<int32_t>{1}));
}

TEST(TypedArray, TheEngineSideKeepsVectorHabits) {
    TypedArray<int32_t> list{5, 3, 9, 3};
    list.stableSort([](int32_t a, int32_t b) { return a < b; });
    EXPECT_EQ(list, (std::vector<int32_t>{3, 3, 5, 9}));
    auto at = std::find(list.begin(), list.end(), 5);
    ASSERT_NE(at, list.end());
    list.erase(at);
    list.insert(0, 1);
    list.pop_front();
    list.pop_back();
    EXPECT_EQ(list.toVector(), (std::vector<int32_t>{3, 3}));
    list.set(4, 7);  // grows with empty entries, as a runtime array write does
    EXPECT_EQ(list.toVector(), (std::vector<int32_t>{3, 3, 0, 0, 7}));
    int sum = 0;
    for (int32_t v : list) sum += v;
    EXPECT_EQ(sum, 13);
    list.assign(2, -1);
    EXPECT_EQ(list.toVector(), (std::vector<int32_t>{-1, -1}));
}
