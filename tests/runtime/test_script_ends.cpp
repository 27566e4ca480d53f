// Calls by name that end objects or set what a field holds: script code ends only what it made
// (the game ends its own), and a setter called by its name checks its value as the write of
// what it sets does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"

using runtime::arg;
using runtime::Dynamic;
using runtime::opt;
namespace Reflect = runtime::Reflect;

namespace {

class Piece : public runtime::Object {
    RT_CLASS(Piece)
public:
    bool destroyed = false;
    void destroy() { destroyed = true; }
};

// Ending a box ends what it holds; it holds one other box in a field that may not be empty.
class Box : public runtime::Object {
    RT_CLASS(Box)
public:
    std::vector<runtime::Ref<runtime::Object>> held;
    runtime::Ref<Piece> piece = runtime::make<Piece>();
    double size = 1;
    bool destroyed = false;
    void destroy() { destroyed = true; }
    Piece* set_piece(Piece* p) {
        piece = p;
        return p;
    }
    Piece* get_piece() const { return piece.get(); }
    double set_size(double v) { return size = v; }
    void endsAlong(void (*each)(const runtime::Object* o, void* context), void* context) const override {
        for (const auto& h : held) each(h.get(), context);
    }
};

}  // namespace

RT_REFLECT(Piece, "test.ends.Piece", void) { b.method("destroy", &Piece::destroy); }

namespace other {
// A class of the same short name in another package.
class Piece : public runtime::Object {
    RT_CLASS(Piece)
};
}  // namespace other
RT_REFLECT(other::Piece, "test.other.Piece", void) {}

RT_REFLECT(Box, "test.ends.Box", void) {
    b.property("piece", &Box::get_piece, &Box::set_piece)
        .field("size", &Box::size)
        .method("set_piece", &Box::set_piece, opt("value"))
        .method("set_size", &Box::set_size, arg("value"))
        .method("destroy", &Box::destroy);
}

namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const runtime::Exception& e) {
        return e.value().toString();
    }
    return "(none)";
}

TEST(ScriptEnds, ScriptCodeEndsOnlyWhatItMadeAndTheGameEndsItsOwn) {
    const runtime::Ref<Piece> games = runtime::make<Piece>();
    const runtime::Ref<Box> gamesBox = runtime::make<Box>();
    EXPECT_FALSE(games->madeByScript());
    {
        const runtime::ScriptRun script;
        const runtime::Ref<Piece> own = runtime::make<Piece>();
        EXPECT_TRUE(own->madeByScript());

        EXPECT_EQ(errorOf([&] { Reflect::callMethod(Dynamic::instance(games.get()), "destroy", {}); }),
                  "Piece.destroy: the game made this Piece; script code ends only what it made");
        EXPECT_FALSE(games->destroyed);
        // Bound first, then called: the same refusal.
        EXPECT_NE(errorOf([&] { runtime::callFunction(Reflect::field(Dynamic::instance(games.get()), "destroy"), {}); }),
                  "(none)");
        EXPECT_FALSE(games->destroyed);
        Reflect::callMethod(Dynamic::instance(own.get()), "destroy", {});
        EXPECT_TRUE(own->destroyed);

        // What ending a script's box would end with it counts too, however deep, and a box that
        // holds itself is walked once.
        const runtime::Ref<Box> box = runtime::make<Box>(), inner = runtime::make<Box>();
        box->held = {inner, box};
        inner->held = {own};
        Reflect::callMethod(Dynamic::instance(box.get()), "destroy", {});
        EXPECT_TRUE(box->destroyed);
        box->destroyed = false;
        inner->held.push_back(games);
        EXPECT_EQ(errorOf([&] { Reflect::callMethod(Dynamic::instance(box.get()), "destroy", {}); }),
                  "Box.destroy: the game's Piece would end with it; script code ends only what it made");
        EXPECT_FALSE(box->destroyed);
        EXPECT_NE(errorOf([&] { Reflect::callMethod(Dynamic::instance(gamesBox.get()), "destroy", {}); }), "(none)");
        box->held.clear();
    }
    // Outside script code, the game ends what it likes.
    Reflect::callMethod(Dynamic::instance(games.get()), "destroy", {});
    EXPECT_TRUE(games->destroyed);
}

