// Notes and sustain pieces: built from a chart with their times, lanes and types; skins,
// trail pieces and their scales; tints; note types; the hit window.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NoteFixture.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/ColorSwap.hpp"
#include "source/Note.hpp"
#include "source/Song.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Notes hold links to one another, so the fixture keeps a Ref to each one in built. The bare
// pointers that make and hold return are borrowed and stay good until TearDown.
class NoteTest : public NoteFixture {
protected:
    // The order matters: notes are destroyed while the fixture's state still stands, then the Refs
    // are dropped, and the base tears down last.
    void TearDown() override {
        for (auto& n : built) n->destroy();
        built.clear();
        NoteFixture::TearDown();
    }
    // The pointer is to the note itself, not to its slot in built, so it survives the vector
    // growing on later calls.
    Note* make(double time, int lane, Note* prev = nullptr, bool sustain = false, bool editor = false) {
        built.push_back(runtime::make<Note>(time, lane, prev, sustain, editor));
        return built.back().get();
    }
    // A builder's order: the head, then one piece per step of its length.
    std::vector<Note*> hold(double time, int lane, double length, bool mustPress = true) {
        // The head follows whatever note was built last in this test, so successive holds form one
        // chain. Only the first gets no previous note.
        Note* prev = built.empty() ? nullptr : built.back().get();
        Note* head = make(time, lane, prev);
        head->mustPress = mustPress;
        head->sustainLength = length;
        std::vector<Note*> all{head};
        // Whole steps only: with steps of 100 ms a length of 350 gives 3 pieces, and a length
        // under 100 gives none, leaving the head alone.
        const int pieces = int(std::floor(length / Conductor::stepCrochet));
        for (int i = 0; i < pieces; ++i) {
            // Piece i stands i + 1 steps after the head. It starts from the chart time, not from
            // head->strumTime, which may already include noteOffset. Passing all.back() as the
            // previous note is what turns the piece before it from an end into a hold, so pieces
            // must be built in time order.
            Note* p = make(time + Conductor::stepCrochet * i + Conductor::stepCrochet, lane, all.back(), true);
            p->mustPress = mustPress;
            head->tail.arr().items.push_back(Dynamic(p));
            p->parent = Ref<Note>(head);
            all.push_back(p);
        }
        // The head is at index 0 and the pieces follow, so the size less one is the piece count.
        return all;
    }
    std::vector<Ref<Note>> built;
};

}  // namespace

TEST_F(NoteTest, AHeadStandsAtItsLaneWithItsSkinAndTint) {
    // Set before any note is built, because the constructor works out strumTime: 1000 + 15 = 1015.
    ClientPrefs::noteOffset = 15;
    for (int lane = 0; lane < 4; ++lane) {
        Note* n = make(1000, lane);
        SCOPED_TRACE(lane);
        // Lanes are 112 apart, so lane 0 stands at 92 and lane 3 at 42 + 50 + 336 = 428.
        EXPECT_EQ(n->x, 42 + 50 + 112 * lane);
        EXPECT_EQ(n->y, -2000);
        EXPECT_EQ(n->strumTime, 1015);
        // With no previous note given, both links point back at the note itself rather than being
        // null.
        EXPECT_EQ(n->prevNote.get(), n);
        EXPECT_EQ(n->nextNote.get(), n);
        EXPECT_EQ(n->currentAnimation(), n->colorWord(lane) + "Scroll");
        EXPECT_EQ(n->width, 70);  // 100-pixel frames at 0.7
        EXPECT_EQ(n->earlyHitMult, 1.0);
        ASSERT_NE(n->colorSwap, nullptr);
        EXPECT_EQ(n->shader(), n->colorSwap->shader.get());
        EXPECT_EQ(n->texture, Dynamic(""));
    }
    Note* editor = make(1000, 1, nullptr, false, true);
    EXPECT_EQ(editor->strumTime, 1000);  // no offset in the editor
    EXPECT_EQ(editor->width, 40);
    EXPECT_EQ(editor->height, 40);
    ClientPrefs::middleScroll = true;
    // Middle scroll swaps the 42 for -278 and keeps the 50, which puts lane 0 at -228.
    EXPECT_EQ(make(0, 0)->x, -278 + 50);
}

