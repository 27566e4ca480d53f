// Separation, touch checks and overlaps against a tilemap go through the map's own
// overlapsWithCallback; a small stand-in map with solid tiles answers here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBaseTilemap;
using lumen::LumObject;
using runtime::Ref;

namespace {

constexpr int32_t U = 0x0100, D = 0x1000;

// A row-major grid of 10 x 10 tiles, '#' solid. Each solid tile met becomes a resting
// object handed to the callback.
class StandInMap : public LumBaseTilemap {
public:
    StandInMap(double x, double y, std::vector<std::string> rows) : rows_(std::move(rows)) {
        setPosition(x, y);
        last->set(x, y);
        set_immovable(true);
        width = double(rows_[0].size()) * 10;
        height = double(rows_.size()) * 10;
    }

    struct Call {
        bool withCallback;
        bool flipped;
        bool atPosition;
        double px, py;
    };
    std::vector<Call> calls;
    std::vector<Ref<LumObject>> tilesMet;

    bool overlapsWithCallback(LumObject* object, const OverlapCallback& callback, bool flip,
                              const Ref<lumen::LumPoint>& position) override {
        calls.push_back({bool(callback), flip, bool(position), position ? position->x : 0, position ? position->y : 0});
        const double ox = position ? position->x : x, oy = position ? position->y : y;
        bool result = false;
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                if (rows_[r][c] != '#') continue;
                const double tx = ox + double(c) * 10, ty = oy + double(r) * 10;
                if (!(object->x + object->width > tx && object->x < tx + 10 && object->y + object->height > ty &&
                      object->y < ty + 10))
                    continue;
                auto tile = runtime::make<LumObject>(tx, ty, 10, 10);
                tile->last->set(tx, ty);
                tile->set_immovable(true);
                tilesMet.push_back(tile);
                if (!callback) {
                    result = true;
                } else if (flip ? callback(object, tile.get()) : callback(tile.get(), object)) {
                    result = true;
                }
            }
        return result;
    }

private:
    std::vector<std::string> rows_;
};

Ref<LumObject> falling(double lastY, double y) {
    auto o = runtime::make<LumObject>(12, y, 6, 6);
    o->last->set(12, lastY);
    o->velocity->set(0, 200);
    return o;
}

}  // namespace

TEST(TilemapHandOver, SeparationAsksTheMapPerAxisWithTheFlipWhenTheMapComesSecond) {
    // Floor tiles on the second row; the object falls from above into the middle tile.
    const std::vector<std::string> floor{"....", "####"};
    for (bool mapFirst : {false, true}) {
        auto map = runtime::make<StandInMap>(0, 0, floor);
        Ref<LumObject> o = falling(2, 7);  // bottom at 13: 3 pixels into the floor at y 10
        const bool separated = mapFirst ? LumObject::separate(map.get(), o.get()) : LumObject::separate(o.get(), map.get());
        EXPECT_TRUE(separated) << mapFirst;
        ASSERT_EQ(map->calls.size(), 2u);  // once for x, once for y
        for (const auto& call : map->calls) {
            EXPECT_TRUE(call.withCallback);
            EXPECT_EQ(call.flipped, !mapFirst);
            EXPECT_FALSE(call.atPosition);
        }
        EXPECT_DOUBLE_EQ(o->y, 4);  // pushed back on top of the floor
        EXPECT_DOUBLE_EQ(o->velocity->y, 0);
        EXPECT_EQ(o->touching, D);  // its bottom met the tile, whichever came first
        EXPECT_EQ(map->tilesMet.back()->touching, U);
        EXPECT_EQ(map->touching, 0);  // the map itself is not touched, its tiles are
        EXPECT_EQ(map->x, 0);
    }
}

TEST(TilemapHandOver, NothingMetOrBothImmovableMeansNoSeparation) {
    auto map = runtime::make<StandInMap>(0, 0, std::vector<std::string>{"....", "#..."});
    Ref<LumObject> o = falling(2, 7);  // over an empty cell
    EXPECT_FALSE(LumObject::separate(o.get(), map.get()));
    EXPECT_EQ(map->calls.size(), 2u);
    EXPECT_DOUBLE_EQ(o->y, 7);

    // Both immovable: the map is not even asked.
    map->calls.clear();
    o->set_immovable(true);
    EXPECT_FALSE(LumObject::separate(o.get(), map.get()));
    EXPECT_TRUE(map->calls.empty());
}

