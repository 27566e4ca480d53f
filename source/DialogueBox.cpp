/*
 * Builds and runs the pixel-art dialogue of three school songs, chosen by the lower-cased song
 * name in PlayState::SONG. The constructor makes the sprites, and update then drives the box from
 * frame to frame through flags: the opening animation ends (dialogueOpened), the first line starts
 * (dialogueStarted), the line is typed out (dialogueEnded), and the last accept press begins the
 * closing (isEnding). The current line is the first item of dialogueList, and moving on erases it.
 * Closing runs on two timers that fade the sprites, call finishThing and kill the group. For other
 * songs swagDialogue stays null, which the other methods take as the sign that there is nothing to
 * type.
 */
#include "source/DialogueBox.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/addons/text/LumTypeText.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/Controls.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Text made only of whitespace gives an empty string; the early return is needed because substr
// throws when its start is npos.
std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

Ref<lumen::LumSprite> sprite(double x, double y) { return runtime::make<lumen::LumSprite>(x, y); }

// Scales from the current width, so the frames or graphic must be set before the call. The hitbox
// is refreshed here because the constructor centres the box and the left portrait by their width
// afterwards.
void pixelSize(lumen::LumSprite& s) {
    s.setGraphicSize(int32_t(s.width * PlayState::daPixelZoom * 0.9));
    s.updateHitbox();
}

// Does nothing when there is no sound front end, so callers need no check of their own.
void playSound(const std::string& key, double volume) {
    if (lumen::LumG::sound) lumen::LumG::sound->play(Dynamic(Paths::sound(key)), volume);
}

// A missing sprite, controller, animation or name gives an empty string, so the result can be
// compared directly with an animation name.
std::string animName(const lumen::LumSprite* s) {
    const lumen::LumAnimation* a = s && s->animation ? s->animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : std::string();
}

}  // namespace

