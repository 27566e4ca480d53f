/*
 * Builds a talking portrait from a parsed portrait record and plays its expressions. The
 * constructor loads the record, then the picture's frames, then registers two animations per
 * expression, and the steps depend on that order. reloadAnimations also fills the map from which
 * playAnim later takes an expression's animation names and drawing offsets. The record is read
 * through small helpers that turn missing or mistyped values into null, empty text or a default
 * number, so the methods need no checks of their own.
 */
#include "source/DialogueCharacter.hpp"

#include <cmath>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ContentFile.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";
std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
double DialogueCharacter::DEFAULT_SCALE = 0.7;

namespace {

bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }
std::string textOf(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }
// Anything that is not a record gives null, so a lookup in an absent record reads the same as an
// absent field.
Dynamic field(const Dynamic& rec, const char* name) { return rec.isRecord() ? rec.rec().get(name) : Dynamic(); }
// Entry i as a number, or 0 when the list is absent, too short or holds something else there: for
// [12], entry 0 is 12 and entry 1 is 0. i must not be negative, as only the upper end is checked.
double listNumber(const Dynamic& list, int i) {
    if (!isList(list) || i >= list.arr().length()) return 0;
    const Dynamic v = list.arr().get(i);
    return v.isNumber() ? v.asFloat() : 0;
}

}  // namespace

DialogueCharacter::DialogueCharacter(double x_, double y_, const std::optional<std::string>& character)
    : LumSprite(x_, y_), dialogueAnimations(Dynamic::stringMap()) {
    // Keeps the name that was asked for, even when the default portrait's file ends up being used.
    curCharacter = character.value_or(DEFAULT_CHARACTER);
    reloadCharacterJson(curCharacter);
    const std::string image = textOf(field(jsonFile, "image"));
    // The frames go in before reloadAnimations, whose addByPrefix calls pick from them.
    if (!image.empty()) set_frames(Paths::getSparrowAtlas("dialogue/" + image).get());
    reloadAnimations();
    set_antialiasing(ClientPrefs::globalAntialiasing);
    // The file can only switch smoothing off; without this flag the player's setting stands.
    if (field(jsonFile, "no_antialiasing") == Dynamic(true)) set_antialiasing(false);
}

DialogueCharacter::~DialogueCharacter() = default;

void DialogueCharacter::reloadCharacterJson(const std::string& character) {
    const std::string rel = "images/dialogue/" + character + ".json";
    const std::string fallback = "assets/images/dialogue/" + DEFAULT_CHARACTER + ".json";
    std::string path;
    std::vector<std::string> folders;  // met where the file was looked for
    // A name refused here is looked for nowhere, so path stays empty and the default portrait is
    // taken.
    if (Paths::isSafeKey(rel))
        for (const std::string& place : {Paths::modFolders(rel), "assets/" + rel}) {
            if (contentfile::exists(place)) {
                path = place;
                break;
            }
            // A folder is no match and the search goes on; it is remembered so that the trace can
            // name it together with the file used instead.
            if (contentfile::isFolder(place)) folders.push_back(place);
        }
    // Worked out before path receives the fallback, while an empty path still means that nothing
    // was found.
    const std::string used = path.empty() ? "the default portrait (" + fallback + ")" : path;
    for (const std::string& folder : folders)
        RT_TRACE("Dialogue portrait file " + folder + " is a folder, not a file; using " + used);
    if (path.empty()) {
        path = fallback;
        // Left out when a folder was already traced, or when the default itself was asked for,
        // since a failed read of that one is traced below.
        if (folders.empty() && character != DEFAULT_CHARACTER)
            RT_TRACE("Dialogue portrait \"" + character + "\" has no portrait file; using " + used);
    }
    Dynamic json;
    std::string error;
    // A file without a picture is still taken (its expressions and place count); it is named.
    const auto take = [this, &json](const std::string& from) {
        if (textOf(field(json, "image")).empty())
            RT_TRACE("Dialogue portrait file " + from + " has no \"image\"; the portrait has no picture");
        jsonFile = json;
    };
    if (contentfile::readObject(path, json, error)) {
        take(path);
        return;
    }
    // For the default character the two paths are equal ("assets/images/dialogue/bf.json" with the
    // initial name), and a second read of the same file would be pointless.
    if (path != fallback) {
        RT_TRACE("Dialogue portrait file " + path + " could not be read (" + error + "); using the default portrait (" +
                 fallback + ")");
        if (contentfile::readObject(fallback, json, error)) {
            take(fallback);
            return;
        }
    }
    RT_TRACE("Default dialogue portrait file " + fallback + " could not be read (" + error + "); portrait \"" +
             character + "\" has no picture");
    // Replaces whatever an earlier load left, so every field then reads as absent.
    jsonFile = Dynamic::record();
}

void DialogueCharacter::reloadAnimations() {
    // Emptied before the list is checked, so a record without animations leaves no expressions
    // from the previous file.
    dialogueAnimations.smap().items.clear();
    const Dynamic anims = field(jsonFile, "animations");
    if (!isList(anims)) return;
    for (const Dynamic& entry : anims.arr().items) {
        if (!entry.isRecord()) continue;
        const std::string name = textOf(field(entry, "anim"));
        // isGhost is the talking animation's looping flag and is read here, not when playing:
        // after changing it, reloadAnimations has to run again. The resting animation loops
        // regardless.
        animation->addByPrefix(name, textOf(field(entry, "loop_name")), 24, isGhost);
        animation->addByPrefix(name + IDLE_SUFFIX, textOf(field(entry, "idle_name")), 24, true);
        // When two entries share a name, the later record replaces the earlier one.
        dialogueAnimations.smap().items[name] = entry;
    }
}

