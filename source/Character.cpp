/*
 * Loads a figure from its JSON definition and drives its animations. The constructor reads the
 * definition, with a fallback to the default character, and applyDefinition turns it into a sheet,
 * animations, offsets and a first dance. From then on update decides when a special animation
 * ends, when singing gives way to dancing and when a loop animation takes over; these changes go
 * through playAnim, which also sets the drawing offset. The fields danced, danceIdle, specialAnim
 * and holdTimer carry the state between calls. The figure "pico-speaker" does not dance after
 * set-up but fires shots from a time-ordered note list.
 */
#include "source/Character.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Assets.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/ContentFile.hpp"
#include "source/GameClasses.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/TankmenBG.hpp"
#include "source/TextureAtlasFrames.hpp"

using runtime::Dynamic;

std::string Character::DEFAULT_CHARACTER = "bf";

namespace {

bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }
// Anything but a list counts as empty, so a size check also settles the type before arr() is used.
int32_t listSize(const Dynamic& v) { return isList(v) ? v.arr().length() : 0; }
std::string textOf(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }
// A file's list of numbers as whole numbers, each fraction dropped (12.5 is 12, -3.7 is -3).
Dynamic wholeNumbers(const Dynamic& list) {
    Dynamic out = Dynamic::array();
    for (const Dynamic& v : list.arr().items) out.arr().items.push_back(Dynamic(v.toInt()));
    return out;
}

