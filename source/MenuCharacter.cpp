/*
 * Loads a character's JSON record by name and sets up the sprite from it: atlas, idle and confirm
 * animations, flip, scale and offset. The constructor and the script binding both go through
 * changeCharacter, which stores the name and resets the shared look before it reads any file. The
 * record must pass its checks before frames or animations are touched. The remaining functions
 * serve the editor, giving it a starting record and the text to save.
 */
#include "source/MenuCharacter.hpp"

#include <filesystem>
#include <vector>

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ContentFile.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

namespace {
// The error_code overload reports trouble through ec instead of throwing, so an empty or
// unreadable path simply counts as no file.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && !ec;
}
}  // namespace

MenuCharacter::MenuCharacter(double x, const std::string& name) : lumen::LumSprite(x, 0) { changeCharacter(name); }

MenuCharacter::~MenuCharacter() = default;

void MenuCharacter::changeCharacter(const std::string& name) {
    // A repeated name does no work, so a file changed on disk is not read again under the same
    // name. Before the first load character is null, and the isString test lets even "" through to
    // hide the sprite.
    if (character.isString() && character.toString() == name) return;
    character = Dynamic(name);
    set_antialiasing(ClientPrefs::globalAntialiasing);
    set_visible(true);
    // The scale further down is applied only when it differs from 1, so a previous character's
    // scale has to be undone here.
    scale.set(1, 1);
    updateHitbox();
    hasConfirmAnimation = false;
    if (name.empty()) {
        set_visible(false);
        return;
    }

    const std::string key = "images/menucharacters/" + name + ".json";
    std::string path;
    std::vector<std::string> folders;  // met where the file was looked for
    // A name that leaves the game's folders (the mod lookup refuses it) is looked up nowhere.
    const std::string inMods = Paths::modFolders(key);
    // The mod's file wins over the one in assets. A refused name makes both places empty, which
    // leads to the default file below.
    for (const std::string& place : {inMods, inMods.empty() ? std::string() : "assets/" + key}) {
        if (isFile(place)) {
            path = place;
            break;
        }
        if (contentfile::isFolder(place)) folders.push_back(place);
    }
    // The fallback changes the path alone: character still holds the name that was asked for. A
    // name that is simply missing gets no trace, while a folder in the file's place does.
    if (path.empty()) path = "assets/images/menucharacters/" + DEFAULT_CHARACTER + ".json";
    for (const std::string& folder : folders)
        RT_TRACE(Dynamic("[ERROR] menu character " + folder + ": a folder, not a file; using " + path));

    // Menu-character files come from players' editors: a broken one is reported and the
    // sprite keeps what it showed before.
    Dynamic record;
    try {
        record = runtime::parseJson(runtime::readWholeFile(path), path);
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("[ERROR] menu character: ") + e.what()));
        return;
    }
    // isRecord comes first because rec() is used on the value right after it.
    if (!record.isRecord() || !record.rec().get("image").isString() || !record.rec().get("idle_anim").isString()) {
        RT_TRACE(Dynamic("[ERROR] menu character " + path + ": needs \"image\" and \"idle_anim\""));
        return;
    }
    const auto field = [&](std::string_view k) { return record.rec().get(k); };

    set_frames(Paths::getSparrowAtlas("menucharacters/" + field("image").toString()).get());
    const std::string idle = field("idle_anim").toString();
    animation->addByPrefix("idle", idle, 24, true);
    const Dynamic confirm = field("confirm_anim");
    // A confirm animation equal to the idle one is not added. The record from createCharacterFile
    // has "M Dad Idle" for both, so it leaves hasConfirmAnimation false.
    if (!confirm.isNull() && !confirm.toString().empty() && confirm.toString() != idle) {
        animation->addByPrefix("confirm", confirm.toString(), 24, false);
        // The flag depends on the animation being found afterwards, not on the field being
        // present.
        if (animation->getByName("confirm")) hasConfirmAnimation = true;
    }
    // Just a real boolean true flips the sprite; a number or a text reads as false.
    set_flipX(field("flipX").isBool() && field("flipX").asBool());
    const Dynamic scaleValue = field("scale");
    const double s = scaleValue.isNumber() ? scaleValue.toFloat() : 1;
    if (s != 1) {
        scale.set(s, s);
        updateHitbox();
    }
    // A short list still places the character: its missing elements read as 0.
    const Dynamic position = field("position");
    double at[2] = {0, 0};
    if (position.isArray())
        for (size_t i = 0; i < 2 && i < position.arr().items.size(); ++i)
            if (position.arr().items[i].isNumber()) at[i] = position.arr().items[i].toFloat();
    // Written after the updateHitbox calls, so the file's position is what stays in offset. A
    // position of [5] gives 5, 0, and ["a", 7] gives 0, 7.
    offset.set(at[0], at[1]);
    animation->play("idle");
}

Dynamic MenuCharacter::createCharacterFile() {
    return Dynamic::record({{"image", Dynamic("Menu_Dad")},
                            {"scale", Dynamic(1)},
                            {"position", Dynamic::array({Dynamic(0), Dynamic(0)})},
                            {"idle_anim", Dynamic("M Dad Idle")},
                            {"confirm_anim", Dynamic("M Dad Idle")},
                            {"flipX", Dynamic(false)}});
}

std::string MenuCharacter::characterFileText(const Dynamic& record) { return runtime::stringifyJson(record, "\t"); }

RT_REFLECT(MenuCharacter, "MenuCharacter", lumen::LumSprite) {
    using M = MenuCharacter;
    using runtime::arg;
    b.constructor<double, std::string>(arg("x", 0.0), arg("character", std::string("bf")))
        .staticField("DEFAULT_CHARACTER", &M::DEFAULT_CHARACTER)
        .field("character", &M::character)
        .field("hasConfirmAnimation", &M::hasConfirmAnimation)
        .rawMethod("changeCharacter", [](M& m, runtime::Args a) {
            // A script that passes nothing or null gets "bf" itself, even after it has given
            // DEFAULT_CHARACTER another value.
            m.changeCharacter(a.empty() || a[0].isNull() ? std::string("bf") : a[0].toString());
            return Dynamic();
        });
}
