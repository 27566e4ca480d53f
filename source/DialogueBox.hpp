#pragma once
// The pixel-art dialogue box of the school songs ("senpai", "roses", "thorns"): a box that
// opens with an animation over a fading backdrop, a portrait for each of the two speakers and
// a typed line with a drop shadow, fed by the lines of a text dialogue file (":dad:Hello").
// For any other song it holds only the backdrop and the lines.
//
// An empty list of lines closes the box as soon as it has opened (finishThing still comes).

#include <string>
#include <vector>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {
class LumText;
class LumTypeText;
}  // namespace lumen

class DialogueBox : public lumen::LumTypedSpriteGroup {
    RT_CLASS(DialogueBox)
public:
    DialogueBox(bool talkingRight = true, const runtime::Dynamic& dialogueList = runtime::Dynamic());
    ~DialogueBox() override;

    runtime::Ref<lumen::LumSprite> box;
    std::string curCharacter;
    runtime::Dynamic dialogueList;  // list of strings; the first is the current line
    runtime::Ref<lumen::LumTypeText> swagDialogue;
    runtime::Ref<lumen::LumText> dropText;
    runtime::Ref<lumen::LumSprite> portraitLeft;
    runtime::Ref<lumen::LumSprite> portraitRight;
    runtime::Ref<lumen::LumSprite> handSelect;
    runtime::Ref<lumen::LumSprite> bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    bool isEnding = false;

    runtime::Dynamic finishThing;
    runtime::Dynamic nextDialogueThing;
    runtime::Dynamic skipDialogueThing;

    void startDialogue();
    void cleanDialog();
    void update(double elapsed) override;

private:
    std::string songKey_;
    void startClosing();
    int32_t lineCount() const;
};
