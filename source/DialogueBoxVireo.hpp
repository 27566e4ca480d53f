#pragma once
// The portrait dialogue box: a white backdrop fades in, portraits slide in when they speak and
// out when they fall silent, a speech bubble opens by the speaker and each line is typed
// letter by letter. Accept completes the typing or moves on; after the last line everything
// slides and fades away and finishThing is called once.
//
// Dialogue files come from players and mods: a dialogue without a list of lines, or with no
// line record in it, is traced and the box closes at once (finishThing still comes, so the
// song goes on); elements that are not line records are traced and skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Dynamic.hpp"

class DialogueCharacter;
class TypedAlphabet;

class DialogueBoxVireo : public lumen::LumTypedSpriteGroup {
    RT_CLASS(DialogueBoxVireo)
public:
    static double LEFT_CHAR_X;
    static double RIGHT_CHAR_X;
    static double DEFAULT_CHAR_Y;
    static int32_t DEFAULT_TEXT_X;
    static int32_t DEFAULT_TEXT_Y;
    static int32_t LONG_TEXT_ADD;

    explicit DialogueBoxVireo(const runtime::Dynamic& dialogueList,
                              const std::optional<std::string>& song = std::nullopt);
    ~DialogueBoxVireo() override;

    runtime::Ref<TypedAlphabet> dialogue;  // kept for scripts
    runtime::Dynamic dialogueList;
    runtime::Ref<lumen::LumSprite> bgFade;
    runtime::Ref<lumen::LumSprite> box;
    std::string textToType;
    std::vector<runtime::Ref<DialogueCharacter>> arrayCharacters;
    int32_t currentText = 0;
    double offsetPos = -600;
    std::vector<std::string> textBoxTypes{"normal", "angry"};
    std::string curCharacter;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    int32_t scrollSpeed = 4000;
    runtime::Ref<TypedAlphabet> daText;
    bool ignoreThisFrame = true;
    std::string closeSound = "dialogueClose";
    double closeVolume = 1.0;
    int32_t lastCharacter = -1;
    std::string lastBoxType;

    // Callables without arguments, or null.
    runtime::Dynamic finishThing;
    runtime::Dynamic nextDialogueThing;
    runtime::Dynamic skipDialogueThing;

    // The file's JSON; a text that is not valid JSON throws the reader's error.
    static runtime::Dynamic parseDialogue(const std::string& path);
    static void updateBoxOffsets(lumen::LumSprite* box);
    // A dialogue record with a non-empty list of lines.
    static bool hasLines(const runtime::Dynamic& dialogue);
    // The speaking portrait's frame rate for a line's typing interval: 24 at 0.05 s, in 12..48.
    static double portraitFrameRate(double speed);

    void spawnCharacters();
    void startNextDialog();
    void update(double elapsed) override;

    // The two lists as scripts see them.
    runtime::Dynamic get_arrayCharacters() const;
    runtime::Dynamic get_textBoxTypes() const;
    runtime::Dynamic set_textBoxTypes(const runtime::Dynamic& value);

private:
    int32_t lineCount() const;
    void startClosing();
    void dropMember(runtime::Ref<lumen::LumSprite>& member);
    void finish();
    bool finished_ = false;
};
