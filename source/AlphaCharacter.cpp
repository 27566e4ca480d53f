/*
 * Builds the table of drawable characters and turns one character into a looping letter sprite.
 * The constructor finds the character's record, takes a nudge and a style suffix from it and the
 * bold flag, and plays the atlas animation named by base plus suffix, falling back to a question
 * mark when that gives no animation. The nudge is only stored here; Alphabet::createLetters moves
 * the letter by it. Whenever the frames or the scale change, updateHitbox has to run before
 * updateLetterOffset, which shifts whatever offset it finds.
 */
#include "source/AlphaCharacter.hpp"

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

runtime::Dynamic AlphaCharacter::allLetters;

namespace {

// The second number counts upward, since createLetters subtracts it from the letter's y: at scale
// 1, 32 lifts an apostrophe by 32 pixels and -44 lowers a bold period by 44.
Dynamic pair(double a, double b) { return Dynamic::array({Dynamic(a), Dynamic(b)}); }

struct Row {
    const char* key;
    const char* anim;
    bool hasOffsets;
    double offsets;
    bool hasBold;
    double offsetsBold;
    // False stores null under the key: the character still counts as drawable, but gets no nudge
    // and its own text is the animation's base name.
    bool record;
};

// Element 0 of every pair is 0; only the upward nudge differs.
constexpr Row kRows[] = {
    {"&", nullptr, false, 0, true, 2, true},
    {"(", nullptr, false, 0, true, 5, true},
    {")", nullptr, false, 0, true, 5, true},
    {"*", nullptr, true, 28, false, 0, true},
    {"+", nullptr, true, 7, true, -12, true},
    {"-", nullptr, true, 16, true, -30, true},
    {"<", nullptr, false, 0, true, 4, true},
    {">", nullptr, false, 0, true, 4, true},
    {"'", "apostrophe", true, 32, false, 0, true},
    {"\"", "quote", true, 32, true, 0, true},
    {"!", "exclamation", false, 0, true, 10, true},
    {"?", "question", false, 0, true, 4, true},
    {".", "period", false, 0, true, -44, true},
    {"\xE2\x9D\x9D", "start quote", true, 24, true, -5, true},
    {"\xE2\x9D\x9E", "end quote", true, 24, true, -5, true},
    {"_", nullptr, false, 0, false, 0, false},
    {"#", nullptr, false, 0, false, 0, false},
    {"$", nullptr, false, 0, false, 0, false},
    {"%", nullptr, false, 0, false, 0, false},
    {":", nullptr, true, 2, false, 0, true},
    {";", nullptr, true, -2, false, 0, true},
    {"@", nullptr, false, 0, false, 0, false},
    {"[", nullptr, false, 0, false, 0, false},
    {"]", nullptr, true, -1, false, 0, true},
    {"^", nullptr, true, 28, false, 0, true},
    {",", "comma", true, -6, false, 0, true},
    {"\\", "back slash", true, 0, false, 0, true},
    {"/", "forward slash", true, 0, false, 0, true},
    {"|", nullptr, false, 0, false, 0, false},
    {"~", nullptr, true, 16, false, 0, true},
};

// Copies a two-number list into the letter's nudge; missing numbers stay 0.
void copyPair(const Dynamic& list, double (&out)[2]) {
    // Anything but a list leaves `out` as it was, so a caller that needs zeros has to set them
    // first.
    if (!list.isArray()) return;
    for (int i = 0; i < 2; ++i) {
        const Dynamic v = list.arr().get(i);
        out[i] = v.isNumber() ? v.toFloat() : 0;
    }
}

Dynamic field(const Dynamic& record, const char* name) {
    // Plain letters and digits have null in place of a record, so a missing record and a missing
    // field both come back as null.
    return record.isRecord() ? record.rec().get(name) : Dynamic();
}


bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void AlphaCharacter::staticInit() {
    allLetters = Dynamic::stringMap();
    auto& items = allLetters.smap().items;
    // The key matters even with a null value: hasLetter looks for the key alone, and createLetters
    // skips a character without one.
    for (char c = 'a'; c <= 'z'; ++c) items[std::string(1, c)] = Dynamic();
    for (char c = '0'; c <= '9'; ++c) items[std::string(1, c)] = Dynamic();
    for (const Row& r : kRows) {
        if (!r.record) {
            items[r.key] = Dynamic();
            continue;
        }
        Dynamic rec = Dynamic::record();
        if (r.anim) rec.rec().set("anim", Dynamic(std::string(r.anim)));
        if (r.hasOffsets) rec.rec().set("offsets", pair(0, r.offsets));
        if (r.hasBold) rec.rec().set("offsetsBold", pair(0, r.offsetsBold));
        items[r.key] = rec;
    }
}

bool AlphaCharacter::hasLetter(const std::string& lower) {
    // The table is also exposed to scripts as a static field, so its kind is checked before it is
    // read as a map.
    return allLetters.kind() == runtime::Kind::StringMap && allLetters.smap().items.count(lower) > 0;
}

Dynamic AlphaCharacter::recordFor(const std::string& lower) {
    if (allLetters.kind() != runtime::Kind::StringMap) return Dynamic();
    const auto& items = allLetters.smap().items;
    auto it = items.find(lower);
    // A known key returns its own value even when that is null; only an unknown one goes on to the
    // "?" record, whose base name is "question".
    if (it != items.end()) return it->second;
    auto q = items.find("?");
    return q != items.end() ? q->second : Dynamic();
}

bool AlphaCharacter::isTypeAlphabet(const std::string& c) {
    if (c.empty()) return false;
    // Only the first byte is tested. Bytes of 0x80 and up, which begin each multi-byte UTF-8
    // character, fall outside both ranges, so an accented letter gives false.
    const unsigned char first = static_cast<unsigned char>(c[0]);
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

AlphaCharacter::AlphaCharacter(double x, double y, const std::string& character, bool bold, Alphabet* owner)
    : LumSprite(x, y) {
    // Counted until the destructor runs, not until destroy, so a letter that something still
    // references keeps its share of the limit createLetters checks.
    ++live_;
    spawnScale = lumen::LumPoint::_new(0, 0);
    spawnPos = lumen::LumPoint::_new(0, 0);
    // Set before set_image, which copies the text's scale from the parent; the hitbox measured
    // below depends on that scale.
    parent = owner;
    set_image("alphabet");
    set_antialiasing(ClientPrefs::globalAntialiasing);

    const std::string lower = runtime::utf::toLower(character);
    const Dynamic record = recordFor(lower);
    std::string suffix;
    if (bold) {
        suffix = " bold";
        // Bold has one shape for both cases: "A" and "a" both play "a bold".
        copyPair(field(record, "offsetsBold"), letterOffset);
    } else if (isTypeAlphabet(lower)) {
        // Lowering changes only capitals, so "A" differs from its lower form and plays "a
        // uppercase", while "a" plays "a lowercase". Neither takes a nudge.
        suffix = lower != character ? " uppercase" : " lowercase";
    } else {
        suffix = " normal";
        copyPair(field(record, "offsets"), letterOffset);
    }
    const Dynamic anim = field(record, "anim");
    // A named record replaces the character itself: "'" in normal style plays "apostrophe normal",
    // while "*" has no name and plays "* normal".
    const std::string base = anim.isString() ? anim.str() : lower;
    playLetter(base + suffix);
    if (!animation->get_curAnim()) {
        // The question mark has no upper or lower case animation, so both of those suffixes become
        // " normal" here.
        if (suffix != " bold") suffix = " normal";
        playLetter("question" + suffix);
    }
    updateHitbox();
    updateLetterOffset();
}

AlphaCharacter::~AlphaCharacter() { --live_; }

void AlphaCharacter::playLetter(const std::string& animName) {
    // The animation's name is also its frame prefix, which lets set_image rebuild the animation in
    // another atlas from the name alone.
    animation->addByPrefix(animName, animName, 24, true);
    animation->play(animName, true);
}

std::string AlphaCharacter::set_image(const std::string& name) {
    // The name is taken before set_frames replaces the frames, so the same letter can be played
    // again from the new atlas. In the constructor nothing has played yet, and the block at the
    // end is skipped.
    std::optional<std::string> current = animation ? animation->get_name() : std::nullopt;
    if (animation && !animation->get_curAnim()) current.reset();
    image = name;
    runtime::Ref<lumen::LumAtlasFrames> atlas = Paths::getSparrowAtlas(name);
    set_frames(atlas.get());
    if (parent) scale.set(parent->scaleX, parent->scaleY);
    // updateHitbox sets the offset afresh and so drops the alignment shift; a stale value here
    // would make the next updateAlignment subtract a shift that is no longer there.
    alignOffset = 0;
    if (current) {
        playLetter(*current);
        updateHitbox();
        updateLetterOffset();
    }
    return name;
}

void AlphaCharacter::updateLetterOffset() {
    lumen::LumAnimation* anim = animation ? animation->get_curAnim() : nullptr;
    if (!anim) return;
    if (anim->name && endsWith(*anim->name, "bold")) return;
    // A frame 70 pixels high lowers the offset by 40, which draws it 40 pixels further down and
    // puts its bottom at 110. The change adds to the present offset, so a second call without
    // updateHitbox between them would move the frame again.
    offset.setY(offset.y() - (110 - height));
}

namespace {
const runtime::Registrar kTable([] { AlphaCharacter::staticInit(); });
}

RT_REFLECT(AlphaCharacter, "AlphaCharacter", lumen::LumSprite) {
    using A = AlphaCharacter;
    using runtime::arg;
    b.constructor<double, double, std::string, bool, Alphabet*>(arg("x"), arg("y"), arg("character"), arg("bold"),
                                                                  arg("parent"))
        .field("image", &A::image)
        .property("image", nullptr, &A::set_image)
        .field("parent", &A::parent)
        .field("alignOffset", &A::alignOffset)
        .field(
            "letterOffset", [](A& a) { return pair(a.letterOffset[0], a.letterOffset[1]); },
            [](A& a, const Dynamic& v) {
                // copyPair ignores a value that is no list, so clearing first makes null mean no
                // nudge. The letter does not move: the nudge is applied only while createLetters
                // places it.
                a.letterOffset[0] = a.letterOffset[1] = 0;
                copyPair(v, a.letterOffset);
            })
        .field("spawnPos", &A::spawnPos)
        .field("spawnScale", &A::spawnScale)
        .field("row", &A::row)
        .field("rowWidth", &A::rowWidth)
        .method("set_image", &A::set_image, arg("name"))
        .method("updateLetterOffset", &A::updateLetterOffset)
        .staticField("allLetters", &A::allLetters)
        .staticMethod("isTypeAlphabet", &A::isTypeAlphabet, arg("c"));
}
