/*
 * Plays a dialogue read from a JSON record: portraits slide in and out beside a speech bubble
 * while an animated text types each line. The constructor removes items that are not records,
 * makes one character per distinct portrait and shows the first line, after which update handles
 * the accept key, the animations and the movement. currentText is the index of the next line, and
 * lastCharacter is the index in arrayCharacters of the one speaking. After the last line
 * startClosing sets dialogueEnded, and update switches to its closing half. Once both box and
 * backdrop are gone, finish calls finishThing and kills the group.
 */
#include "source/DialogueBoxVireo.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Assets.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ContentFile.hpp"
#include "source/Controls.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/Paths.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TypedAlphabet.hpp"

using runtime::Dynamic;
using runtime::Ref;

// These positions are static, so a script that changes them affects the boxes built afterwards;
// DEFAULT_TEXT_Y and LONG_TEXT_ADD are also read again for each line.
double DialogueBoxVireo::LEFT_CHAR_X = -60;
double DialogueBoxVireo::RIGHT_CHAR_X = -100;
double DialogueBoxVireo::DEFAULT_CHAR_Y = 60;
int32_t DialogueBoxVireo::DEFAULT_TEXT_X = 175;
int32_t DialogueBoxVireo::DEFAULT_TEXT_Y = 432;
int32_t DialogueBoxVireo::LONG_TEXT_ADD = 24;

namespace {

bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }
// A value that is not a record gives null, so lookups need no type check first.
Dynamic field(const Dynamic& rec, const char* name) { return rec.isRecord() ? rec.rec().get(name) : Dynamic(); }
std::string textOf(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A string shorter than the prefix compares as unequal, so no length check is needed.
bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

std::string animName(const lumen::LumSprite* s) {
    const lumen::LumAnimation* a = s && s->animation ? s->animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : std::string();
}
// False when there is no animation at all. Update relies on this: after a true result it uses
// get_curAnim() without a null check.
bool animFinished(const lumen::LumSprite* s) {
    const lumen::LumAnimation* a = s && s->animation ? s->animation->get_curAnim() : nullptr;
    return a && a->finished;
}

// The line list of a dialogue record, null when there is none.
Dynamic linesOf(const Dynamic& dialogue) {
    const Dynamic lines = field(dialogue, "dialogue");
    return isList(lines) ? lines : Dynamic();
}

}  // namespace

// A file found through contentfile wins over an asset of the same path. When neither exists it
// throws, so a caller must be ready for the exception; it does not return null.
Dynamic DialogueBoxVireo::parseDialogue(const std::string& path) {
    std::string text;
    if (contentfile::exists(path)) {
        text = runtime::readWholeFile(path);
    } else if (std::optional<std::string> asset = platform::Assets::getText(path)) {
        text = *asset;
    } else {
        throw runtime::Exception("Dialogue file " + path + " not found");
    }
    return runtime::parseJson(text, path);
}