TEST_F(NoteTest, TrailPiecesTurnIntoHoldsAndTheLastStaysAnEnd) {
    const std::vector<Note*> notes = hold(0, 0, Conductor::stepCrochet * 3);
    ASSERT_EQ(notes.size(), 4u);
    Note* head = notes[0];
    // The tail lists the pieces alone; the head is not in it, hence 3 of the 4 notes.
    EXPECT_EQ(head->tail.arr().length(), 3);
    for (size_t i = 1; i < notes.size(); ++i) {
        Note* p = notes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p->prevNote.get(), notes[i - 1]);
        EXPECT_EQ(notes[i - 1]->nextNote.get(), p);
        EXPECT_EQ(p->alpha, 0.6);
        EXPECT_EQ(p->multAlpha, 0.6);
        EXPECT_TRUE(p->hitsoundDisabled);
        EXPECT_FALSE(p->copyAngle);
        EXPECT_EQ(p->earlyHitMult, 0.5);
        EXPECT_EQ(p->offsetX, 17.5);  // centred: (70 - 35) / 2
        // Head and piece share a lane, so their x differs by the centring offset and nothing else.
        EXPECT_EQ(p->x, head->x + 17.5);
        const bool last = i + 1 == notes.size();
        // Purple has no end frames of its own: its end comes from "pruple end hold".
        EXPECT_EQ(p->currentAnimation(), last ? "purpleholdend" : "purplehold");
        // Pieces keep their vertical scale of 1 through skin loads; holds stretch by the step.
        EXPECT_NEAR(p->scale->y, last ? 1.0 : Conductor::stepCrochet / 100 * 1.05, 1e-9);
    }
    // The speed rescales holds only.
    notes[1]->set_multSpeed(2.0);
    // Twice the speed gives twice the stretch found in the loop above.
    EXPECT_NEAR(notes[1]->scale->y, 2 * Conductor::stepCrochet / 100 * 1.05, 1e-9);
    // An end piece and a head take the same resize call as a hold would, yet neither changes. The
    // ratio of 3 is large enough for any stretch to show.
    const double endScale = notes[3]->scale->y;
    notes[3]->resizeByRatio(3);
    head->resizeByRatio(3);
    EXPECT_EQ(notes[3]->scale->y, endScale);
    EXPECT_NEAR(head->scale->y, 0.7, 1e-9);

    // Set before the piece is built, so that it is flipped from the start. The piece follows a
    // purple note but is in lane 2: its colour comes from its own lane, not from the note before
    // it.
    ClientPrefs::downScroll = true;
    Note* down = make(0, 2, notes.back(), true);
    EXPECT_TRUE(down->flipY);
    EXPECT_EQ(down->currentAnimation(), "greenholdend");
}