TEST(TilemapHandOver, TouchFlagsGoThroughTheMapWithoutMovingAnything) {
    auto map = runtime::make<StandInMap>(0, 0, std::vector<std::string>{"....", "####"});
    Ref<LumObject> o = falling(2, 7);
    EXPECT_TRUE(LumObject::updateTouchingFlags(o.get(), map.get()));
    ASSERT_EQ(map->calls.size(), 2u);
    EXPECT_TRUE(map->calls[0].flipped);
    EXPECT_DOUBLE_EQ(o->y, 7);
    EXPECT_DOUBLE_EQ(o->velocity->y, 200);
    EXPECT_TRUE(o->isTouching(lumen::LumDirectionFlags::DOWN));
    // Both immovable still counts for touching.
    o->set_immovable(true);
    EXPECT_TRUE(LumObject::updateTouchingFlagsY(map.get(), o.get()));
    EXPECT_FALSE(map->calls.back().flipped);
}

TEST(TilemapHandOver, OverlapsAskTheMapAndShiftItForAnotherPosition) {
    auto map = runtime::make<StandInMap>(100, 50, std::vector<std::string>{"#.", ".."});
    auto o = runtime::make<LumObject>(102, 52, 4, 4);
    EXPECT_TRUE(o->overlaps(map.get()));
    ASSERT_EQ(map->calls.size(), 1u);
    EXPECT_FALSE(map->calls[0].withCallback);

    // At (112, 52) the object stands over the empty cell: the map is asked at 100 - 10.
    EXPECT_FALSE(o->overlapsAt(112, 52, map.get()));
    ASSERT_EQ(map->calls.size(), 2u);
    EXPECT_TRUE(map->calls[1].atPosition);
    EXPECT_DOUBLE_EQ(map->calls[1].px, 90);
    EXPECT_DOUBLE_EQ(map->calls[1].py, 50);
    EXPECT_TRUE(o->overlapsAt(101, 51, map.get()));

    // The map against a group: member by member.
    auto group = runtime::make<lumen::LumGroup>();
    group->add(runtime::make<LumObject>(300, 300, 4, 4));
    EXPECT_FALSE(map->overlaps(group.get()));
    group->add(o);
    EXPECT_TRUE(map->overlaps(group.get()));
    map->calls.clear();
    EXPECT_FALSE(map->overlapsAt(200, 50, group.get()));
    ASSERT_EQ(map->calls.size(), 2u);  // each member asked with the map at (200, 50)
    EXPECT_TRUE(map->calls[1].atPosition);
    EXPECT_DOUBLE_EQ(map->calls[1].px, 200);
    EXPECT_TRUE(map->overlapsAt(95, 45, group.get()));

    // Through the object's virtual overlaps as well, and by name.
    LumObject* asObject = map.get();
    map->calls.clear();
    EXPECT_TRUE(asObject->overlaps(o.get()));
    const runtime::Dynamic args[] = {runtime::Dynamic::instance(o.get())};
    EXPECT_TRUE(runtime::Reflect::callMethod(runtime::Dynamic::instance(map.get()), "overlaps", args).toBool());
    EXPECT_EQ(map->calls.size(), 2u);
}

TEST(TilemapHandOver, TheBaseMapHasNoTilesAndSaysSo) {
    auto map = runtime::make<LumBaseTilemap>();
    EXPECT_EQ(map->lumenType, lumen::LUMEN_TYPE_TILEMAP);
    auto o = runtime::make<LumObject>(0, 0, 4, 4);
    o->last->set(0, -4);
    try {
        LumObject::separate(o.get(), map.get());
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("overlapsWithCallback must be implemented"), std::string::npos);
    }
    EXPECT_THROW(o->overlaps(map.get()), runtime::Exception);
    EXPECT_NE(runtime::Type::resolveClass("lumen.tile.LumBaseTilemap"), nullptr);

    // An object that merely carries the tilemap's tag is an ordinary object.
    auto tagged = runtime::make<LumObject>(0, 0, 4, 4);
    tagged->lumenType = lumen::LUMEN_TYPE_TILEMAP;
    EXPECT_TRUE(o->overlaps(tagged.get()));
}