// The music starts silent and reaches full volume in two seconds. Without a song name, whatever is
// playing is left as it is.
DialogueBoxVireo::DialogueBoxVireo(const Dynamic& list, const std::optional<std::string>& song)
    : LumTypedSpriteGroup(0, 0), dialogueList(list) {
    if (song && !song->empty() && lumen::LumG::sound) {
        lumen::LumG::sound->playMusic(Dynamic(Paths::music(*song)), 0);
        if (lumen::LumG::sound->music) lumen::LumG::sound->music->fadeIn(2, 0, 1);
    }

    bgFade = runtime::make<lumen::LumSprite>(-500, -500);
    bgFade->makeGraphic(lumen::LumG::width * 2, lumen::LumG::height * 2, int32_t(0xFFFFFFFF));
    bgFade->scrollFactor.set(0, 0);
    bgFade->set_visible(true);
    bgFade->set_alpha(0);
    add(bgFade);

    // Keep only line records, so every later step can rely on them.
    if (Dynamic lines = linesOf(dialogueList); lines.isNull()) {
        RT_TRACE("Dialogue has no \"dialogue\" list of lines; the dialogue ends");
    } else {
        auto& items = lines.arr().items;
        // The index moves on only past a record that is kept, because an erase brings the next
        // item to the same index. With a record, a number and a record, the number goes at index 1
        // and the second record is then checked at index 1 too.
        for (size_t i = 0; i < items.size();) {
            if (items[i].isRecord()) {
                ++i;
                continue;
            }
            RT_TRACE("Dialogue line " + std::to_string(i) + " is not a line record; skipped");
            items.erase(items.begin() + long(i));
        }
        if (items.empty()) RT_TRACE("Dialogue has no lines; the dialogue ends");
    }
    // Must follow the filtering and come before the first line starts, since startNextDialog looks
    // the speaker up among these characters.
    spawnCharacters();

    box = runtime::make<lumen::LumSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas("speech_bubble").get());
    box->scrollFactor.set(0, 0);
    box->set_antialiasing(ClientPrefs::globalAntialiasing);
    static const char* const anims[][2] = {{"normal", "speech bubble normal"},
                                           {"normalOpen", "Speech Bubble Normal Open"},
                                           {"angry", "AHH speech bubble"},
                                           {"angryOpen", "speech bubble loud open"},
                                           {"center-normal", "speech bubble middle"},
                                           {"center-normalOpen", "Speech Bubble Middle Open"},
                                           {"center-angry", "AHH Speech Bubble middle"},
                                           {"center-angryOpen", "speech bubble Middle loud open"}};
    // Names with "Open" play once and the rest loop. Update waits for an opening animation to
    // finish before it switches to the loop, so a looping one would hold the box there. The
    // "center-" set serves speakers who stand in the middle.
    for (const auto& a : anims) {
        const std::string name = a[0];
        box->animation->addByPrefix(name, a[1], 24, name.find("Open") == std::string::npos);
    }
    box->animation->play(std::string("normal"), true);
    // Hidden until startNextDialog shows it, so a dialogue without lines never shows the box.
    box->set_visible(false);
    box->setGraphicSize(int32_t(box->width * 0.9));
    box->updateHitbox();
    add(box);

    daText = runtime::make<TypedAlphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, "");
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    add(daText);

    // The first line starts inside the constructor, before the owner can assign nextDialogueThing;
    // that callback therefore serves the lines after it.
    if (lineCount() > 0) startNextDialog();
    else dialogueEnded = true;  // closes on the first frames: nothing to show
}

DialogueBoxVireo::~DialogueBoxVireo() = default;

// Looks the list up afresh each time, so it follows a script's changes to dialogueList. A missing
// list counts as zero lines.
int32_t DialogueBoxVireo::lineCount() const {
    const Dynamic lines = linesOf(dialogueList);
    return lines.isNull() ? 0 : lines.arr().length();
}

// Makes one character for each distinct portrait, in order of first appearance, and each starts
// out of place and nearly invisible. The index in arrayCharacters is what startNextDialog stores
// as the speaker. A line without a portrait counts under the empty name.
void DialogueBoxVireo::spawnCharacters() {
    std::vector<std::string> names;
    std::set<std::string> seen;
    if (Dynamic lines = linesOf(dialogueList); !lines.isNull())
        for (const Dynamic& line : lines.arr().items) {
            if (!line.isRecord()) continue;
            const std::string name = textOf(field(line, "portrait"));
            if (seen.insert(name).second) names.push_back(name);
        }
    for (const std::string& name : names) {
        // Starts as a left character, shifted by offsetPos. With an offsetPos of -600, for
        // example, it waits at -660 and slides to LEFT_CHAR_X, -60. The "center" and "right" cases
        // below replace this.
        auto c = runtime::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
        double restX = LEFT_CHAR_X, restY = DEFAULT_CHAR_Y;
        c->sizeAsInBox();
        c->scrollFactor.set(0, 0);
        // The same value is the floor to which update fades a character who is not speaking.
        c->set_alpha(0.00001);
        add(c);
        const std::string pos = c->dialoguePos();
        if (pos == "center") {
            c->set_x(DialogueCharacter::sideX(pos, c->width));
            restY = c->y;
            // A centre character comes up from below the screen, so its rest position is a y; the
            // others move along x.
            c->set_y(lumen::LumG::height + 50);
        } else if (pos == "right") {
            restX = DialogueCharacter::sideX(pos, c->width);
            // Subtracting offsetPos mirrors the left side: with -600 the character waits 600 to
            // the right of its rest position.
            c->set_x(restX - offsetPos);
        }
        const double px = c->filePosition(0), py = c->filePosition(1);
        restX += px;
        restY += py;
        // The offset from the character's file is added to both the start and the rest position,
        // so the length of the slide stays the same.
        c->set_x(c->x + px);
        c->set_y(c->y + py);
        // Holds the rest position on the one axis the character moves along: y for "center", x
        // otherwise. Update clamps against it on that axis.
        c->startingPos = pos == "center" ? restY : restX;
        arrayCharacters.push_back(c);
    }
}