TEST(ScriptEnds, ASetterCalledByNameChecksItsValueAsTheWriteDoes) {
    const runtime::Ref<Box> box = runtime::make<Box>();
    const Dynamic o = Dynamic::instance(box.get());
    Piece* const first = box->piece.get();
    const struct {
        const char* name;
        Dynamic value;
    } cases[] = {{"piece", Dynamic()}, {"piece", Dynamic("x")}, {"size", Dynamic::array(std::vector<Dynamic>{})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string byWrite = errorOf([&] { Reflect::setProperty(o, c.name, c.value); });
        const std::string setter = "set_" + std::string(c.name);
        const std::string byName =
            errorOf([&] { Reflect::callMethod(o, std::string_view(setter), runtime::Args(&c.value, 1)); });
        EXPECT_NE(byWrite, "(none)");
        EXPECT_EQ(byName, byWrite);
    }
    EXPECT_EQ(box->piece.get(), first);
    EXPECT_EQ(errorOf([&] { const Dynamic none; Reflect::callMethod(o, "set_piece", runtime::Args(&none, 1)); }),
              "Box.piece: null object for the field (expected Piece)");
    // What the write takes, the call takes.
    const runtime::Ref<Piece> other = runtime::make<Piece>();
    const Dynamic given = Dynamic::instance(other.get());
    Reflect::callMethod(o, "set_piece", runtime::Args(&given, 1));
    EXPECT_EQ(box->piece.get(), other.get());
    const Dynamic size = 2.5;
    Reflect::callMethod(o, "set_size", runtime::Args(&size, 1));
    EXPECT_EQ(box->size, 2.5);
}

// An ended object (its destroy ran) takes no call by name that would run its code or change it:
// script code is told which class and member, the engine's own calls do nothing, a second
// destroy does nothing, and what it stores still reads.
TEST(ScriptEnds, AnEndedObjectRefusesEveryCallByNameButItsStoredFields) {
    const runtime::Ref<Box> box = runtime::make<Box>();
    const Dynamic o = Dynamic::instance(box.get());
    box->size = 3;
    runtime::markEnded(box.get());
    ASSERT_TRUE(runtime::isEnded(box.get()));
    Piece* const piece = box->piece.get();
    {
        const runtime::ScriptRun script;
        const Dynamic one = 1;
        EXPECT_EQ(errorOf([&] { Reflect::callMethod(o, "set_size", runtime::Args(&one, 1)); }),
                  "Box.set_size: the Box was destroyed");
        EXPECT_EQ(errorOf([&] { runtime::callFunction(Reflect::field(o, "set_size"), runtime::Args(&one, 1)); }),
                  "Box.set_size: the Box was destroyed");
        EXPECT_EQ(errorOf([&] { Reflect::setProperty(o, "piece", Dynamic()); }), "Box.piece: the Box was destroyed");
        EXPECT_EQ(errorOf([&] { Reflect::getProperty(o, "piece"); }), "Box.piece: the Box was destroyed");
        EXPECT_EQ(errorOf([&] { Reflect::setField(o, "size", one); }), "Box.size: the Box was destroyed");
        EXPECT_EQ(Reflect::field(o, "size").toFloat(), 3);
        box->destroyed = false;
        EXPECT_EQ(errorOf([&] { Reflect::callMethod(o, "destroy", {}); }), "(none)");
        EXPECT_FALSE(box->destroyed) << "destroy again does nothing";
    }
    // The engine's own calls (a tween's step) do nothing; its reads read.
    EXPECT_EQ(Reflect::getProperty(o, "piece").as<Piece>(), piece);
    const Dynamic five = 5;
    EXPECT_TRUE(Reflect::callMethod(o, "set_size", runtime::Args(&five, 1)).isNull());
    Reflect::setProperty(o, "size", five);
    Reflect::setField(o, "size", five);
    EXPECT_EQ(box->size, 3);
    EXPECT_EQ(box->piece.get(), piece);
    // Taken back into use, it answers again; a new object is never ended.
    runtime::markEnded(box.get(), false);
    const Dynamic four = 4;
    Reflect::setField(o, "size", four);
    EXPECT_EQ(box->size, 4);
    EXPECT_FALSE(runtime::isEnded(runtime::make<Piece>().get()));
}

// A refused write names what tells the given object apart from the one the field takes.
TEST(ScriptEnds, AWrongTypeOfOneShortNameIsNamedInFull) {
    const runtime::Ref<Box> box = runtime::make<Box>();
    const runtime::Ref<other::Piece> stranger = runtime::make<other::Piece>();
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(Dynamic::instance(box.get()), "piece", Dynamic::instance(stranger.get())); }),
              "Box.piece: wrong type for the field: expected test.ends.Piece, got test.other.Piece");
}

}  // namespace