// A whole number of pixels from a product that may be anything a file gives.
int32_t truncatedPixels(double v) {
    // The negated comparison also sends NaN to 0. The upper bound is tested before the cast,
    // because converting a double outside the int32_t range is undefined.
    if (!(v > 0)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

// On disk in the mod folders, then the base path on disk or in the asset registry.
bool sheetFileExists(const std::string& key) {
    if (contentfile::exists(Paths::modFolders(key))) return true;
    const std::string base = Paths::getPath(key, "TEXT");
    return contentfile::exists(base) || platform::Assets::exists(base);
}

// The running play screen's song speed; 1 while none runs.
double playbackRate() {
    const Dynamic screen = gameStatic("PlayState", "instance");
    if (screen.isNull()) return 1;
    const Dynamic rate = runtime::Reflect::getProperty(screen, "playbackRate");
    return rate.isNumber() ? rate.asFloat() : 1;
}

double musicPitch() {
    // Without music the pitch is 1, which keeps the hold limit in update, a division by this
    // value, usable.
    const auto& sound = lumen::LumG::sound;
    return sound && sound->music ? sound->music->get_pitch() : 1.0;
}

}  // namespace

Character::Character(double x_, double y_, const std::string& character, bool player)
    : LumSprite(x_, y_),
      animOffsets(Dynamic::stringMap()),
      curCharacter(character),
      animationNotes(Dynamic::array()),
      healthIcon("face"),
      animationsArray(Dynamic::array()),
      positionArray(Dynamic::array({Dynamic(0.0), Dynamic(0.0)})),
      cameraPosition(Dynamic::array({Dynamic(0.0), Dynamic(0.0)})),
      healthColorArray(Dynamic::array({Dynamic(255), Dynamic(0), Dynamic(0)})) {
    isPlayer = player;
    set_antialiasing(ClientPrefs::globalAntialiasing);
    std::string from;
    const Dynamic definition = readDefinition(curCharacter, from);
    applyDefinition(definition, from);
}

Character::~Character() = default;

namespace {

// Where a character's file is: the first file in the mod folders, then under "assets/"; and
// the folders met on the way, in the order they were looked at.
struct Lookup {
    std::string path;
    std::vector<std::string> folders;
};

Lookup lookUp(const std::string& character) {
    Lookup found;
    const std::string rel = "characters/" + character + ".json";
    // A key that is refused leaves the path empty, which readDefinition treats like a missing
    // file.
    if (!Paths::isSafeKey(rel)) return found;
    // The first file ends the search, so a mod's file hides the one under "assets/". A folder of
    // that name is only noted, and the search goes on.
    for (const std::string& place : {Paths::modFolders(rel), "assets/" + rel}) {
        if (contentfile::exists(place)) {
            found.path = place;
            break;
        }
        if (contentfile::isFolder(place)) found.folders.push_back(place);
    }
    return found;
}

// A file whose sheet key is no text gives no figure; other keys of the wrong kind read as absent.
bool readUsable(const std::string& path, Dynamic& json, std::string& error) {
    if (!contentfile::readObject(path, json, error)) return false;
    // An absent or null image passes; applyDefinition then reports it and the figure has no sheet.
    if (const Dynamic image = json.rec().get("image"); !image.isNull() && !image.isString()) {
        error = "\"image\" is not a string";
        return false;
    }
    return true;
}

}  // namespace

// Gives an empty string when no file is found; the default character is not put in its place here.
std::string Character::definitionFile(const std::string& character) { return lookUp(character).path; }

Dynamic Character::readDefinition(const std::string& character) {
    std::string from;
    return readDefinition(character, from);
}

// Tries the character's own file, then the default character's, and ends with an empty record if
// neither can be read. `from` receives the file really used and stays empty for the empty record.
// A broken mod file leads straight to the default character, even if "assets/" has a readable file
// of the same name, because lookUp returns only its first find.
Dynamic Character::readDefinition(const std::string& character, std::string& from) {
    from.clear();
    const std::string fallback = "assets/characters/" + DEFAULT_CHARACTER + ".json";
    const Lookup found = lookUp(character);
    std::string path = found.path;
    const std::string defaultFigure = "the default character \"" + DEFAULT_CHARACTER + "\" (" + fallback + ")";
    // This runs before the fallback is put into path, since the message tells by an empty path
    // that the default will be used.
    for (const std::string& folder : found.folders)
        RT_TRACE("Character file " + folder + " is a folder, not a file; using " + (path.empty() ? defaultFigure : path));
    if (path.empty()) path = fallback;
    Dynamic json;
    std::string error;
    if (readUsable(path, json, error)) {
        from = path;
        return json;
    }
    // If path already is the fallback, reading it again would bring nothing new.
    if (path != fallback) {
        RT_TRACE("Character file " + path + " could not be read (" + error + "); using " + defaultFigure);
        if (readUsable(fallback, json, error)) {
            from = fallback;
            return json;
        }
    }
    RT_TRACE("Default character file " + fallback + " could not be read (" + error + "); \"" + character +
             "\" has no sheet and one idle animation");
    return Dynamic::record();
}

// Picks the atlas format by probing for files: a .txt means a packer sheet, an Animation.json a
// texture atlas, and neither means Sparrow. The Animation.json test comes last, so it wins when
// both exist.
void Character::loadSheet(const std::string& image) {
    // No sheet to look for: the caller names the file that lacks one.
    if (image.empty()) {
        set_frames(nullptr);
        return;
    }
    enum class Kind { Sparrow, Packer, Texture } kind = Kind::Sparrow;
    if (sheetFileExists("images/" + image + ".txt")) kind = Kind::Packer;
    if (sheetFileExists("images/" + image + "/Animation.json")) kind = Kind::Texture;
    switch (kind) {
        case Kind::Packer:
            set_frames(Paths::getPackerAtlas(image).get());
            break;
        case Kind::Sparrow:
            set_frames(Paths::getSparrowAtlas(image).get());
            break;
        case Kind::Texture:
            // A texture atlas that fails to build is reported and not passed on, so the rest of
            // the definition still gets applied.
            try {
                set_frames(atlasframes::construct(image).get());
            } catch (const runtime::Exception& e) {
                RT_TRACE("Character \"" + curCharacter + "\": " + e.what());
            }
            break;
    }
}

// The order of steps matters. The sheet comes first, because scaling reads its width and the
// animations need its frames. Adding the animations fills animOffsets, which the miss check reads,
// and the dance mode must be known before the first dance. An empty record is accepted and ends
// with one idle animation.
void Character::applyDefinition(const Dynamic& json, const std::string& from) {
    auto key = [&](const char* name) { return json.rec().get(name); };
    const Dynamic image = key("image");
    if (!from.empty() && textOf(image).empty())
        RT_TRACE("Character file " + from + " has no \"image\"; the figure has no sheet");
    loadSheet(textOf(image));
    imageFile = textOf(image);

    // An absent scale keeps the loaded size and a scale of 1.
    if (const Dynamic scale = key("scale"); scale.isNumber() && scale.asFloat() != 1) {
        jsonScale = scale.asFloat();
        // A sheet 101 pixels wide with a scale of 1.5 gives 151.5, cut to 151.
        setGraphicSize(truncatedPixels(width * jsonScale));
        updateHitbox();
    }

    const Dynamic position = key("position"), camera = key("camera_position"), icon = key("healthicon");
    // A missing or wrong value here replaces the constructor's default with null, so code reading
    // these three fields must allow for null.
    positionArray = isList(position) ? position : Dynamic();
    cameraPosition = isList(camera) ? camera : Dynamic();
    healthIcon = icon.isString() ? icon : Dynamic();
    // An absent sing duration keeps the four steps: zero would end every note at once.
    if (const Dynamic sing = key("sing_duration"); sing.isNumber()) singDuration = sing.asFloat();

    set_flipX(key("flip_x").toBool());
    if (key("no_antialiasing").toBool()) {
        set_antialiasing(false);
        noAntialiasing = true;
    }
    // Fewer than three entries keep the constructor's 255, 0, 0.
    if (const Dynamic colours = key("healthbar_colors"); listSize(colours) > 2) healthColorArray = wholeNumbers(colours);
    // Smoothing needs both the definition and the player's setting to allow it; this line
    // overrides the earlier calls.
    set_antialiasing(!noAntialiasing && ClientPrefs::globalAntialiasing);

    const Dynamic anims = key("animations");
    animationsArray = anims;
    if (listSize(anims) > 0) addAnimations(anims, true);
    else quickAnimAdd("idle", "BF idle dance");
    // Stored before the flip for players below. With flip_x true, a player ends with flipX false
    // while originalFlipX stays true.
    originalFlipX = flipX;

    const auto& offsets = animOffsets.smap().items;
    // The test looks at offsets, so a miss animation listed without an offset pair does not count;
    // one match is enough.
    for (const char* miss : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"})
        if (offsets.count(miss)) hasMissAnimations = true;

    recalculateDanceIdle();
    dance();
    if (isPlayer) set_flipX(!flipX);

    if (curCharacter == "pico-speaker") {
        // Set after the first dance, this makes later dance calls return at once, so they cannot
        // interrupt the shots.
        skipDance = true;
        loadMappedAnims();
        // update reaches shootOnNotes only while there is a current animation, so one is started
        // here.
        playAnim("shoot1");
    }
}

// Entries that are not records are skipped. A filled indices list limits the animation to those
// frames of the prefix; otherwise all frames with the prefix are used. An offset is stored only if
// recordOffsets is set and the list has at least two values.
void Character::addAnimations(const Dynamic& entries, bool recordOffsets) {
    if (isDestroyed()) return;
    if (!isList(entries)) return;
    for (const Dynamic& entry : entries.arr().items) {
        if (!entry.isRecord()) continue;
        const auto& e = entry.rec();
        const std::string name = textOf(e.get("anim")), prefix = textOf(e.get("name"));
        const int32_t fps = e.get("fps").toInt();
        const bool loop = e.get("loop").toBool();
        const Dynamic indices = e.get("indices");
        if (listSize(indices) > 0) {
            std::vector<int32_t> list;
            for (const Dynamic& i : indices.arr().items) list.push_back(i.toInt());
            animation->addByIndices(name, prefix, list, "", fps, loop);
        } else {
            animation->addByPrefix(name, prefix, fps, loop);
        }
        const Dynamic offsets = e.get("offsets");
        if (recordOffsets && listSize(offsets) > 1)
            addOffset(name, offsets.arr().get(0).toInt(), offsets.arr().get(1).toInt());
    }
}

// Gives an empty name when no animation is current. The reference can point into the animation
// itself, so a caller that may start another one while still using the name takes a copy.
const std::string& Character::currentAnimName() const {
    static const std::string none;
    const lumen::LumAnimation* a = animation ? animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : none;
}

bool Character::currentAnimFinished() const {
    const lumen::LumAnimation* a = animation ? animation->get_curAnim() : nullptr;
    return a && a->finished;
}

// Starts an animation together with its offset. A name without a stored offset gets 0, 0, so the
// shift of the previous animation does not carry over. specialAnim is cleared here, so a caller
// that wants it must set it after this call.
void Character::playAnim(const std::string& name, bool force, bool reversed, int32_t frame) {
    if (isDestroyed()) return;
    specialAnim = false;
    animation->play(name, force, reversed, frame);
    const auto& offsets = animOffsets.smap().items;
    if (auto it = offsets.find(name); it != offsets.end() && isList(it->second))
        offset.set(it->second.arr().get(0).toFloat(), it->second.arr().get(1).toFloat());
    else
        offset.set(0, 0);

    // For names starting with "gf", singing chooses the side of the next dance. After singLEFT
    // danced is true, dance flips it to false and plays danceLeft. singUP and singDOWN flip it
    // once more, so the next dance repeats the last side.
    if (startsWith(curCharacter, "gf")) {
        if (name == "singLEFT") danced = true;
        else if (name == "singRIGHT") danced = false;
        if (name == "singUP" || name == "singDOWN") danced = !danced;
    }
}

void Character::dance() {
    // A set specialAnim blocks dancing, which is why update clears it before calling this.
    if (debugMode || skipDance || specialAnim || isDestroyed()) return;
    // With both side dances present, each call changes sides. Otherwise the idle plays, and if no
    // idle matches the suffix the current animation is left alone.
    if (danceIdle) {
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (animation->getByName("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

// dance relies on the danceIdle worked out here, so call this again after changing idleSuffix or
// adding side dances.
void Character::recalculateDanceIdle() {
    if (isDestroyed()) return;
    const bool before = danceIdle;
    danceIdle = animation->getByName("danceLeft" + idleSuffix) && animation->getByName("danceRight" + idleSuffix);
    // During set-up the beat interval is fixed at 1 or 2. The flag is cleared at the end, so later
    // calls adjust the value in force instead.
    if (settingCharacterUp) {
        danceEveryNumBeats = danceIdle ? 1 : 2;
    } else if (before != danceIdle) {
        // Gaining side dances halves the interval and losing them doubles it, rounded and at least
        // 1: 2 becomes 1, 3 becomes 1.5 and then 2, and 1 stays 1.
        double beats = danceEveryNumBeats;
        beats = danceIdle ? beats / 2 : beats * 2;
        beats = std::max(beats, 1.0);
        danceEveryNumBeats = int32_t(std::floor(beats + 0.5));
    }
    settingCharacterUp = false;
}

// Replaces a pair already stored under the same name.
void Character::addOffset(const std::string& name, double x_, double y_) {
    animOffsets.smap().items[name] = Dynamic::array({Dynamic(x_), Dynamic(y_)});
}

void Character::quickAnimAdd(const std::string& name, const std::string& prefix) {
    if (isDestroyed()) return;
    animation->addByPrefix(name, prefix, 24, false);
}

// Compares two notes by their first element, the time; an entry that is not a list counts as time
// 0.
int32_t Character::sortAnims(const Dynamic& first, const Dynamic& second) {
    auto timeOf = [](const Dynamic& entry) { return isList(entry) ? entry.arr().get(0).toFloat() : 0.0; };
    const double a = timeOf(first), b = timeOf(second);
    return a < b ? -1 : a > b ? 1 : 0;
}

// Collects the notes of all sections of the "picospeaker" chart into one list. Without a current
// song, or when the chart cannot be loaded, it returns with animationNotes as it was. New notes
// are appended to those already there.
void Character::loadMappedAnims() {
    const Dynamic& chart = PlayState::SONG;
    if (!chart.isRecord()) return;
    Dynamic mapped;
    try {
        mapped = Song::loadFromJson("picospeaker", Paths::formatToSongPath(textOf(chart.rec().get("song"))));
    } catch (const runtime::Exception& e) {
        RT_TRACE(std::string("No shots for \"pico-speaker\": ") + e.what());
        return;
    }
    if (!isList(animationNotes)) animationNotes = Dynamic::array();
    auto& notes = animationNotes.arr().items;
    if (const Dynamic sections = mapped.isRecord() ? mapped.rec().get("notes") : Dynamic(); isList(sections))
        for (const Dynamic& section : sections.arr().items) {
            const Dynamic list = section.isRecord() ? section.rec().get("sectionNotes") : Dynamic();
            if (isList(list))
                for (const Dynamic& note : list.arr().items) notes.push_back(note);
        }
    TankmenBG::animationNotes = animationNotes;
    // shootOnNotes looks only at the front note, so the list must be in time order. The stable
    // sort keeps notes of equal time in chart order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Dynamic& a, const Dynamic& b) { return sortAnims(a, b) < 0; });
}

// Fires at most one note per call, so notes falling due together are spread over successive
// updates. A fired note is erased, which makes the next one the front.
void Character::shootOnNotes() {
    if (isDestroyed()) return;
    if (isList(animationNotes) && animationNotes.arr().length() > 0) {
        auto& notes = animationNotes.arr().items;
        const Dynamic first = notes.front();
        const Dynamic time = isList(first) ? first.arr().get(0) : Dynamic();
        if (Conductor::songPosition > time.toFloat()) {
            // A second element of 3 gives shoot3 or shoot4, while 2 gives shoot1 or shoot2, as the
            // random number decides.
            int32_t shot = isList(first) && first.arr().get(1).toInt() > 2 ? 3 : 1;
            shot += lumen::LumG::random->int_(0, 1);
            playAnim("shoot" + std::to_string(shot), true);
            notes.erase(notes.begin());
        }
    }
    // A finished shot is replayed from near its end, so the figure keeps moving between notes:
    // with 10 frames it restarts at index 7.
    if (lumen::LumAnimation* cur = animation->get_curAnim(); cur && cur->finished)
        playAnim(cur->name.value_or(""), false, false, cur->get_numFrames() - 3);
}

void Character::update(double elapsed) {
    if (isDestroyed()) return;
    if (!debugMode && animation->get_curAnim()) {
        if (heyTimer > 0) {
            // The timer follows the song's speed: at a rate of 2, a timer of 0.6 runs out after
            // 0.3 seconds.
            heyTimer -= elapsed * playbackRate();
            if (heyTimer <= 0) {
                const std::string name = currentAnimName();
                // Only a "hey" marked special or a "cheer" is ended; if another animation has
                // taken over meanwhile, just the timer is reset.
                if ((specialAnim && name == "hey") || name == "cheer") {
                    specialAnim = false;
                    dance();
                }
                heyTimer = 0;
            }
        } else if (specialAnim && currentAnimFinished()) {
            // Reached only while heyTimer is not running, so a "hey" that finishes early is not
            // cut off before its time.
            specialAnim = false;
            dance();
        }

        if (curCharacter == "pico-speaker") shootOnNotes();

        if (!isPlayer) {
            if (startsWith(currentAnimName(), "sing")) holdTimer += elapsed;
            // With a pitch of 1, a stepCrochet of 150 and a singDuration of 4, the limit is 0.66
            // seconds; a pitch of 2 halves it to 0.33. The timer is cleared afterwards so that the
            // next note starts from zero.
            if (holdTimer >= 0.0011 / musicPitch() * Conductor::stepCrochet * singDuration) {
                dance();
                holdTimer = 0;
            }
        }

        // Asked afresh, because the steps above may have started another animation. A finished
        // "idle" goes on to "idle-loop" if that exists.
        if (currentAnimFinished()) {
            // Building the name in a member lets its buffer be reused from one update to the next.
            loopName_.assign(currentAnimName()).append("-loop");
            if (animation->getByName(loopName_)) playAnim(std::string(loopName_));
        }
    }
    // The base update comes last, so it works with the animation chosen above.
    LumSprite::update(elapsed);
}

// The strings are the names reflection uses, separate from the C++ ones: renaming a member leaves
// its reflected name unchanged until the string is edited too.
RT_REFLECT(Character, "Character", lumen::LumSprite) {
    using C = Character;
    using runtime::arg;
    b.constructor<double, double, std::string, bool>(arg("x", 0.0), arg("y", 0.0), arg("character", std::string("bf")),
                                                     arg("isPlayer", false))
        .staticField("DEFAULT_CHARACTER", &C::DEFAULT_CHARACTER)
        .field("animOffsets", &C::animOffsets, runtime::holding(runtime::Kind::StringMap))  // read as a map each play
        .field("debugMode", &C::debugMode)
        .field("isPlayer", &C::isPlayer)
        .field("curCharacter", &C::curCharacter)
        .field("colorTween", &C::colorTween)
        .field("holdTimer", &C::holdTimer)
        .field("heyTimer", &C::heyTimer)
        .field("specialAnim", &C::specialAnim)
        .field("animationNotes", &C::animationNotes)
        .field("stunned", &C::stunned)
        .field("singDuration", &C::singDuration)
        .field("idleSuffix", &C::idleSuffix)
        .field("danceIdle", &C::danceIdle)
        .field("skipDance", &C::skipDance)
        .field("healthIcon", &C::healthIcon)
        .field("animationsArray", &C::animationsArray)
        .field("positionArray", &C::positionArray)
        .field("cameraPosition", &C::cameraPosition)
        .field("hasMissAnimations", &C::hasMissAnimations)
        .field("imageFile", &C::imageFile)
        .field("jsonScale", &C::jsonScale)
        .field("noAntialiasing", &C::noAntialiasing)
        .field("originalFlipX", &C::originalFlipX)
        .field("healthColorArray", &C::healthColorArray)
        .field("danced", &C::danced)
        .field("danceEveryNumBeats", &C::danceEveryNumBeats)
        .field("settingCharacterUp", &C::settingCharacterUp)
        .method("playAnim", &C::playAnim, arg("AnimName"), arg("Force", false), arg("Reversed", false), arg("Frame", 0))
        .method("dance", &C::dance)
        .method("recalculateDanceIdle", &C::recalculateDanceIdle)
        .method("addOffset", &C::addOffset, arg("name"), arg("x", 0.0), arg("y", 0.0))
        .method("quickAnimAdd", &C::quickAnimAdd, arg("name"), arg("anim"))
        .method("loadMappedAnims", &C::loadMappedAnims)
        .method("update", &C::update, arg("elapsed"))
        .staticMethod("sortAnims", &C::sortAnims, arg("Obj1"), arg("Obj2"));
}