void DialogueBoxVireo::startNextDialog() {
    // Scripts may call this past the last line (or with none); there is nothing to show then.
    if (currentText < 0 || currentText >= lineCount()) return;
    Dynamic line = linesOf(dialogueList).arr().get(currentText);
    auto& rec = line.rec();
    // Defaults are filled in before anything reads the record: a blank for empty text, the
    // "normal" box and a speed of 0.05.
    if (textOf(rec.get("text")).empty()) rec.set("text", Dynamic(" "));
    if (rec.get("boxState").isNull()) rec.set("boxState", Dynamic("normal"));
    if (!rec.get("speed").isNumber()) rec.set("speed", Dynamic(0.05));

    // A boxState counts only when textBoxTypes lists it. With the types "normal" and "angry", a
    // line asking for "shout" gets "normal", the first in the list.
    std::string type = textBoxTypes.empty() ? std::string("normal") : textBoxTypes.front();
    const std::string state = textOf(rec.get("boxState"));
    if (std::find(textBoxTypes.begin(), textBoxTypes.end(), state) != textBoxTypes.end()) type = state;

    box->set_visible(true);
    // A portrait that matches no character falls back to the first one. With no characters at all,
    // who is null and the line shows without a speaker.
    int32_t speaker = 0;
    const std::string portrait = textOf(rec.get("portrait"));
    for (size_t i = 0; i < arrayCharacters.size(); ++i)
        if (arrayCharacters[i]->curCharacter == portrait) {
            speaker = int32_t(i);
            break;
        }
    DialogueCharacter* who = size_t(speaker) < arrayCharacters.size() ? arrayCharacters[size_t(speaker)].get() : nullptr;
    const std::string where = who ? who->dialoguePos() : std::string();
    // The animation name is built from parts: "center-", "angry" and "Open" give
    // "center-angryOpen".
    const std::string prefix = where == "center" ? "center-" : "";

    // A new speaker replays the opening and may turn the box to the other side. The same speaker
    // with another box type goes straight to that loop, and with the same type the running
    // animation is left alone.
    if (speaker != lastCharacter) {
        box->animation->play(prefix + type + "Open", true);
        updateBoxOffsets(box.get());
        box->set_flipX(where == "left");
    } else if (type != lastBoxType) {
        box->animation->play(prefix + type, true);
        updateBoxOffsets(box.get());
    }
    lastCharacter = speaker;
    lastBoxType = type;

    daText->set_text(textOf(rec.get("text")));
    const std::string sound = textOf(rec.get("sound"));
    // The sound is a name, so one made only of whitespace is taken as missing.
    daText->sound = blank(sound) ? std::string("dialogue") : sound;
    // Put back first, because the previous line may have moved the text up. The row count is read
    // after set_text, so it belongs to the new line; more than two rows lift the text from 432 to
    // 408.
    daText->set_y(DEFAULT_TEXT_Y);
    if (daText->rows > 2) daText->set_y(DEFAULT_TEXT_Y - LONG_TEXT_ADD);

    if (who) {
        const Dynamic expression = rec.get("expression");
        who->playAnim(expression.isString() ? std::optional<std::string>(expression.toString()) : std::nullopt,
                      daText->finishedText);
        // Fetched after playAnim, which may have changed the current animation; the frame rate has
        // to go to the one now playing.
        if (lumen::LumAnimation* a = who->animation->get_curAnim()) {
            a->set_frameRate(portraitFrameRate(rec.get("speed").asFloat()));
        }
    }
    // From here on currentText points past the line on show, which is why update closes once it
    // reaches lineCount. It is raised before the callback, so a script reading it there sees the
    // index of the next line.
    ++currentText;
    if (nextDialogueThing.isFunction()) runtime::callFunction(nextDialogueThing, {});
}

