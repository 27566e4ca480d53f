#pragma once
// The chart editor's question box: a rounded grey panel with a text and two buttons, opened as
// a sub-state before an action that throws work away. With goAnyway it accepts at once and
// shows nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/LumSubState.hpp"
#include "source/MusicBeatSubstate.hpp"

namespace lumen {
class LumButton;
class LumSprite;
}  // namespace lumen

class Prompt : public MusicBeatSubstate {
    RT_CLASS(Prompt)
public:
    using Action = lumen::LumSubState::Callback;

    Prompt(const std::string& promptText = "", int32_t defaultSelected = 0, Action okCallback = nullptr,
           Action cancelCallback = nullptr, bool acceptOnDefault = false,
           std::optional<std::string> option1 = std::nullopt, std::optional<std::string> option2 = std::nullopt);
    ~Prompt() override;

    int32_t selected = 0;
    Action okc;
    Action cancelc;
    std::string theText;
    bool goAnyway = false;
    runtime::Ref<lumen::LumSprite> panel;
    runtime::Ref<lumen::LumSprite> panelbg;
    runtime::Ref<lumen::LumButton> buttonAccept;
    runtime::Ref<lumen::LumButton> buttonNo;
    int32_t cornerSize = 10;

    void create() override;
    // A w x h bitmap of that colour with its four corners rounded off.
    void makeSelectorGraphic(lumen::LumSprite* panel, int32_t w, int32_t h, int32_t color);
    void drawCircleCornerOnSelector(lumen::LumSprite* panel, bool flipX, bool flipY, int32_t color);

private:
    void accept();
    void refuse();
};