void DialogueCharacter::playAnim(const std::optional<std::string>& requested, bool playIdle) {
    auto& anims = dialogueAnimations.smap().items;
    std::string name = requested.value_or("");
    // No name or an unknown one picks an expression at random. With no expressions at all the name
    // stays as requested and ends in the trace below.
    if (!requested || !anims.count(name)) {
        std::vector<std::string> names;
        for (const auto& [k, v] : anims) names.push_back(k);
        if (!names.empty()) name = names[size_t(lumen::LumG::random->int_(0, int32_t(names.size()) - 1))];
    }
    const auto it = anims.find(name);
    if (it != anims.end()) {
        const std::string loop = textOf(field(it->second, "loop_name"));
        // Without a talking animation of its own, the expression uses the resting one, and
        // animationIsLoop then answers false.
        if (loop.empty() || loop == textOf(field(it->second, "idle_name"))) playIdle = true;
    }
    animation->play(playIdle ? name + IDLE_SUFFIX : name, false);
    if (it != anims.end()) {
        // Chosen by playIdle as it stands now, possibly changed above, so that the offset matches
        // the animation being played.
        const Dynamic offs = field(it->second, playIdle ? "idle_offsets" : "loop_offsets");
        offset.set(listNumber(offs, 0), listNumber(offs, 1));
    } else {
        // Cleared so that the previous expression's offset does not linger.
        offset.set(0, 0);
        RT_TRACE("Offsets not found! Dialogue character is badly formatted, anim: " + name + ", " +
                 (playIdle ? "idle anim" : "loop anim"));
    }
}

std::string DialogueCharacter::currentAnimName() const {
    const lumen::LumAnimation* a = animation ? animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : std::string();
}

bool DialogueCharacter::currentAnimFinished() const {
    const lumen::LumAnimation* a = animation ? animation->get_curAnim() : nullptr;
    return a && a->finished;
}

// True while a talking animation is current: "happy" gives true, "happy-IDLE" false. The length is
// compared first because the subtraction would wrap around for names shorter than the suffix.
bool DialogueCharacter::animationIsLoop() const {
    const lumen::LumAnimation* a = animation ? animation->get_curAnim() : nullptr;
    if (!a) return false;
    const std::string name = a->name.value_or("");
    return !(name.size() >= IDLE_SUFFIX.size() &&
             name.compare(name.size() - IDLE_SUFFIX.size(), IDLE_SUFFIX.size(), IDLE_SUFFIX) == 0);
}

std::string DialogueCharacter::dialoguePos() const {
    const Dynamic v = field(jsonFile, "dialogue_pos");
    return v.isString() ? v.toString() : std::string();
}

double DialogueCharacter::fileScale() const {
    const Dynamic v = field(jsonFile, "scale");
    return v.isNumber() ? v.asFloat() : 1.0;
}

void DialogueCharacter::sizeAsInBox() {
    // A frame 301 wide at file scale 1 gives 210.7, cut to 210.
    const double w = std::trunc(frameWidth * DEFAULT_SCALE * fileScale());
    // The upper limit keeps the cast within 32 bits, and a NaN fails both comparisons.
    if (w >= 1 && w < 1e9) setGraphicSize(int32_t(w));
    updateHitbox();
}

// Centred, a portrait 400 wide on a screen of 1280 rests at 640 - 200 = 440.
double DialogueCharacter::sideX(const std::string& side, double width) {
    // The box's resting places, shared by the box and both dialogue editors.
    if (side == "center") return lumen::LumG::width * 0.5 - width * 0.5;
    if (side == "right") return lumen::LumG::width - width + DialogueBoxVireo::RIGHT_CHAR_X;
    return DialogueBoxVireo::LEFT_CHAR_X;
}

double DialogueCharacter::filePosition(int i) const { return listNumber(field(jsonFile, "position"), i); }

RT_REFLECT(DialogueCharacter, "DialogueCharacter", lumen::LumSprite) {
    using C = DialogueCharacter;
    using runtime::arg;
    using runtime::opt;
    // These defaults repeat the ones in the header; change both together.
    b.constructor<double, double, std::optional<std::string>>(arg("x", 0.0), arg("y", 0.0), opt("character"))
        .staticField("IDLE_SUFFIX", &C::IDLE_SUFFIX)
        .staticField("DEFAULT_CHARACTER", &C::DEFAULT_CHARACTER)
        .staticField("DEFAULT_SCALE", &C::DEFAULT_SCALE)
        .field("jsonFile", &C::jsonFile)
        .field("dialogueAnimations", &C::dialogueAnimations)
        .field("startingPos", &C::startingPos)
        .field("isGhost", &C::isGhost)
        .field("curCharacter", &C::curCharacter)
        .field("skiptimer", &C::skiptimer)
        .field("skipping", &C::skipping)
        .method("playAnim", &C::playAnim, opt("animName"), arg("playIdle", false))
        .method("animationIsLoop", &C::animationIsLoop)
        .method("reloadAnimations", &C::reloadAnimations)
        .method("reloadCharacterJson", &C::reloadCharacterJson, arg("character"));
}