// Looks only at whether the list has items, not at what they are; dropping those that are not
// records is the constructor's work.
bool DialogueBoxVireo::hasLines(const Dynamic& dialogue) {
    const Dynamic lines = linesOf(dialogue);
    return !lines.isNull() && !lines.arr().items.empty();
}

// Slower text gives a slower mouth. A speed of 0.05 gives 24 frames a second and 0.1 gives 19.2;
// 0.2 would give 9.6 and is raised to 12. Without the clamp, a large speed would make the rate
// negative.
double DialogueBoxVireo::portraitFrameRate(double speed) {
    return std::clamp(24 - ((speed - 0.05) / 5) * 480, 12.0, 48.0);
}

// The fixed offsets are set last and as absolute values, so they replace what the two calls before
// them leave, and repeated calls do not add up. It must run again after each change of animation,
// because the offset depends on the animation's name.
void DialogueBoxVireo::updateBoxOffsets(lumen::LumSprite* b) {
    if (!b) return;
    b->centerOffsets();
    b->updateHitbox();
    const std::string name = animName(b);
    if (startsWith(name, "angry")) b->offset.set(50, 65);
    else if (startsWith(name, "center-angry")) b->offset.set(50, 30);
    else b->offset.set(10, 0);
    // An unflipped box gets 10 more in y: "normal" ends at (10, 10), or (10, 0) when flipped.
    if (!b->flipX) b->offset.set(b->offset.x(), b->offset.y() + 10);
}

// Closes the box by playing its opening backwards. The name is taken before the loop, so the
// animation started there cannot match again as another type. If no type matches, the current
// animation is the one reversed.
void DialogueBoxVireo::startClosing() {
    dialogueEnded = true;
    const std::string name = animName(box.get());
    for (const std::string& type : textBoxTypes)
        for (const char* prefix : {"", "center-"}) {
            const std::string loop = prefix + type;
            if (name == loop || name == loop + "Open") box->animation->play(loop + "Open", true);
        }
    if (lumen::LumAnimation* a = box->animation->get_curAnim()) {
        // Frames count from 0, so an animation of 8 frames starts its way back at frame 7. Update
        // drops the box when it reaches frame 0.
        a->set_curFrame(a->get_numFrames() - 1);
        a->reverse();
    }
    // daText is null from here on. Setting dialogueEnded first keeps update out of the half that
    // reads it.
    if (daText) {
        daText->kill();
        remove(daText.get());
        daText->destroy();
        daText = nullptr;
    }
    updateBoxOffsets(box.get());
    // A dialogue may run with no music at all.
    if (lumen::LumG::sound && lumen::LumG::sound->music) lumen::LumG::sound->music->fadeOut(1, 0.0);
}

// Takes the field by reference, so setting it to null reaches the caller's member. Update tests
// box and bgFade for null to know when closing is complete. The sprite leaves the group before it
// is destroyed, so the group does not keep a destroyed member.
void DialogueBoxVireo::dropMember(Ref<lumen::LumSprite>& member) {
    member->kill();
    remove(member.get());
    member->destroy();
    member = nullptr;
}

void DialogueBoxVireo::finish() {
    for (auto& c : arrayCharacters) {
        c->kill();
        remove(c.get());
        c->destroy();
    }
    arrayCharacters.clear();
    // Set before the callback, and makes update return at once from then on. Without it, an update
    // after this one would find box and bgFade null and call finishThing again.
    finished_ = true;
    // The owner must set it; a box without one still closes.
    if (finishThing.isFunction()) runtime::callFunction(finishThing, {});
    else RT_TRACE("Dialogue box closed without a finishThing");
    kill();
}

