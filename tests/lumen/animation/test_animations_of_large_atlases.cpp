// Many sprites on one large atlas, each asking for animations by prefix (the notes of a chart,
// the letters of a credits file, a character of thousands of animations): the lookups cost
// the frames they find, every animation by the same prefix reads one list, and what the
// frames and their lists take is counted in the memory account, refused readably past it.

#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAnimation;
using lumen::LumAtlasFrames;
using lumen::LumFrameIndices;
using lumen::LumSprite;
using runtime::Dynamic;
using runtime::MemoryAccount;
using runtime::Ref;

namespace {

const char* const kColors[] = {"purple", "blue", "green", "red"};

// A note sheet padded to `count` frames: four colours of two frames each, a hold piece and a
// hold end per colour, then "pad<n>" frames up to the count.
Ref<LumAtlasFrames> noteSheet(lumen::BitmapFrontEnd& cache, int count) {
    Ref<lumen::LumGraphic> g = cache.create(64, 64, int32_t(0xFF336699), true);
    auto atlas = runtime::make<LumAtlasFrames>(g);
    auto add = [&](const std::string& name) {
        atlas->addAtlasFrame(lumen::LumRect::get(0, 0, 8, 8), lumen::LumPoint::get(8, 8), lumen::LumPoint::get(0, 0),
                             name);
    };
    for (const char* c : kColors) {
        add(std::string(c) + "0000");
        add(std::string(c) + "0001");
        add(std::string(c) + " hold piece0000");
        add(std::string(c) + " hold end0000");
    }
    for (int i = atlas->get_numFrames(); i < count; ++i) add("pad" + std::to_string(i));
    return atlas;
}

// What one note asks of its sheet.
void noteAnimations(LumSprite& note, int column) {
    const std::string c = kColors[column % 4];
    note.animation->addByPrefix(c + "Scroll", c + "0");
    note.animation->addByPrefix(c + "hold", c + " hold piece");
    note.animation->addByPrefix(c + "holdend", c + " hold end");
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few runs, so a busy machine's noise stays out of a ratio.
double bestOf(const std::function<void()>& work) {
    double best = seconds(work);
    for (int i = 0; i < 2; ++i) best = std::min(best, seconds(work));
    return std::max(best, 1e-6);
}

class LargeAtlases : public sprite_test::SpriteTest {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        sprite_test::SpriteTest::TearDown();
    }
    std::vector<Ref<LumSprite>> notesOn(LumAtlasFrames& sheet, int count) {
        std::vector<Ref<LumSprite>> notes;
        for (int i = 0; i < count; ++i) {
            auto note = runtime::make<LumSprite>();
            note->set_frames(&sheet);
            noteAnimations(*note, i);
            notes.push_back(note);
        }
        return notes;
    }
};

TEST_F(LargeAtlases, NotesOnALargeSheetCostWhatTheyFindNotTheSheet) {
    constexpr int kNotes = 300, kFrames = 4000;
    Ref<LumAtlasFrames> small = noteSheet(cache(), kFrames);
    Ref<LumAtlasFrames> large = noteSheet(cache(), 10 * kFrames);
    // A walk of the sheet per note would make the second ten times the first.
    const double onSmall = bestOf([&] { notesOn(*small, kNotes); });
    const double onLarge = bestOf([&] { notesOn(*large, kNotes); });
    EXPECT_LT(onLarge / onSmall, 4.0) << onSmall << " s on " << kFrames << " frames, " << onLarge << " s on "
                                      << 10 * kFrames;
    // And ten times the notes take about ten times as long.
    const double many = bestOf([&] { notesOn(*large, 10 * kNotes); });
    EXPECT_LT(many / onLarge, 25.0) << onLarge << " s for " << kNotes << " notes, " << many << " s for "
                                    << 10 * kNotes;

    // What they play is what a walk finds, in the order of the numbers.
    std::vector<Ref<LumSprite>> notes = notesOn(*large, 4);
    LumAnimation* scroll = notes[1]->animation->getByName("blueScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(scroll->frames.size(), 2u);
    EXPECT_EQ(*large->frames[size_t(scroll->frames[0])]->name, "blue0000");
    EXPECT_EQ(*large->frames[size_t(scroll->frames[1])]->name, "blue0001");
    std::vector<Ref<lumen::LumFrame>> found;
    notes[0]->animation->findByPrefix(found, "red ");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(*found[0]->name, "red hold piece0000");
    EXPECT_EQ(*found[1]->name, "red hold end0000");
}

TEST_F(LargeAtlases, AnimationsByOnePrefixShareOneListOfFrames) {
    constexpr int kFrames = 50000, kAnimations = 3000;
    Ref<LumAtlasFrames> sheet = noteSheet(cache(), kFrames);
    auto dad = runtime::make<LumSprite>();
    dad->set_frames(sheet.get());
    const int64_t before = MemoryAccount::held(MemoryAccount::Kind::Frames);
    // A character of thousands of animations, each by the prefix of every frame.
    for (int i = 0; i < kAnimations; ++i) dad->animation->addByPrefix("anim" + std::to_string(i), "");
    const int64_t grew = MemoryAccount::held(MemoryAccount::Kind::Frames) - before;
    EXPECT_GE(grew, int64_t(kFrames) * 4);  // the one list is counted
    EXPECT_LT(grew, int64_t(kFrames) * 4 * 2) << "each animation holds a list of its own";
    ASSERT_EQ(dad->animation->getByName("anim2999")->frames.size(), size_t(kFrames));

    // One animation's list changed is its own: the others keep what they had.
    dad->animation->append("anim0", {7, 8});
    EXPECT_EQ(dad->animation->getByName("anim0")->frames.size(), size_t(kFrames) + 2);
    EXPECT_EQ(dad->animation->getByName("anim1")->frames.size(), size_t(kFrames));
    // A frame renamed is seen by the next animation made.
    runtime::Reflect::setField(Dynamic(sheet->frames[100].get()), "name", Dynamic(std::string("purple0002")));
    dad->animation->addByPrefix("renamed", "purple0");
    const auto& renamed = dad->animation->getByName("renamed")->frames;
    EXPECT_EQ(LumFrameIndices(renamed.begin(), renamed.end()), (LumFrameIndices{0, 1, 100}));

    // Gone with the animations and the sheet, the frames' own count with them.
    dad->animation->destroyAnimations();
    sheet->destroy();
    EXPECT_LT(MemoryAccount::held(MemoryAccount::Kind::Frames),
              before - int64_t(kFrames) * int64_t(sizeof(lumen::LumFrame)));
}

// A character's animations by numbers of one prefix, thousands of them: the numbers of the
// frames are read once for all, not once an animation.
TEST_F(LargeAtlases, AnimationsByNumbersReadTheFramesOnce) {
    Ref<LumAtlasFrames> small = noteSheet(cache(), 4000);
    Ref<LumAtlasFrames> large = noteSheet(cache(), 40000);
    const auto character = [](LumAtlasFrames& sheet) {
        auto dad = runtime::make<LumSprite>();
        dad->set_frames(&sheet);
        for (int i = 0; i < 300; ++i) {
            dad->animation->addByIndices("by" + std::to_string(i), "pad", {i + 20, i + 21, 5}, "");
            dad->animation->findSpriteFrame("pad", i + 30, "");
        }
        return dad;
    };
    const double onSmall = bestOf([&] { character(*small); });
    const double onLarge = bestOf([&] { character(*large); });
    EXPECT_LT(onLarge / onSmall, 4.0) << onSmall << " s on 4,000 frames, " << onLarge << " s on 40,000";

    Ref<LumSprite> dad = character(*large);
    LumAnimation* by = dad->animation->getByName("by7");
    ASSERT_NE(by, nullptr);
    EXPECT_EQ(LumFrameIndices(by->frames.begin(), by->frames.end()), (LumFrameIndices{27, 28}));  // no "pad5"
    EXPECT_EQ(dad->animation->findSpriteFrame("pad", 39999, ""), 39999);
    EXPECT_EQ(dad->animation->findSpriteFrame("pad", 40000, ""), -1);
    // A frame renamed is read again.
    runtime::Reflect::setField(Dynamic(large->frames[30].get()), "name", Dynamic(std::string("pad77777")));
    EXPECT_EQ(dad->animation->findSpriteFrame("pad", 77777, ""), 30);
    EXPECT_EQ(dad->animation->findSpriteFrame("pad", 30, ""), -1);
}

TEST_F(LargeAtlases, FramesAndTheirListsPastTheAccountAreRefusedReadably) {
    Ref<LumAtlasFrames> sheet = noteSheet(cache(), 20000);
    // As while a screen is made, where a refusal is answered by the screen not opening.
    std::optional<MemoryAccount::Refusing> refusing(std::in_place);
    auto dad = runtime::make<LumSprite>();
    dad->set_frames(sheet.get());
    // Lists of their own by ever longer prefixes of one name, each finding nearly every frame.
    MemoryAccount::setLimit(MemoryAccount::held() + (200 << 10));
    std::string refused;
    try {
        for (const char* prefix : {"", "p", "pa", "pad"})
            dad->animation->addByPrefix(std::string("by ") + prefix, prefix);
    } catch (const MemoryAccount::Refused& e) {
        refused = e.what();
    }
    EXPECT_NE(refused.find("not enough memory for frames"), std::string::npos) << refused;
    EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
    dad->animation->destroyAnimations();

    // A description of many frames past the account: refused, its frames let go, and the
    // image not handed out half cut.
    std::string xml = "<TextureAtlas>";
    for (int i = 0; i < 20000; ++i)
        xml += "<SubTexture name=\"f" + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>";
    xml += "</TextureAtlas>";
    Ref<lumen::LumGraphic> image = cache().create(8, 8, int32_t(0xFF00FF00), true);
    const int64_t held = MemoryAccount::held();
    MemoryAccount::setLimit(held + (1 << 20));
    refused.clear();
    try {
        LumAtlasFrames::fromSparrow(Dynamic::instance(image.get()), xml);
    } catch (const MemoryAccount::Refused& e) {
        refused = e.what();
    }
    EXPECT_NE(refused.find("not enough memory for frames"), std::string::npos) << refused;
    EXPECT_EQ(MemoryAccount::held(), held);
    EXPECT_FALSE(LumAtlasFrames::findFrame(image.get()));

    // In a frame, outside a script's call, the engine's own frames are counted, never refused.
    refusing.reset();
    {
        Ref<LumAtlasFrames> own = LumAtlasFrames::fromSparrow(Dynamic::instance(image.get()), xml);
        ASSERT_TRUE(own);
        EXPECT_GT(MemoryAccount::held(), MemoryAccount::limit());
        own->destroy();
    }
    EXPECT_EQ(MemoryAccount::held(), held);

    // Within the account it reads, and the frames are counted while held.
    MemoryAccount::setLimit(0);
    Ref<LumAtlasFrames> read = LumAtlasFrames::fromSparrow(Dynamic::instance(image.get()), xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get_numFrames(), 20000);
    EXPECT_GT(MemoryAccount::held() - held, int64_t(20000) * int64_t(sizeof(lumen::LumFrame)));
    read->destroy();
    EXPECT_EQ(MemoryAccount::held(), held);
}

}  // namespace