// Anything that is not a list leaves dialogueList as the empty array set here, so lineCount and
// cleanDialog can call arr() on it. The backdrop is made for any song; the portraits, hand and
// text are made only for a known one.
DialogueBox::DialogueBox(bool, const Dynamic& lines) : LumTypedSpriteGroup(0, 0), dialogueList(Dynamic::array()) {
    const Dynamic song = PlayState::SONG.isRecord() ? PlayState::SONG.rec().get("song") : Dynamic();
    // Lower-casing lets "Senpai" match "senpai". A chart with no song name gives an empty key,
    // which counts as an unknown song.
    songKey_ = runtime::utf::toLower(song.isNull() ? std::string() : song.toString());

    if (lumen::LumG::sound && (songKey_ == "senpai" || songKey_ == "thorns")) {
        // The music starts at volume 0 and rises to 0.8 over one second. Only these two songs
        // start music here, and startClosing fades it out for the same two.
        lumen::LumG::sound->playMusic(Dynamic(Paths::music(songKey_ == "senpai" ? "Lunchbox" : "LunchboxScary")), 0);
        if (lumen::LumG::sound->music) lumen::LumG::sound->music->fadeIn(1, 0, 0.8);
    }

    // Starts off screen and is made larger than it so that no edge shows. With a screen of 1280 by
    // 720, for example, the graphic is 1664 by 936 and reaches from -200 to 1464 across and to 736
    // down.
    bgFade = sprite(-200, -200);
    bgFade->makeGraphic(int32_t(lumen::LumG::width * 1.3), int32_t(lumen::LumG::height * 1.3), int32_t(0xFFB3DFD8));
    bgFade->scrollFactor.set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade);
    // The timer callback holds its own reference to the sprite, not to the dialogue box, so the
    // sprite stays valid for all five ticks. The alpha goes 0.14, 0.28, 0.42, 0.56, 0.7, the last
    // after about 4.15 seconds.
    Ref<lumen::LumSprite> fade = bgFade;
    runtime::make<lumen::LumTimer>()->start(
        0.83, [fade](lumen::LumTimer*) { fade->set_alpha(std::min(fade->alpha + 0.14, 0.7)); }, 5);

    box = sprite(-20, 45);
    // Cleared for a song without a box. The constructor then returns early, with the box sprite
    // made but not added and swagDialogue still null.
    bool known = true;
    if (songKey_ == "senpai") {
        box->set_frames(Paths::getSparrowAtlas("weeb/pixelUI/dialogueBox-pixel").get());
        box->animation->addByPrefix("normalOpen", "Text Box Appear", 24, false);
        box->animation->addByIndices("normal", "Text Box Appear instance 1", {4}, "", 24);
    } else if (songKey_ == "roses") {
        playSound("ANGRY_TEXT_BOX", 1);
        box->set_frames(Paths::getSparrowAtlas("weeb/pixelUI/dialogueBox-senpaiMad").get());
        box->animation->addByPrefix("normalOpen", "SENPAI ANGRY IMPACT SPEECH", 24, false);
        box->animation->addByIndices("normal", "SENPAI ANGRY IMPACT SPEECH instance 1", {4}, "", 24);
    } else if (songKey_ == "thorns") {
        box->set_frames(Paths::getSparrowAtlas("weeb/pixelUI/dialogueBox-evil").get());
        box->animation->addByPrefix("normalOpen", "Spirit Textbox spawn", 24, false);
        box->animation->addByIndices("normal", "Spirit Textbox spawn instance 1", {11}, "", 24);
        auto face = sprite(320, 170);
        if (Ref<lumen::LumGraphic> g = Paths::image("weeb/spiritFaceForward")) face->loadGraphic(Dynamic(g));
        face->setGraphicSize(int32_t(face->width * 6));
        add(face);
    } else {
        known = false;
    }

    // The play screen hands over a list of strings; anything else is no lines.
    if (lines.isArray() || lines.isList()) dialogueList = lines;
    else if (!lines.isNull()) RT_TRACE("Dialogue lines are not a list; the dialogue has no lines");
    // Comes after dialogueList is set, so a script can still read the lines of a song without a
    // box.
    if (!known) return;

    portraitLeft = sprite(-20, 40);
    portraitLeft->set_frames(Paths::getSparrowAtlas("weeb/senpaiPortrait").get());
    portraitLeft->animation->addByPrefix("enter", "Senpai Portrait Enter", 24, false);
    pixelSize(*portraitLeft);
    portraitLeft->scrollFactor.set(0, 0);
    add(portraitLeft);
    // Both portraits start hidden, and startDialogue relies on it: it plays the "enter" animation
    // only when the speaker's portrait is not showing yet.
    portraitLeft->set_visible(false);

    portraitRight = sprite(0, 40);
    portraitRight->set_frames(Paths::getSparrowAtlas("weeb/bfPortrait").get());
    portraitRight->animation->addByPrefix("enter", "Boyfriend portrait enter", 24, false);
    pixelSize(*portraitRight);
    portraitRight->scrollFactor.set(0, 0);
    add(portraitRight);
    portraitRight->set_visible(false);

    // Without its sheet the box could never finish opening and the song would wait forever.
    if (!box->animation->getByName("normalOpen"))
        RT_TRACE("Dialogue box of \"" + songKey_ + "\" has no opening animation; its lines show without the box");
    box->animation->play(std::string("normalOpen"));
    pixelSize(*box);
    add(box);
    // Needs the scaled width, so it follows pixelSize. It replaces the x given at creation;
    // portraitRight is not centred and keeps x 0.
    box->set_x((lumen::LumG::width - box->width) / 2);
    portraitLeft->set_x((lumen::LumG::width - portraitLeft->width) / 2);

    handSelect = sprite(1042, 590);
    if (Ref<lumen::LumGraphic> g = Paths::image("weeb/pixelUI/hand_textbox")) handSelect->loadGraphic(Dynamic(g));
    pixelSize(*handSelect);
    handSelect->set_visible(false);
    add(handSelect);

    const int32_t fieldWidth = int32_t(lumen::LumG::width * 0.6);
    // The shadow sits two pixels right of and below the typed line (242, 502 against 240, 500),
    // with the same field width and size so that both wrap alike. Update copies the text into it.
    dropText = runtime::make<lumen::LumText>(242, 502, fieldWidth, std::string(), 32);
    dropText->set_font(Paths::font("pixel.otf"));
    dropText->set_color(int32_t(0xFFD89494));
    add(dropText);

    swagDialogue = runtime::make<lumen::LumTypeText>(240, 500, fieldWidth, std::string(), 32);
    swagDialogue->set_font(Paths::font("pixel.otf"));
    swagDialogue->set_color(int32_t(0xFF3F2021));
    // Stays empty when there is no sound front end or the sound does not load; the line is then
    // typed without that sound.
    std::vector<Ref<lumen::LumSound>> sounds;
    if (lumen::LumG::sound)
        if (lumen::LumSound* s = lumen::LumG::sound->load(Dynamic(Paths::sound("pixelText")), 0.6)) sounds.emplace_back(s);
    swagDialogue->sounds = sounds;
    add(swagDialogue);
}

