// The animation library: symbol and sprite tables, preparing symbols, the player pools and the
// errors of malformed atlas files.

#include <gtest/gtest.h>

#include "AtlasTestData.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "runtime/Exception.hpp"

using namespace atlastest;
using atlasplayer::SpriteAnimationLibrary;
using runtime::Dynamic;

namespace {

// The smallest main animation that loads: one layer with one frame showing sprite "a".
const std::string kMain = symbol("Main", layer(keyframe(0, 1, sprite("a"))));

// Builds a library just for its error. The checks under test therefore run while the library is
// constructed, before a player is asked for. An atlas that loads gives an empty text, in which
// none of the expected messages can be found.
std::string errorOf(const std::string& animationText, const std::string& spriteMap = kSpriteMap) {
    try {
        library(animationText, spriteMap);
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Zero, negative, absent and non-numeric rates fall back to 24 frames per second, and so does a
// file with no metadata object at all, which the last library covers.
TEST(AtlasLibrary, FrameRateComesFromMetadataWhenPositive) {
    const struct {
        const char* metadata;
        double rate;
    } cases[] = {{R"({"framerate":30})", 30}, {R"({"framerate":0})", 24}, {R"({"framerate":-5})", 24},
                 {R"({})", 24}, {R"({"framerate":"fast"})", 24}};
    for (const auto& c : cases) EXPECT_EQ(library(animation(kMain, "", c.metadata))->frameRate, c.rate) << c.metadata;
    auto noMetadata = library(R"({"ANIMATION":)" + kMain + R"(,"SYMBOL_DICTIONARY":{"Symbols":[]}})");
    EXPECT_EQ(noMetadata->frameRate, 24);
}

// The table has two entries because the library adds a symbol of its own for showing single sheet
// pieces. That symbol can be looked up by name but is left out of getAnimationNames. Unknown
// symbols and sprites give null rather than an error.
TEST(AtlasLibrary, TablesHoldTheMainAnimationAndTheBitmapSymbol) {
    auto lib = library(animation(kMain));
    EXPECT_EQ(lib->_symbolData.size(), 2u);
    EXPECT_TRUE(lib->hasAnimation("Main"));
    EXPECT_TRUE(lib->hasAnimation(SpriteAnimationLibrary::BITMAP_SYMBOL_NAME));
    EXPECT_EQ(lib->getAnimationNames(), std::vector<std::string>{"Main"});
    EXPECT_TRUE(lib->getSymbolData("nope").isNull());
    EXPECT_EQ(lib->getSpriteData("b").rec().get("x").toInt(), 2);
    EXPECT_TRUE(lib->getSpriteData("c").isNull());
}

// The two symbols named "Main" differ in duration, 7 in the dictionary and 1 in the main
// animation. Reading back 1 shows which of them was kept.
TEST(AtlasLibrary, MainAnimationReplacesADictionarySymbolOfItsName) {
    auto lib = library(animation(kMain, symbol("Main", layer(keyframe(0, 7)))));
    EXPECT_EQ(lib->getSymbolData("Main").rec().get("TIMELINE").rec().get("LAYERS").arr().items[0]
                  .rec().get("Frames").arr().items[0].rec().get("duration").toInt(), 1);
}

// Prefix and sorting treat case differently. The prefix "I" finds "Idle2" but not "idle", while in
// the full list "b" stands between "A" and "c" and "idle" comes before "Idle2".
TEST(AtlasLibrary, NamesFilterByCaseSensitivePrefixAndSortIgnoringCase) {
    const std::string syms = symbol("b", "") + "," + symbol("A", "") + "," + symbol("c", "") + "," +
                             symbol("idle", "") + "," + symbol("Idle2", "");
    auto lib = library(animation(kMain, syms));
    EXPECT_EQ(lib->getAnimationNames(), (std::vector<std::string>{"A", "b", "c", "idle", "Idle2", "Main"}));
    EXPECT_EQ(lib->getAnimationNames("I"), std::vector<std::string>{"Idle2"});
    EXPECT_EQ(lib->getAnimationNames("i"), std::vector<std::string>{"idle"});
}

// A file lists its front layer first, but drawing needs the back one first, so preparing a symbol
// reverses the list. The sortedForRender flag tells that this is already done, which is why "Kept"
// stays as written.
TEST(AtlasLibrary, LayersAreReversedOnceUnlessAlreadySorted) {
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 1), "top") + "," + layer(keyframe(0, 1), "bottom")),
                                 R"({"SYMBOL_name":"Kept","TIMELINE":{"sortedForRender":true,"LAYERS":[)" +
                                     layer(keyframe(0, 1), "first") + "," + layer(keyframe(0, 1), "second") + "]}}"));
    auto names = [&](const char* symbolName) {
        std::vector<std::string> out;
        for (const Dynamic& l : lib->getSymbolData(symbolName).rec().get("TIMELINE").rec().get("LAYERS").arr().items)
            out.push_back(l.rec().get("Layer_name").toString());
        return out;
    };
    EXPECT_EQ(names("Main"), (std::vector<std::string>{"bottom", "top"}));
    EXPECT_EQ(names("Kept"), (std::vector<std::string>{"first", "second"}));
    // Preparing the same symbol a second time must change nothing; another reversal would put the
    // back layer in front again.
    lib->preprocessSymbolData(lib->getSymbolData("Main"));
    EXPECT_EQ(names("Main"), (std::vector<std::string>{"bottom", "top"}));
}