void DialogueBoxVireo::update(double elapsed) {
    // For one frame the members update but the accept key is not read and nothing moves on, so a
    // press in that frame cannot skip text.
    if (ignoreThisFrame) {
        ignoreThisFrame = false;
        LumTypedSpriteGroup::update(elapsed);
        return;
    }
    if (finished_) return;
    // Pixels to move in this frame, from a speed per second: 4000 at 0.016 seconds is 64. Clamping
    // against startingPos keeps a long frame from overshooting.
    const double s = scrollSpeed * elapsed;
    if (!dialogueEnded) {
        // Rises by 0.5 a second up to 0.5, so it takes one second whatever the frame rate.
        bgFade->set_alpha(std::min(bgFade->alpha + 0.5 * elapsed, 0.5));
        Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
        DialogueCharacter* who = lastCharacter >= 0 && size_t(lastCharacter) < arrayCharacters.size()
                                     ? arrayCharacters[size_t(lastCharacter)].get()
                                     : nullptr;
        if (controls && controls->get_ACCEPT()) {
            // The first press completes the text being typed and the next one moves on. The sound
            // below plays for either press, not only when the dialogue closes.
            if (daText->finishedText) {
                if (currentText >= lineCount()) startClosing();
                else startNextDialog();
            } else {
                daText->finishText();
                if (skipDialogueThing.isFunction()) runtime::callFunction(skipDialogueThing, {});
            }
            if (lumen::LumG::sound) lumen::LumG::sound->play(Dynamic(Paths::sound(closeSound)), closeVolume);
        } else if (daText->finishedText) {
            // With the text complete, an animation that counts as a loop is started again in its
            // finished form. While the text is still typing, the branch below restarts the current
            // one, so the character keeps talking.
            if (who && animFinished(who) && who->animationIsLoop()) who->playAnim(animName(who), true);
        } else if (who && animFinished(who)) {
            who->animation->get_curAnim()->restart();
        }

        // dialogueEnded is checked again because the press above may have just started the
        // closing; the reversed opening must not be swapped for the loop.
        if (!dialogueEnded && animFinished(box.get())) {
            const std::string name = animName(box.get());
            for (const std::string& type : textBoxTypes)
                for (const char* prefix : {"", "center-"}) {
                    const std::string loop = prefix + type;
                    // Both "normalOpen" and "normal" lead to "normal", so the box settles into its
                    // loop after opening.
                    if (name == loop || name == loop + "Open") box->animation->play(loop, true);
                }
            updateBoxOffsets(box.get());
        }

        // The speaker slides to its rest position while the others go back to where they wait, all
        // in the same frames. Alpha changes by 3 a second, so a full fade takes a third of a
        // second.
        if (lastCharacter != -1 && !arrayCharacters.empty()) {
            for (size_t i = 0; i < arrayCharacters.size(); ++i) {
                DialogueCharacter& c = *arrayCharacters[i];
                const std::string d = c.dialoguePos();
                if (int32_t(i) == lastCharacter) {
                    if (d == "left") c.set_x(std::min(c.x + s, c.startingPos));
                    else if (d == "center") c.set_y(std::max(c.y - s, c.startingPos));
                    else if (d == "right") c.set_x(std::max(c.x - s, c.startingPos));
                    c.set_alpha(std::min(c.alpha + 3 * elapsed, 1.0));
                } else {
                    if (d == "left") c.set_x(std::max(c.x - s, c.startingPos + offsetPos));
                    else if (d == "center") c.set_y(std::min(c.y + s, c.startingPos + lumen::LumG::height));
                    else if (d == "right") c.set_x(std::min(c.x + s, c.startingPos - offsetPos));
                    c.set_alpha(std::max(c.alpha - 3 * elapsed, 0.00001));
                }
            }
        }
    } else {
        if (box) {
            const lumen::LumAnimation* a = box->animation->get_curAnim();
            // A box without an animation is dropped at once; waiting for frame 0 would otherwise
            // never end and finishThing would not come.
            if (!a || a->curFrame <= 0) dropMember(box);
        }
        if (bgFade) {
            bgFade->set_alpha(bgFade->alpha - 0.5 * elapsed);
            if (bgFade->alpha <= 0) dropMember(bgFade);
        }
        // No clamp against a position is needed here, as finish destroys the characters. At 10 a
        // second they fade out within a tenth of a second.
        for (auto& c : arrayCharacters) {
            const std::string d = c->dialoguePos();
            if (d == "left") c->set_x(c->x - s);
            else if (d == "center") c->set_y(c->y + s);
            else if (d == "right") c->set_x(c->x + s);
            c->set_alpha(c->alpha - 10 * elapsed);
        }
        // Box and backdrop end at different times, and the later one decides. The return skips the
        // group's update, since finish has just killed the group.
        if (!box && !bgFade) {
            finish();
            return;
        }
    }
    LumTypedSpriteGroup::update(elapsed);
}