DialogueBox::~DialogueBox() = default;

int32_t DialogueBox::lineCount() const { return dialogueList.arr().length(); }

// Splits a line such as ":dad:Hello" at its colons into "", "dad" and "Hello", and takes the
// second piece as the speaker. The text is cut from the line itself, not from the pieces, so later
// colons survive: ":bf:Time: 5" gives "Time: 5". The result overwrites the first item, so each
// line should pass through here once, while it still has its prefix.
void DialogueBox::cleanDialog() {
    if (lineCount() == 0) return;
    auto& items = dialogueList.arr().items;
    const std::string line = items[0].toString();
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = line.find(':', from)) != std::string::npos; from = at + 1) pieces.push_back(line.substr(from, at - from));
    pieces.push_back(line.substr(from));
    curCharacter = pieces.size() > 1 ? pieces[1] : std::string();
    // The speaker's name plus its two colons: for "dad" that is 5, and "Hello" starts at index 5
    // of ":dad:Hello". A line that ends there, such as ":dad:", becomes empty text.
    const size_t cut = curCharacter.size() + 2;
    items[0] = Dynamic(trimmed(cut < line.size() ? line.substr(cut) : std::string()));
}

// Shows the first item of the list, so the caller must have erased the previous line already.
// cleanDialog comes first, because it sets curCharacter for the portraits below and strips the
// prefix from the text to type.
void DialogueBox::startDialogue() {
    if (!swagDialogue) return;  // a song without a box has no lines to show
    cleanDialog();
    swagDialogue->resetText(lineCount() > 0 ? dialogueList.arr().get(0).toString() : std::string());
    swagDialogue->start(0.04, true, false, std::vector<int32_t>{}, [this]() {
        handSelect->set_visible(true);
        // Means that the current line is fully typed, not that the whole dialogue is over; it is
        // reset for every line. Update reads it to choose between skipping the typing and moving
        // on.
        dialogueEnded = true;
    });
    handSelect->set_visible(false);
    dialogueEnded = false;
    // A portrait that is already showing is left alone, so two lines in a row by one speaker do
    // not replay its entrance. A speaker other than "dad" or "bf" changes neither portrait.
    if (curCharacter == "dad") {
        portraitRight->set_visible(false);
        if (!portraitLeft->visible) {
            // In "roses" and "thorns" the left portrait stays hidden, which update also enforces
            // in every frame.
            if (songKey_ == "senpai") portraitLeft->set_visible(true);
            portraitLeft->animation->play(std::string("enter"));
        }
    } else if (curCharacter == "bf") {
        portraitLeft->set_visible(false);
        if (!portraitRight->visible) {
            portraitRight->set_visible(true);
            portraitRight->animation->play(std::string("enter"));
        }
    }
    if (nextDialogueThing.isFunction()) runtime::callFunction(nextDialogueThing, {});
}

// Update calls this once, guarded by isEnding or dialogueStarted. A second call would start a
// second pair of timers and so call finishThing twice.
void DialogueBox::startClosing() {
    isEnding = true;
    playSound("clickText", 0.8);
    if ((songKey_ == "senpai" || songKey_ == "thorns") && lumen::LumG::sound && lumen::LumG::sound->music)
        lumen::LumG::sound->music->fadeOut(1.5, 0.0);
    // Both callbacks hold this reference, so the group outlives the timers even if its owner lets
    // go of it in the meantime.
    Ref<DialogueBox> self(this);
    runtime::make<lumen::LumTimer>()->start(
        0.2,
        [self, this](lumen::LumTimer*) {
            // Five ticks of 0.2 seconds take a full alpha of 1 down to 0 and the backdrop from 0.7
            // to 0 (5 times 0.14), all within one second. The second timer ends the dialogue half
            // a second later.
            box->set_alpha(box->alpha - 0.2);
            bgFade->set_alpha(bgFade->alpha - 0.14);
            if (portraitLeft) portraitLeft->set_visible(false);
            if (portraitRight) portraitRight->set_visible(false);
            if (swagDialogue) swagDialogue->set_alpha(swagDialogue->alpha - 0.2);
            if (handSelect) handSelect->set_alpha(handSelect->alpha - 0.2);
            if (dropText && swagDialogue) dropText->set_alpha(swagDialogue->alpha);
        },
        5);
    runtime::make<lumen::LumTimer>()->start(1.5, [self](lumen::LumTimer*) {
        // Called before kill, so the callback still finds the group alive.
        if (self->finishThing.isFunction()) runtime::callFunction(self->finishThing, {});
        self->kill();
    });
}