// Built from a chart's sections as a builder does: times, lanes, sides, lengths and types.
TEST_F(NoteTest, NotesFromAChart) {
    // The chart has to be on disk before the load. The folder and file carry the path form of the
    // song name, which is how "Rad Ivedad" finds them.
    write("assets/data/rad-ivedad/rad-ivedad.json", [] {
        std::ifstream in(std::string(BM_FIXTURES) + "/charts/current.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    PlayState::SONG = Song::loadFromJson("Rad Ivedad", "Rad Ivedad");
    // The tempo must be set before hold runs, since hold divides each length by stepCrochet: 60000
    // / 150 / 4 = 100 ms.
    Conductor::changeBPM(PlayState::SONG.rec().get("bpm").asFloat());
    struct Built {
        double time;
        int lane;
        bool mustPress;
        int pieces;
        std::string type;
    };
    std::vector<Built> seen;
    for (const Dynamic& section : PlayState::SONG.rec().get("notes").arr().items) {
        const bool mustHit = section.rec().get("mustHitSection").toBool();
        for (const Dynamic& e : section.rec().get("sectionNotes").arr().items) {
            const auto& a = e.arr();
            const int raw = a.get(1).toInt();
            // Entries with a negative lane are passed over; in C++ -1 % 4 is -1, which would be no
            // lane at all.
            if (raw < 0) continue;
            const int lane = raw % 4;
            // Raw lanes 0 to 3 belong to the side the section names and higher ones to the other
            // side. In a must-hit section raw 6 becomes lane 2 with mustPress false.
            std::vector<Note*> all = hold(a.get(0).asFloat(), lane, a.get(2).asFloat(), raw > 3 ? !mustHit : mustHit);
            // The type comes after hold has set mustPress, because a type can depend on the side:
            // "Hurt Note" sets ignoreNote for the player's notes only.
            for (Note* n : all) n->set_noteType(a.get(3));
            seen.push_back({all[0]->strumTime, all[0]->noteData, all[0]->mustPress, int(all.size()) - 1,
                            all[0]->noteType.isNull() ? std::string() : all[0]->noteType.toString()});
        }
    }
    // 150 BPM: steps of 100 ms.
    const Built expect[] = {{0, 0, true, 0, ""},        {400, 1, true, 3, ""},
                            {800, 2, false, 0, "Hurt Note"}, {1600, 3, false, 0, "Alt Animation"},
                            {1800.5, 2, false, 4, ""}};
    // Fatal on purpose: with more notes than rows, the loop below would read past the end of
    // expect.
    ASSERT_EQ(seen.size(), std::size(expect));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].time, expect[i].time);
        EXPECT_EQ(seen[i].lane, expect[i].lane);
        EXPECT_EQ(seen[i].mustPress, expect[i].mustPress);
        EXPECT_EQ(seen[i].pieces, expect[i].pieces);
        EXPECT_EQ(seen[i].type, expect[i].type);
    }
}

TEST_F(NoteTest, NoteTypesAndLaneColours) {
    // One row per lane: hue in degrees, then saturation and brightness in percent. Lane 1 thus
    // gives 90 / 360 = 0.25, 0.5 and -0.2. Lane 2 has a hue alone, to try a short row.
    ClientPrefs::arrowHSV = runtime::parseJson("[[0,0,0],[90,50,-20],[30],[0,0,0]]");
    PlayState::SONG.rec().set("splashSkin", Dynamic("mySplashes"));
    Note* n = make(0, 1);
    n->mustPress = true;
    n->set_noteType(Dynamic("Hurt Note"));
    EXPECT_TRUE(n->ignoreNote);
    EXPECT_TRUE(n->lowPriority);
    EXPECT_TRUE(n->hitCausesMiss);
    EXPECT_EQ(n->missHealth, 0.3);
    EXPECT_EQ(n->noteSplashTexture, Dynamic("HURTnoteSplashes"));
    // The type clears the lane's tint, which would have been 0.25 here.
    EXPECT_EQ(n->colorSwap->hue, 0);
    EXPECT_EQ(n->noteSplashHue, 0);
    EXPECT_EQ(n->currentAnimation(), "blueScroll");  // kept across the reload
    // The same type again: lane colours and the chart's splash sheet, none of the type's own changes.
    n->set_noteType(Dynamic("Hurt Note"));
    EXPECT_EQ(n->colorSwap->hue, 0.25);
    EXPECT_EQ(n->colorSwap->saturation, 0.5);
    EXPECT_EQ(n->colorSwap->brightness, -0.2);
    EXPECT_EQ(n->noteSplashSat, 0.5);
    EXPECT_EQ(n->noteSplashTexture, Dynamic("mySplashes"));

    // This note keeps mustPress false, so the same type leaves it hittable by its own side:
    // ignoreNote follows mustPress.
    Note* o = make(0, 2, n);
    o->set_noteType(Dynamic("Hurt Note"));
    EXPECT_FALSE(o->ignoreNote);
    Note* piece = make(0, 2, o, true);
    piece->set_noteType(Dynamic("Hurt Note"));
    // A trail piece costs 0.1 when missed, against 0.3 for the head above.
    EXPECT_EQ(piece->missHealth, 0.1);
    Note* green = make(0, 2);
    // A null type changes nothing of its own but still applies the lane's colours.
    green->set_noteType(Dynamic());
    EXPECT_NEAR(green->colorSwap->hue, 30.0 / 360, 1e-12);  // a short row: the rest count 0
    EXPECT_EQ(green->colorSwap->saturation, 0);

    const struct {
        const char* type;
        bool alt, noAnim, gf;
    } cases[] = {{"Alt Animation", true, false, false}, {"No Animation", false, true, false},
                 {"GF Sing", false, false, true},        {"Hey!", false, false, false}};
    for (const auto& c : cases) {
        Note* t = make(0, 0);
        // Through the property by name, as scripts write it.
        runtime::Reflect::setProperty(Dynamic(t), "noteType", Dynamic(c.type));
        EXPECT_EQ(t->noteType, Dynamic(c.type));
        // Comparing with the table's flag also proves the effect absent for the other types.
        // "Hey!" is stored and sets none of the three.
        EXPECT_EQ(t->animSuffix == "-alt", c.alt) << c.type;
        EXPECT_EQ(t->noAnimation && t->noMissAnimation, c.noAnim) << c.type;
        EXPECT_EQ(t->gfNote, c.gf) << c.type;
    }
    // A plain write stores the value only.
    Note* plain = make(0, 0);
    // setField goes round the setter that setProperty runs, so the type's effects do not follow.
    runtime::Reflect::setField(Dynamic(plain), "noteType", Dynamic("GF Sing"));
    EXPECT_FALSE(plain->gfNote);
}

