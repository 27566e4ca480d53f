#pragma once
// The toolkit's editable text field: a text sprite the user types into while it has focus.
// Keys come from the stage's "keyDown" events and typed text from its "textInput" events
// (any script, input-method commits), both between frames. It keeps a caret, a selection
// (shift with the arrow, Home and End keys, or a mouse drag), scrolls long single-line text
// sideways so the caret stays in view, copies, cuts and pastes through the system clipboard,
// and can force case, filter, cap the length and mask the text. Every edit is reported to
// `callback` and to onChange as an action name.
//
// Text positions (caret, selection) are UTF-16 units, like every text index of the runtime;
// the caret never stops inside a surrogate pair.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Callable.hpp"

namespace platform {
class KeyboardEvent;
class TextEvent;
}  // namespace platform

namespace runtime {
template <class Char>
class BasicRegex;
}

namespace lumen {

class LumRect;
class LumTimer;

class LumInputText : public LumText, public IHasParams {
    RT_CLASS(LumInputText)
public:
    static constexpr int32_t NO_FILTER = 0;
    static constexpr int32_t ONLY_ALPHA = 1;
    static constexpr int32_t ONLY_NUMERIC = 2;
    static constexpr int32_t ONLY_ALPHANUMERIC = 3;
    static constexpr int32_t CUSTOM_FILTER = 4;
    static constexpr int32_t ALL_CASES = 0;
    static constexpr int32_t UPPER_CASE = 1;
    static constexpr int32_t LOWER_CASE = 2;
    static constexpr const char* BACKSPACE_ACTION = "backspace";
    static constexpr const char* DELETE_ACTION = "delete";
    static constexpr const char* ENTER_ACTION = "enter";
    static constexpr const char* INPUT_ACTION = "input";
    static constexpr const char* PASTE_ACTION = "paste";
    static constexpr const char* COPY_ACTION = "copy";
    static constexpr const char* CUT_ACTION = "cut";

    using Callback = runtime::Callable<void(const std::string& text, const std::string& action)>;
    using FocusCallback = runtime::Callable<void()>;

    LumInputText(double x = 0, double y = 0, int32_t width = 150, std::optional<std::string> text = std::nullopt,
                 int32_t size = 8, int32_t textColor = int32_t(0xFF000000), int32_t backgroundColor = int32_t(0xFFFFFFFF),
                 bool embeddedFont = true);
    ~LumInputText() override;

    Callback callback;
    bool background = false;
    int32_t caretColor = int32_t(0xFF000000);
    int32_t caretWidth = 1;
    bool hasFocus = false;
    int32_t caretIndex = 0;
    FocusCallback focusGained;
    FocusCallback focusLost;
    int32_t forceCase = ALL_CASES;
    int32_t maxLength = 0;
    int32_t lines = 0;
    int32_t filterMode = NO_FILTER;
    int32_t fieldBorderColor = int32_t(0xFF000000);
    int32_t fieldBorderThickness = 1;
    int32_t backgroundColor = int32_t(0xFFFFFFFF);
    runtime::Ref<LumSprite> backgroundSprite;
    runtime::Ref<LumTimer> _caretTimer;
    runtime::Ref<LumSprite> caret;
    runtime::Ref<LumSprite> fieldBorderSprite;
    std::optional<std::vector<runtime::Ref<LumRect>>> _charBoundaries;
    int32_t lastScroll = 0;

    // The selected units are [selectionBeginIndex, selectionEndIndex); equal ends: none.
    // The anchor is the end that stays put while shift or a drag moves the caret.
    int32_t selectionBeginIndex = 0;
    int32_t selectionEndIndex = 0;
    int32_t selectionColor = int32_t(0xFF99C9FF);
    runtime::Ref<LumSprite> selectionSprite;

    // ---- properties ----
    std::optional<std::string> get_customFilterPattern() const { return customFilterSource_; }
    // Stores the expression (options as the runtime's regular expressions take them, "g"
    // for every match) and switches to CUSTOM_FILTER, which filters the text at once.
    std::optional<std::string> set_customFilterPattern(const std::optional<std::string>& pattern,
                                                      const std::string& options = "g");
    int32_t set_caretColor(int32_t value);
    int32_t set_caretWidth(int32_t value);
    runtime::Dynamic set_params(const runtime::Dynamic& list) override;
    bool get_passwordMode() const;
    bool set_passwordMode(bool value);
    bool set_hasFocus(bool value);
    int32_t set_caretIndex(int32_t index);
    int32_t set_forceCase(int32_t value);
    int32_t set_maxLength(int32_t value);
    int32_t set_lines(int32_t value);
    int32_t set_filterMode(int32_t value);
    int32_t set_fieldBorderColor(int32_t value);
    int32_t set_fieldBorderThickness(int32_t value);
    int32_t set_backgroundColor(int32_t value);
    bool hasSelection() const noexcept { return selectionEndIndex > selectionBeginIndex; }
    std::string get_selectedText() const;
    // Selects [begin, end) (either order), kept within the text; the caret goes to `end`.
    void setSelection(int32_t begin, int32_t end);

    // ---- operations ----
    virtual void onChange(const std::string& action);
    // Forced case, then the filter mode. Throws for a filter mode outside the known ones.
    std::string filter(const std::string& text) const;
    static std::string insertSubstring(const std::string& source, const std::string& insertion, int32_t index);
    void onKeyDown(const platform::KeyboardEvent& event);
    void onTextInput(const platform::TextEvent& event);

    // ---- geometry and drawing ----
    void toggleCaret(LumTimer* timer);
    int32_t getCaretIndex();
    bool mouseOverlapping();
    int32_t getCharIndexAtPoint(double x, double y);
    runtime::Ref<LumRect> getCharBoundaries(int32_t index) const;
    void prepareCharBoundaries(int32_t count);
    void onSetTextCheck();
    std::string getAlignStr() const;
    void drawSprite(LumSprite* sprite);

    // ---- re-implemented ----
    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    double set_x(double value) override;
    double set_y(double value) override;
    void calcFrame(bool force = false) override;
    std::string set_text(const std::string& value) override;
    int32_t set_size(int32_t value) override;

private:
    bool passesLengthRule(const std::string& addition) const;
    // Puts `addition` (already filtered) in place of the selection, or at the caret.
    void insertAtCaret(const std::string& addition);
    // Removes the selected units; the caret goes to where they began.
    void removeSelection();
    // Moves the caret by a key; with `extend` the selection grows from its anchor.
    void moveCaret(int32_t index, bool extend);
    void clearSelection() noexcept { selectionBeginIndex = selectionEndIndex = selectionAnchor_ = caretIndex; }
    void placeSelection();
    void dropListeners();

    std::optional<std::string> customFilterSource_;
    std::shared_ptr<runtime::BasicRegex<char>> customFilter_;
    int32_t selectionAnchor_ = 0;
    bool dragging_ = false;
    platform::ListenerId keyListener_ = 0;
    platform::ListenerId textListener_ = 0;
};

}  // namespace lumen