void DialogueBox::update(double elapsed) {
    if (!swagDialogue) {  // a song without a box: only the backdrop
        LumTypedSpriteGroup::update(elapsed);
        return;
    }
    // Runs after any startDialogue of the previous frame, so it has the last word on the portrait
    // and the colours.
    if (songKey_ == "roses") portraitLeft->set_visible(false);
    if (songKey_ == "thorns") {
        portraitLeft->set_visible(false);
        swagDialogue->set_color(int32_t(0xFFFFFFFF));
        dropText->set_color(int32_t(0xFF000000));
    }
    dropText->set_text(swagDialogue->text);

    if (const lumen::LumAnimation* a = box->animation->get_curAnim(); a && animName(box.get()) == "normalOpen" && a->finished) {
        // Leaving "normalOpen" also keeps this branch from being taken again in later frames.
        box->animation->play(std::string("normal"));
        dialogueOpened = true;
    } else if (!dialogueOpened && !box->animation->getByName("normalOpen")) {
        // Without an opening animation there is nothing to wait for, so the box counts as open in
        // its first frame.
        dialogueOpened = true;
    }
    if (dialogueOpened && !dialogueStarted) {
        if (lineCount() > 0) {
            startDialogue();
        } else {
            RT_TRACE("Dialogue box has no lines; it closes");
            // Set so that an accept press goes to the branch for a finished line, where isEnding
            // stops a second closing, and not to the one that skips typing.
            dialogueEnded = true;
            startClosing();
        }
        // Set on both paths, so that neither the first line nor the closing starts again in the
        // next frame.
        dialogueStarted = true;
    }

    Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    if (controls && controls->get_ACCEPT()) {
        if (dialogueEnded) {
            // The last line is not erased, so one item left means that it is the one on show. With
            // three lines, two presses on finished lines bring up the second and third, and
            // another press closes the box.
            if (lineCount() <= 1) {
                if (!isEnding) startClosing();
            } else {
                // The erase must come before startDialogue, which reads the new first item.
                dialogueList.arr().items.erase(dialogueList.arr().items.begin());
                startDialogue();
                playSound("clickText", 0.8);
            }
        } else if (dialogueStarted) {
            playSound("clickText", 0.8);
            swagDialogue->skip();
            if (skipDialogueThing.isFunction()) runtime::callFunction(skipDialogueThing, {});
        }
    }
    LumTypedSpriteGroup::update(elapsed);
}

// The strings are the names by which scripts reach the members. startClosing is not registered, so
// scripts have no direct way to call it.
RT_REFLECT(DialogueBox, "DialogueBox", lumen::LumTypedSpriteGroup) {
    using B = DialogueBox;
    using runtime::arg;
    b.constructor<bool, Dynamic>(arg("talkingRight", true), arg("dialogueList", Dynamic()))
        .field("box", &B::box)
        .field("curCharacter", &B::curCharacter)
        .field("dialogueList", &B::dialogueList)
        .field("swagDialogue", &B::swagDialogue)
        .field("dropText", &B::dropText)
        .field("portraitLeft", &B::portraitLeft)
        .field("portraitRight", &B::portraitRight)
        .field("handSelect", &B::handSelect)
        .field("bgFade", &B::bgFade)
        .field("dialogueOpened", &B::dialogueOpened)
        .field("dialogueStarted", &B::dialogueStarted)
        .field("dialogueEnded", &B::dialogueEnded)
        .field("isEnding", &B::isEnding)
        .field("finishThing", &B::finishThing)
        .field("nextDialogueThing", &B::nextDialogueThing)
        .field("skipDialogueThing", &B::skipDialogueThing)
        .method("startDialogue", &B::startDialogue)
        .method("cleanDialog", &B::cleanDialog)
        .method("update", &B::update, arg("elapsed"));
}