TEST_F(NoteTest, TextureSetterReloadsOnlyOnChange) {
    // A sheet with blue head frames is enough for lane 1. Its 200-pixel frames at 0.7 give the
    // width of 140 below, and the new size shows that the sheet was really swapped.
    notetest::writeSparrow(root / "assets" / "images" / "skins", "other", {{"blue0000", 200, 200}});
    Note* n = make(0, 1);
    // Identity tells whether a load took place: setting the texture it already has keeps the same
    // frames object, while a load puts another in its place.
    const auto* frames = n->frames.get();
    n->set_texture(Dynamic(""));
    EXPECT_EQ(n->frames.get(), frames);
    n->set_texture(Dynamic("skins/other"));
    EXPECT_NE(n->frames.get(), frames);
    EXPECT_EQ(n->width, 140);
    EXPECT_EQ(n->currentAnimation(), "blueScroll");
    // A sheet found nowhere: no frames, nothing raised.
    EXPECT_NO_THROW(n->set_texture(Dynamic("missing")));
}

// With safeZoneOffset 100: a head from 100 ms before to 100 after, a piece from 50 before;
// both edges excluded; tooLate by the plain offset and never cleared.
TEST_F(NoteTest, HitWindowOverATableOfSongPositions) {
    Conductor::safeZoneOffset = 100;
    Note* head = make(1000, 0);
    head->mustPress = true;
    // Same time as the head, so the early multiplier is the only difference: 100 * 0.5 = 50 ms
    // before instead of 100.
    Note* piece = make(1000, 0, head, true);
    piece->mustPress = true;
    const struct {
        double pos;
        bool headHit, pieceHit, late;
    } cases[] = {{899, false, false, false}, {900, false, false, false}, {901, true, false, false},
                 {950, true, false, false},  {951, true, true, false},   {1000, true, true, false},
                 {1099, true, true, false},  {1100, false, false, false}, {1101, false, false, true},
                 {500, false, false, true}};
    // The rows share the same two notes, so their order counts. The last one jumps back to 500:
    // canBeHit is worked out anew, but tooLate stays set from 1101.
    for (const auto& c : cases) {
        Conductor::songPosition = c.pos;
        head->update(0);
        piece->update(0);
        EXPECT_EQ(head->canBeHit, c.headHit) << c.pos;
        EXPECT_EQ(piece->canBeHit, c.pieceHit) << c.pos;
        EXPECT_EQ(head->tooLate, c.late) << c.pos;
    }
    EXPECT_EQ(head->alpha, 0.3);
    EXPECT_EQ(piece->alpha, 0.3);
    // Hittable and too late at once with a wider late edge.
    Note* wide = make(1000, 1);
    wide->mustPress = true;
    // The multiplier moves the late edge to 1000 + 100 * 2 = 1200, while tooLate still starts
    // after 1100. At 1150 both hold.
    wide->lateHitMult = 2;
    Conductor::songPosition = 1150;
    wide->update(0);
    EXPECT_TRUE(wide->canBeHit);
    EXPECT_TRUE(wide->tooLate);
    // The song is still at 1150, so this note is late in its first update. Lateness lowers alpha
    // to 0.3 but does not raise a fainter note to it.
    Note* faint = make(0, 1);
    faint->mustPress = true;
    faint->set_alpha(0.2);
    faint->update(0);
    EXPECT_EQ(faint->alpha, 0.2);
}