// Preparing a symbol rewrites its sprite elements as instances of the bitmap symbol, so later code
// meets one kind of element. The original key must be gone afterwards.
TEST(AtlasLibrary, SpriteInstancesBecomeLoopingGraphicsOfTheBitmapSymbol) {
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 1, sprite("b", 3, 4))))));
    Dynamic element = lib->getSymbolData("Main").rec().get("TIMELINE").rec().get("LAYERS").arr().items[0]
                          .rec().get("Frames").arr().items[0].rec().get("elements").arr().items[0];
    ASSERT_FALSE(element.rec().has("ATLAS_SPRITE_instance"));
    Dynamic instance = element.rec().get("SYMBOL_Instance");
    EXPECT_EQ(instance.rec().get("SYMBOL_name").toString(), SpriteAnimationLibrary::BITMAP_SYMBOL_NAME);
    EXPECT_EQ(instance.rec().get("symbolType").toString(), "graphic");
    EXPECT_EQ(instance.rec().get("loop").toString(), "loop");
    EXPECT_EQ(instance.rec().get("firstFrame").toInt(), 0);
    // Compares identity, not content: the instance points at the shared standard matrix, so
    // changing it through one instance would change it for the others. The position (3, 4) stays
    // with the bitmap data instead, as the next check shows.
    EXPECT_EQ(instance.rec().get("Matrix3D").identity(), SpriteAnimationLibrary::STD_MATRIX3D_DATA().identity());
    EXPECT_EQ(instance.rec().get("bitmap").rec().get("Position").rec().get("y").toInt(), 4);
}

// A sprite map with no ATLAS or no SPRITES loads as an empty table and is not an error. Of two
// sprites with the same name the later entry wins, so x is 3 and not 1.
TEST(AtlasLibrary, SpriteMapsWithoutSpritesAndRepeatedNames) {
    EXPECT_TRUE(library(animation(kMain), "{}")->_atlas.empty());
    EXPECT_TRUE(library(animation(kMain), R"({"ATLAS":{}})")->_atlas.empty());
    auto lib = library(animation(kMain), R"({"ATLAS":{"SPRITES":[{"SPRITE":{"name":"a","x":1}},{"SPRITE":{"name":"a","x":3}}]}})");
    EXPECT_EQ(lib->getSpriteData("a").rec().get("x").toInt(), 3);
}

// The pool for a symbol works as a stack. The first player is returned before the second, so the
// second comes out first. The first was left on frame 3 and must come back on frame 0, or its next
// user would start in the middle of the animation.
TEST(AtlasLibrary, PoolHandsBackTheLastReturnedPlayerAtFrameZero) {
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 5)))));
    auto p = lib->getSymbol("Main");
    auto q = lib->getSymbol("Main");
    p->set_currentFrame(3);
    lib->putSymbol(p.get());
    lib->putSymbol(q.get());
    EXPECT_EQ(lib->getSymbol("Main").get(), q.get());
    auto back = lib->getSymbol("Main");
    EXPECT_EQ(back.get(), p.get());
    EXPECT_EQ(back->get_currentFrame(), 0);
    // The pool is empty by now, so a new player is made. The old one is still held above, so its
    // address cannot have been used again.
    EXPECT_NE(lib->getSymbol("Main").get(), p.get());
}

// The argument true turns antialiasing off for players made during that call. One player is put in
// the pool beforehand, so the clip gets a player that already exists and it keeps its smoothing.
TEST(AtlasLibrary, CreateAnimationSetsSmoothingForNewPlayersOnly) {
    auto lib = library(animation(kMain));
    auto smooth = lib->getSymbol("Main");
    lib->putSymbol(smooth.get());
    auto clip = lib->createAnimation(true);
    // The library's setting stays off after the call, so the player made by the later getSymbol is
    // unsmoothed too.
    EXPECT_FALSE(lib->smoothing);
    EXPECT_TRUE(clip->symbol->smoothing);  // from the pool
    EXPECT_FALSE(lib->getSymbol("Main")->smoothing);
    // A symbol name picks what to play; the call above without one takes the main animation.
    EXPECT_EQ(lib->createAnimation(false, std::string("Main"))->get_symbolName(), "Main");
    try {
        lib->createAnimation(false, std::string("Gone"));
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Symbol not found: Gone");
    }
}