// Builds a new list on each read, so a script that adds to or removes from it leaves the real one
// unchanged; the characters in it are the live ones.
Dynamic DialogueBoxVireo::get_arrayCharacters() const {
    Dynamic list = Dynamic::array();
    for (const auto& c : arrayCharacters) list.arr().items.push_back(Dynamic(c));
    return list;
}

// Also a fresh list: a script has to assign a whole list to the property to change the types, not
// edit the one it read.
Dynamic DialogueBoxVireo::get_textBoxTypes() const {
    Dynamic list = Dynamic::array();
    for (const auto& t : textBoxTypes) list.arr().items.push_back(Dynamic(t));
    return list;
}

// A value that is not a list clears the types, and startNextDialog then falls back to "normal". It
// returns the value as given, not the converted strings.
Dynamic DialogueBoxVireo::set_textBoxTypes(const Dynamic& value) {
    textBoxTypes.clear();
    if (isList(value))
        for (const Dynamic& t : value.arr().items) textBoxTypes.push_back(textOf(t));
    return value;
}

// arrayCharacters is registered with a getter alone, so scripts cannot replace it, while
// textBoxTypes has a setter too. startClosing and finish are left out, so scripts cannot call them
// by name.
RT_REFLECT(DialogueBoxVireo, "DialogueBoxVireo", lumen::LumTypedSpriteGroup) {
    using B = DialogueBoxVireo;
    using runtime::arg;
    using runtime::opt;
    b.constructor<Dynamic, std::optional<std::string>>(arg("dialogueList"), opt("song"))
        .staticField("LEFT_CHAR_X", &B::LEFT_CHAR_X)
        .staticField("RIGHT_CHAR_X", &B::RIGHT_CHAR_X)
        .staticField("DEFAULT_CHAR_Y", &B::DEFAULT_CHAR_Y)
        .staticField("DEFAULT_TEXT_X", &B::DEFAULT_TEXT_X)
        .staticField("DEFAULT_TEXT_Y", &B::DEFAULT_TEXT_Y)
        .staticField("LONG_TEXT_ADD", &B::LONG_TEXT_ADD)
        .field("dialogue", &B::dialogue)
        .field("dialogueList", &B::dialogueList)
        .field("bgFade", &B::bgFade)
        .field("box", &B::box)
        .field("textToType", &B::textToType)
        .property("arrayCharacters", &B::get_arrayCharacters)
        .field("currentText", &B::currentText)
        .field("offsetPos", &B::offsetPos)
        .property("textBoxTypes", &B::get_textBoxTypes, &B::set_textBoxTypes)
        .field("curCharacter", &B::curCharacter)
        .field("dialogueStarted", &B::dialogueStarted)
        .field("dialogueEnded", &B::dialogueEnded)
        .field("scrollSpeed", &B::scrollSpeed)
        .field("daText", &B::daText)
        .field("ignoreThisFrame", &B::ignoreThisFrame)
        .field("closeSound", &B::closeSound)
        .field("closeVolume", &B::closeVolume)
        .field("lastCharacter", &B::lastCharacter)
        .field("lastBoxType", &B::lastBoxType)
        .field("finishThing", &B::finishThing)
        .field("nextDialogueThing", &B::nextDialogueThing)
        .field("skipDialogueThing", &B::skipDialogueThing)
        .method("spawnCharacters", &B::spawnCharacters)
        .method("startNextDialog", &B::startNextDialog)
        .method("update", &B::update, arg("elapsed"))
        .staticMethod("parseDialogue", &B::parseDialogue, arg("path"))
        .staticMethod("updateBoxOffsets", &B::updateBoxOffsets, arg("box"));
}