TEST_F(NoteTest, OpponentNotesCountAsHitWhenReached) {
    Conductor::safeZoneOffset = 100;
    // Neither note gets mustPress, which makes them the opponent's.
    Note* head = make(1000, 0);
    Note* piece = make(1100, 0, head, true);
    Conductor::songPosition = 999;
    head->update(0);
    piece->update(0);
    EXPECT_FALSE(head->wasGoodHit);
    EXPECT_FALSE(head->canBeHit);
    Conductor::songPosition = 1000;
    head->update(0);
    EXPECT_TRUE(head->wasGoodHit);
    piece->update(0);  // 1100 < 1000 + 50 is false: not yet inside its early window
    EXPECT_FALSE(piece->wasGoodHit);
    // Now 1100 < 1051 + 50 holds. With its head already hit, the piece counts 49 ms ahead of its
    // own time, whereas the head had to be reached.
    Conductor::songPosition = 1051;
    piece->update(0);
    EXPECT_TRUE(piece->wasGoodHit);
}

TEST_F(NoteTest, PixelStageGridsAndTheirCorrection) {
    PlayState::isPixelStage = true;
    Note* head = make(0, 3);
    EXPECT_EQ(head->width, 102);  // 17-pixel cells at 6
    EXPECT_FALSE(head->antialiasing);
    // Frames count along the rows of four: 1 * 4 + 3 = 7.
    EXPECT_EQ(head->animation->get_curAnim()->frames->at(0), 7);  // second row, column 3
    Note* piece = make(0, 3, head, true);
    EXPECT_EQ(piece->originalHeightForCalcs, 6);
    // 30 to the right, then the correction (7 - 7) * 3 = 0 for 7-pixel end cells.
    EXPECT_EQ(piece->lastNoteOffsetXForPixelAutoAdjusting, 0);
    // Taken after the constructor's own load, so the two further loads must leave the offset as
    // the first one set it.
    const double offset = piece->offsetX;
    piece->reloadNote();
    piece->reloadNote();
    EXPECT_EQ(piece->offsetX, offset);  // loads do not pile up
    EXPECT_EQ(piece->currentAnimation(), "redholdend");
}

TEST(NoteClass, RegisteredWithEveryFieldByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("Note");
    ASSERT_NE(c, nullptr);
    for (const char* f : {"extraData", "strumTime", "mustPress", "noteData", "tail", "parent", "noteType",
                          "colorSwap", "colArray", "pixelInt", "multSpeed", "texture", "originalHeightForCalcs"})
        EXPECT_NE(c->findField(f), nullptr) << f;
    // The static is read through the class value, with no note built. It is the lane spacing used
    // for x in the head test.
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(c), "swagWidth").asFloat(), 112);
}