// Each atlas has a single defect, and the expected text gives the path to it: the file, then the
// symbol, then the kind of entry and the missing key. The later cases cover what is well formed
// but cannot be played: a symbol inside itself, directly or by way of another symbol, and a
// timeline of 100000 frames against the limit of 65536.
TEST(AtlasLibrary, MalformedFilesRaiseErrorsNamingTheFileAndTheKey) {
    const struct {
        std::string animation;
        std::string spriteMap;
        const char* error;
    } cases[] = {
        {R"({"ANIMATION":)" + kMain + "}", kSpriteMap, "Animation.json: missing \"SYMBOL_DICTIONARY\""},
        {R"({"SYMBOL_DICTIONARY":{"Symbols":[]}})", kSpriteMap, "Animation.json: missing \"ANIMATION\""},
        {R"({"ANIMATION":)" + kMain + R"(,"SYMBOL_DICTIONARY":{}})", kSpriteMap, "Animation.json: \"SYMBOL_DICTIONARY\": missing \"Symbols\""},
        {animation(symbol("Main", R"({"Layer_name":"x"})")), kSpriteMap, "Animation.json: symbol \"Main\": a layer: missing \"Frames\""},
        {animation(symbol("Main", layer(R"({"index":0,"duration":1})"))), kSpriteMap, "Animation.json: symbol \"Main\": a keyframe: missing \"elements\""},
        {animation(symbol("Main", layer(keyframe(0, 1, "null")))), kSpriteMap, "Animation.json: symbol \"Main\": an element is null or not an object"},
        {animation(symbol("Main", layer(keyframe(0, 1, R"({"SYMBOL_Instance":{"SYMBOL_name":"x"}})")))), kSpriteMap,
         "Animation.json: symbol \"Main\": symbol instance: missing \"Matrix3D\""},
        {animation(symbol("Main", layer(keyframe(0, 1, R"({"ATLAS_SPRITE_instance":{"name":"a"}})")))), kSpriteMap,
         "Animation.json: symbol \"Main\": sprite instance: missing \"Position\""},
        {"[1,2]", kSpriteMap, "Animation.json: the file does not hold an object"},
        {animation(kMain), R"({"ATLAS":{"SPRITES":[{"x":1}]}})", "spritemap.json: a sprite entry: missing \"SPRITE\""},
        {animation(kMain), R"({"ATLAS":{"SPRITES":[{"SPRITE":{"x":1}}]}})", "spritemap.json: a sprite: missing \"name\""},
        {animation(symbol("Main", layer(keyframe(0, 1, inst("Main"))))), kSpriteMap,
         "Animation.json: symbol \"Main\": the symbol contains itself"},
        {animation(symbol("Main", layer(keyframe(0, 1, inst("B")))), symbol("B", layer(keyframe(0, 1, inst("Main"))))),
         kSpriteMap, "the symbol contains itself"},
        {animation(symbol("Main", layer(keyframe(0, 100000)))), kSpriteMap, "the timeline is longer than 65536 frames"},
    };
    // Looks for the expected text anywhere in the message, so a case may leave out the file or
    // symbol in front of it. The library is built once more to show the actual message when a case
    // fails.
    for (const auto& c : cases) EXPECT_NE(errorOf(c.animation, c.spriteMap).find(c.error), std::string::npos)
        << c.error << " / got: " << errorOf(c.animation, c.spriteMap);
}

// The text holds just 64 instances, but they multiply on the way down: 8 to the power of 8 is
// 16777216 players. No symbol contains itself here, so the check against recursion does not catch
// it and the number of players has to be limited separately.
TEST(AtlasLibrary, NestingThatWouldBuildTooManyPlayersIsRefused) {
    // Eight levels of eight instances each: 8^8 players.
    std::string syms;
    // Level n holds eight instances of level n + 1, from S0 down to S7.
    for (int level = 0; level < 8; ++level) {
        std::string elements;
        for (int i = 0; i < 8; ++i) elements += (i ? "," : "") + inst("S" + std::to_string(level + 1));
        syms += symbol("S" + std::to_string(level), layer(keyframe(0, 1, elements))) + ",";
    }
    // S8 has no layers and ends the chain. It also closes the list, since the entries before it
    // leave a trailing comma.
    syms += symbol("S8", "");
    EXPECT_NE(errorOf(animation(symbol("Main", layer(keyframe(0, 1, inst("S0")))), syms)).find("too many"),
              std::string::npos);
}
