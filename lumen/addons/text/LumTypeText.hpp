#pragma once
// A text that types itself one character at a time and can erase itself the same way: a fixed
// prefix, a blinking cursor, typing sounds, a random spread of the delay, skip keys, an
// automatic erase after a wait, and callbacks when typing and erasing are complete.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/text/LumText.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class LumSound;

class LumTypeText : public LumText {
    RT_CLASS(LumTypeText)
public:
    using Callback = runtime::Callable<void()>;

    // Rebuilt by every update before it is compared with the shown text.
    static std::string helperString;

    LumTypeText(double x = 0, double y = 0, int32_t width = 0, const std::string& text = {}, int32_t size = 8,
                bool embeddedFont = true);
    ~LumTypeText() override;

    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1.0;
    bool paused = false;
    std::optional<std::vector<runtime::Ref<LumSound>>> sounds;
    bool useDefaultSound = false;
    bool finishSounds = false;
    std::vector<int32_t> skipKeys;
    Callback completeCallback;
    Callback eraseCallback;

    std::string _finalText;
    double _timer = 0;
    double _waitTimer = 0;
    int32_t _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    runtime::Ref<LumSound> _sound;

    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               std::optional<std::vector<int32_t>> skipKeys = std::nullopt, Callback callback = nullptr);
    void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               std::optional<std::vector<int32_t>> skipKeys = std::nullopt, Callback callback = nullptr);
    void resetText(const std::string& text);
    void setTypingVariation(double amount = 0.5, bool on = true);
    void skip();

    LumText* applyMarkup(const std::string& input,
                         const std::vector<runtime::Ref<LumTextFormatMarkerPair>>& rules) override;
    void update(double elapsed) override;

    void insertBreakLines();
    void loadDefaultSound();
    void onComplete();
    void onErased();

private:
    int32_t finalLength() const;
    void playStepSound();
    void stopSounds();
};

}  // namespace lumen
