/*
 * An editable text field on top of LumText: it takes typing from the stage and presses from the
 * mouse, and draws a border, background, selection and blinking caret with the text. Edits go
 * through set_text, which measures a box for each text unit and scrolls to the caret; caret,
 * clicks and highlight are placed from those boxes. Order therefore matters: a caret index that is
 * valid in the new text alone must follow set_text, and a set_text meant to scroll to the caret
 * must follow set_caretIndex.
 */
#include "lumen/addons/ui/LumInputText.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/addons/ui/interfaces/CallableConv.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "platform/BitmapData.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/TextEvent.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Regex.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Ref;

namespace {

namespace utf = runtime::utf;

enum Key : int {
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,
    KEY_CONTROL = 17,
    KEY_ESCAPE = 27,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_RIGHT = 39,
    KEY_DELETE = 46,
    KEY_C = 67,
    KEY_V = 86,
    KEY_X = 88,
    KEY_BACKSLASH = 220,
};

// Caret, selection and box indexes count in the same units as this length. onKeyDown matches them
// against UTF-16 units, where a character above U+FFFF takes two places.
int32_t textLength(const std::string& s) { return int32_t(utf::length(s)); }

// Works by code point, one in and one out, so a letter outside ASCII is mapped whole;
// nextCodePoint moves `i` on. The byte length may change on the way.
std::string mapCase(const std::string& s, char32_t (*fn)(char32_t) noexcept) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) utf::appendCodePoint(out, fn(utf::nextCodePoint(s, i)));
    return out;
}

// Whether unit `i` of the text is the second half of a surrogate pair.
bool insidePair(const std::u16string& units, int32_t i) {
    return i > 0 && i < int32_t(units.size()) && utf::isLowSurrogate(units[size_t(i)]) &&
           utf::isHighSurrogate(units[size_t(i - 1)]);
}

// The patterns match runs of unwanted characters, which filter replaces with nothing: ONLY_NUMERIC
// turns "a1b2" into "12". They are built once and shared by all fields. A mode other than the
// first two falls to alphanumeric, so filter checks the range before calling.
runtime::Regex& builtInFilter(int32_t mode) {
    static runtime::Regex alpha("[^a-zA-Z]*", "g");
    static runtime::Regex numeric("[^0-9]*", "g");
    static runtime::Regex alphanumeric("[^a-zA-Z0-9]*", "g");
    return mode == LumInputText::ONLY_ALPHA ? alpha : mode == LumInputText::ONLY_NUMERIC ? numeric : alphanumeric;
}

// Forces the alpha byte to full: 0x00112233 becomes 0xFF112233.
uint32_t opaque(int32_t c) { return uint32_t(c) | 0xFF000000u; }

// The height of the text's first line, without the leading below it.
double lineHeight(const platform::TextField& field) {
    const platform::TextLineMetrics m = field.getLineMetrics(0);
    return m.ascent + m.descent;
}

}  // namespace

LumInputText::LumInputText(double x, double y, int32_t width, std::optional<std::string> textArg, int32_t size,
                           int32_t textColor, int32_t bgColor, bool embeddedFont)
    : LumText(x, y, width, textArg, size, embeddedFont) {
    // This already runs calcFrame while caret and the sprites are still null, so calcFrame has to
    // check each of them.
    set_backgroundColor(bgColor);
    if (bgColor != 0) background = true;
    set_color(textColor);
    set_caretColor(textColor);
    caret = runtime::make<LumSprite>();
    caret->makeGraphic(caretWidth, size + 2);
    _caretTimer = runtime::make<LumTimer>();
    set_caretIndex(0);
    set_hasFocus(false);
    // The border and background sprites are made together, and just when the background is on; a
    // nonzero bgColor has switched it on above.
    if (background) {
        fieldBorderSprite = runtime::make<LumSprite>(x, y);
        backgroundSprite = runtime::make<LumSprite>(x, y);
    }
    set_lines(1);
    if (platform::Stage* stage = LumG::get_stage()) {
        // The lambdas hold a bare `this`, so the listener ids are kept for dropListeners. Without
        // a stage nothing is registered and the field receives no typing.
        keyListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            if (const auto* k = e.as<platform::KeyboardEvent>()) onKeyDown(*k);
        });
        textListener_ = stage->addEventListener(platform::TextEvent::TEXT_INPUT, [this](platform::Event& e) {
            if (const auto* t = e.as<platform::TextEvent>()) onTextInput(*t);
        });
    }
    // The base constructor has had this text already, but a call made there cannot reach this
    // class's set_text, so the character boxes are built here.
    set_text(textArg.value_or(std::string()));
    // Not covered by set_text: for an empty text onSetTextCheck returns before its own calcFrame.
    calcFrame();
}

// Also covers a field that is released without destroy: the stage listeners and the blink timer
// both call back through `this`.
LumInputText::~LumInputText() {
    dropListeners();
    if (_caretTimer) _caretTimer->cancel();
}

// Can run twice, from destroy and then from the destructor: the ids go back to 0, which stands for
// no listener, so the second run removes nothing.
void LumInputText::dropListeners() {
    platform::Stage* stage = LumG::get_stage();
    if (stage && keyListener_) stage->removeEventListener(keyListener_);
    if (stage && textListener_) stage->removeEventListener(textListener_);
    keyListener_ = textListener_ = 0;
}

// ---- properties ----

std::optional<std::string> LumInputText::set_customFilterPattern(const std::optional<std::string>& pattern,
                                                                const std::string& options) {
    // Setting a pattern also switches the field to CUSTOM_FILTER and runs the present text through
    // it. The regex has to be in place before set_filterMode, which uses it at once. A null
    // pattern leaves no regex, and the custom mode then lets everything through.
    customFilterSource_ = pattern;
    customFilter_ = pattern ? std::make_shared<runtime::Regex>(*pattern, options) : nullptr;
    set_filterMode(CUSTOM_FILTER);
    return pattern;
}

int32_t LumInputText::set_caretColor(int32_t value) {
    caretColor = value;
    dirty = true;
    return value;
}

int32_t LumInputText::set_caretWidth(int32_t value) {
    caretWidth = value;
    dirty = true;
    return value;
}

runtime::Dynamic LumInputText::set_params(const runtime::Dynamic& list) {
    // Null becomes an empty array, so the record can still be added. The appended "value" is the
    // text as it is now, not a live link to it. The return value is the argument as it was given.
    params = list.isNull() ? runtime::Dynamic::array() : list;
    if (params.isArray() || params.isList())
        params.arr().items.push_back(runtime::Dynamic::record({{"name", "value"}, {"value", text}}));
    return list;
}

bool LumInputText::get_passwordMode() const { return textField && textField->get_displayAsPassword(); }

bool LumInputText::set_passwordMode(bool value) {
    if (textField) {
        textField->set_displayAsPassword(value);
        _regen = true;
        // The boundaries measure what is shown.
        set_text(text);
    }
    calcFrame();
    return value;
}

bool LumInputText::set_hasFocus(bool value) {
    const bool changed = value != hasFocus;
    if (value) {
        // Focusing a field that already has focus does nothing here, so the caret stays where it
        // is and the blink is not restarted. On a real gain the caret is shown at once, toggled
        // each half second, and put at the end of the text.
        if (!hasFocus) {
            if (_caretTimer) _caretTimer->cancel();
            _caretTimer = runtime::make<LumTimer>();
            _caretTimer->start(0.5, [this](LumTimer* t) { toggleCaret(t); }, 0);
            if (caret) caret->set_visible(true);
            set_caretIndex(textLength(text));
            clearSelection();
        }
    } else {
        // Runs even when the field had no focus, which is how the constructor hides the new caret.
        // Stopping the timer matters, since another toggle would show the caret again.
        if (caret) caret->set_visible(false);
        if (_caretTimer) _caretTimer->cancel();
        dragging_ = false;
        clearSelection();
    }
    if (changed) calcFrame();
    return hasFocus = value;
}

int32_t LumInputText::set_forceCase(int32_t value) {
    forceCase = value;
    // The present text is refiltered too, so it follows the new case at once and not just later
    // typing.
    set_text(filter(text));
    return value;
}

int32_t LumInputText::set_maxLength(int32_t value) {
    maxLength = value;
    if (textLength(text) > value) set_text(utf::substr(text, 0, value));
    return value;
}

int32_t LumInputText::set_lines(int32_t value) {
    // Zero is refused and the old line count stays. One line turns wrapping off; two or more turn
    // on both wrapping and multiline.
    if (value == 0) return 0;
    if (textField) {
        const bool multi = value >= 2;
        set_wordWrap(multi);
        textField->multiline = multi;
    }
    lines = value;
    calcFrame();
    return value;
}

int32_t LumInputText::set_filterMode(int32_t value) {
    filterMode = value;
    set_text(filter(text));
    return value;
}

int32_t LumInputText::set_fieldBorderColor(int32_t value) {
    fieldBorderColor = value;
    calcFrame();
    return value;
}

int32_t LumInputText::set_fieldBorderThickness(int32_t value) {
    fieldBorderThickness = value;
    calcFrame();
    return value;
}

int32_t LumInputText::set_backgroundColor(int32_t value) {
    backgroundColor = value;
    calcFrame();
    return value;
}

std::string LumInputText::get_selectedText() const {
    if (!hasSelection()) return std::string();
    return utf::substring(text, selectionBeginIndex, selectionEndIndex);
}

void LumInputText::setSelection(int32_t begin, int32_t end) {
    // Both ends are clamped to the text and may come in either order. With 8 characters,
    // setSelection(5, 2) gives the range 2 to 5 with the anchor at 5 and the caret at 2, so
    // extending with shift goes on from the caret's side.
    const int32_t n = textLength(text);
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, 0, n);
    selectionAnchor_ = begin;
    selectionBeginIndex = std::min(begin, end);
    selectionEndIndex = std::max(begin, end);
    set_caretIndex(end);
    set_text(text);  // scrolls the caret into view
}

// ---- editing ----

void LumInputText::onChange(const std::string& action) {
    if (callback) callback(text, action);
}

// The case is changed before the filter runs, so a pattern sees the final letters: with UPPER_CASE
// and a custom pattern "[a-z]", "ab" becomes "AB" and is kept. An unknown mode raises. The result
// may be empty, which passesLengthRule turns away.
std::string LumInputText::filter(const std::string& input) const {
    std::string s = input;
    if (forceCase == UPPER_CASE) s = mapCase(s, &utf::toUpper);
    else if (forceCase == LOWER_CASE) s = mapCase(s, &utf::toLower);
    if (filterMode == NO_FILTER) return s;
    if (filterMode >= ONLY_ALPHA && filterMode <= ONLY_ALPHANUMERIC) return builtInFilter(filterMode).replace(s, "");
    if (filterMode == CUSTOM_FILTER) return customFilter_ ? customFilter_->replace(s, "") : s;
    throw runtime::Exception("LumInputText: Unknown filterMode (" + std::to_string(filterMode) + ")");
}

// The index is a gap between characters, from 0 to the length: "abcd" with "X" at 2 gives "abXcd".
std::string LumInputText::insertSubstring(const std::string& source, const std::string& insertion, int32_t index) {
    if (index == textLength(source)) return source + insertion;
    return utf::substr(source, 0, index) + insertion + utf::substr(source, index);
}

bool LumInputText::passesLengthRule(const std::string& addition) const {
    if (addition.empty()) return false;
    // What a selection gives up makes room for what replaces it. A limit of n lets the text
    // reach n characters, as cutting a longer text to the limit does.
    const int32_t kept = textLength(text) - (selectionEndIndex - selectionBeginIndex);
    // With a limit of 5, the text "abcde" and two characters selected, 3 are kept, so two new ones
    // fit and three do not. An addition that does not fit is refused whole, not shortened. A limit
    // of 0 means none.
    return maxLength == 0 || kept + textLength(addition) <= maxLength;
}

void LumInputText::removeSelection() {
    // Copied first, because clearSelection drops the range while it is still needed below.
    // "abcdef" with 1 to 4 selected leaves "aef" and the caret at 1.
    const int32_t begin = selectionBeginIndex, end = selectionEndIndex;
    std::string rest = utf::substr(text, 0, begin) + utf::substr(text, end);
    // Written directly before set_text, which scrolls to the caret and rebuilds the frame: the old
    // index could lie more than one past the shorter text, and set_caretIndex would turn it into
    // -1. The call at the end places the caret sprite by the new boxes.
    caretIndex = begin;
    clearSelection();
    set_text(rest);
    set_caretIndex(begin);
}

void LumInputText::insertAtCaret(const std::string& addition) {
    if (hasSelection()) removeSelection();
    // Read after removeSelection, which moves the caret to the start of the gap. Inserting "xy" at
    // 2 in "abcd" gives "abxycd" and the caret at 4.
    const int32_t at = caretIndex;
    set_text(insertSubstring(text, addition, at));
    // Has to wait for the longer text, since an index more than one past the end becomes -1. The
    // last set_text then scrolls to this new place.
    set_caretIndex(at + textLength(addition));
    clearSelection();
    set_text(text);
}

void LumInputText::moveCaret(int32_t index, bool extend) {
    if (!extend) {
        // Without shift an arrow first collapses a selection.
        set_caretIndex(index);
        clearSelection();
    } else {
        // The anchor is fixed by the first extended move and stays until the selection goes. From
        // caret 3, shift and two steps right select 3 to 5; shift and Home then select 0 to 3,
        // still measured from 3.
        if (!hasSelection()) selectionAnchor_ = caretIndex;
        set_caretIndex(index);
        selectionBeginIndex = std::min(selectionAnchor_, caretIndex);
        selectionEndIndex = std::max(selectionAnchor_, caretIndex);
    }
    set_text(text);
}

void LumInputText::onKeyDown(const platform::KeyboardEvent& event) {
    const int key = event.keyCode;
    if (!hasFocus) return;
    const int32_t n = textLength(text);
    // Length and units describe the text before the edit. The branches below use them just to
    // choose a step, and change the text afterwards.
    const std::u16string units = utf::toUtf16(text);
    if (key == KEY_C && event.ctrlKey) {
        // Without a selection the whole text is copied; cutting below follows the same rule.
        platform::setClipboardText(hasSelection() ? get_selectedText() : text);
        onChange(COPY_ACTION);
    } else if (key == KEY_V && event.ctrlKey) {
        const std::string pasted = filter(platform::getClipboardText());
        // The clipboard text has been filtered already, so the limit counts what would really go
        // in. If nothing is left or it does not fit, the text stays and no action is reported. A
        // successful paste reports input first, then paste.
        if (passesLengthRule(pasted)) {
            insertAtCaret(pasted);
            onChange(INPUT_ACTION);
            onChange(PASTE_ACTION);
        }
    } else if (key == KEY_X && event.ctrlKey) {
        if (hasSelection()) {
            platform::setClipboardText(get_selectedText());
            removeSelection();
        } else {
            platform::setClipboardText(text);
            set_text("");
            set_caretIndex(0);
            clearSelection();
        }
        onChange(INPUT_ACTION);
        onChange(CUT_ACTION);
    } else if (key == KEY_SHIFT || key == KEY_CONTROL || key == KEY_BACKSLASH || key == KEY_ESCAPE) {
        // nothing
    } else if (key == KEY_LEFT) {
        // With a selection and no shift, the arrow goes to the selection's near end without a
        // further step. Otherwise it steps over a whole surrogate pair: with a pair in units 1 and
        // 2 and the caret at 3, unit 2 is a second half, so the caret goes to 1.
        if (hasSelection() && !event.shiftKey) moveCaret(selectionBeginIndex, false);
        else if (caretIndex > 0) moveCaret(caretIndex - (insidePair(units, caretIndex - 1) ? 2 : 1), event.shiftKey);
    } else if (key == KEY_RIGHT) {
        if (hasSelection() && !event.shiftKey) moveCaret(selectionEndIndex, false);
        else if (caretIndex < n) moveCaret(caretIndex + (insidePair(units, caretIndex + 1) ? 2 : 1), event.shiftKey);
    } else if (key == KEY_END) {
        moveCaret(n, event.shiftKey);
    } else if (key == KEY_HOME) {
        moveCaret(0, event.shiftKey);
    } else if (key == KEY_BACKSPACE) {
        if (hasSelection()) {
            removeSelection();
            onChange(BACKSPACE_ACTION);
        } else if (caretIndex > 0) {
            // The caret moves first and then marks where the cut begins: in "abc" with the caret
            // at 2 it goes to 1, and "a" and "c" are joined. Moving it after the cut would leave
            // set_text scrolling to the old place.
            const int32_t width = insidePair(units, caretIndex - 1) ? 2 : 1;
            set_caretIndex(caretIndex - width);
            set_text(utf::substr(text, 0, caretIndex) + utf::substr(text, caretIndex + width));
            onChange(BACKSPACE_ACTION);
        }
    } else if (key == KEY_DELETE) {
        if (hasSelection()) {
            removeSelection();
            onChange(DELETE_ACTION);
        } else if (n > 0 && caretIndex < n) {
            // The unit after the caret tells whether a pair starts at the caret; if so both halves
            // go, so no lone half is left. The caret itself stays.
            const int32_t width = insidePair(units, caretIndex + 1) ? 2 : 1;
            set_text(utf::substr(text, 0, caretIndex) + utf::substr(text, caretIndex + width));
            onChange(DELETE_ACTION);
        }
    } else if (key == KEY_ENTER) {
        // Enter is just reported. It puts no line break into the text, even with several lines.
        onChange(ENTER_ACTION);
    } else {
        // With the window system's text input on, the character arrives as a "textInput"
        // event of its own; taking it here too would type it twice.
        if (event.charCode == 0 || platform::textInputActive()) return;
        // A character the filter removes leaves an empty string, which the length rule refuses, so
        // it causes no input action.
        const std::string typed = filter(utf::fromCharCode(event.charCode));
        if (passesLengthRule(typed)) {
            insertAtCaret(typed);
            onChange(INPUT_ACTION);
        }
    }
}

void LumInputText::onTextInput(const platform::TextEvent& event) {
    if (!hasFocus || event.text.empty()) return;
    // The keys the field leaves untyped stay untyped by text input too.
    std::string typed;
    // Backslash, vertical bar, control characters and delete are skipped one by one and the rest
    // is kept: "a|b" types "ab". What remains then goes through filter and the length rule as one
    // piece.
    for (size_t i = 0; i < event.text.size();) {
        const char32_t c = utf::nextCodePoint(event.text, i);
        if (c == U'\\' || c == U'|' || c < 0x20 || c == 0x7F) continue;
        utf::appendCodePoint(typed, c);
    }
    typed = filter(typed);
    if (!passesLengthRule(typed)) return;
    insertAtCaret(typed);
    onChange(INPUT_ACTION);
}

// ---- per frame ----

void LumInputText::update(double elapsed) {
    LumText::update(elapsed);
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return;
    // The press is tested before the drag, so the frame of the press sets focus and anchor and the
    // drag begins with a later frame.
    if (mouse->get_justPressed()) {
        const bool hadFocus = hasFocus;
        if (mouseOverlapping()) {
            const int32_t clicked = getCaretIndex();
            // On gaining focus, set_hasFocus then moves the caret to the end of the text, so the
            // clicked place holds just for a field that already had focus. The anchor still
            // records the click, and a drag from this press selects from there.
            set_caretIndex(clicked);
            set_hasFocus(true);
            clearSelection();
            selectionAnchor_ = clicked;
            dragging_ = true;
            // Called after the state has changed, so the callback sees the field focused, and not
            // for a click in a field that had focus before.
            if (!hadFocus && focusGained) focusGained();
        } else {
            set_hasFocus(false);
            if (hadFocus && focusLost) focusLost();
        }
    } else if (dragging_ && hasFocus && mouse->get_pressed()) {
        // A drag selects from where the press was; a press that stays on its character keeps
        // the caret where focusing put it.
        const int32_t at = getCaretIndex();
        if (at != selectionAnchor_ || hasSelection()) {
            set_caretIndex(at);
            selectionBeginIndex = std::min(selectionAnchor_, at);
            selectionEndIndex = std::max(selectionAnchor_, at);
            set_text(text);
        }
    } else if (!mouse->get_pressed()) {
        dragging_ = false;
    }
}

void LumInputText::toggleCaret(LumTimer*) {
    if (caret) caret->set_visible(!caret->visible);
}

// ---- text and geometry ----

std::string LumInputText::set_text(const std::string& value) {
    // Read before the text is replaced, because onSetTextCheck starts from the old scroll position
    // and moves it just as far as the caret needs.
    if (textField) lastScroll = textField->get_scrollH();
    const std::string result = LumText::set_text(value);
    if (!textField) return result;
    const int32_t n = textLength(value);
    // A range that reaches past the new end would point at boxes that no longer exist.
    if (selectionEndIndex > n) clearSelection();
    prepareCharBoundaries(n);
    // One layout gives every character's box: where it starts and where the next one does,
    // so kerning and shaping stay in and a trailing space still moves the caret.
    static std::vector<double> offsets;
    // The buffer is static just to save allocations; it is shared by all fields and filled anew
    // here. It has to hold one entry more than the text has units: offsets 0, 7 and 12 give two
    // boxes, at x 2 with width 7 and at x 9 with width 5.
    textField->unitOffsets(offsets);
    const double th = n > 0 ? lineHeight(*textField) : 0;
    for (int32_t i = 0; i < n; ++i)
        (*_charBoundaries)[size_t(i)]->set(2 + offsets[size_t(i)], 2, offsets[size_t(i) + 1] - offsets[size_t(i)], th);
    onSetTextCheck();
    return result;
}

void LumInputText::prepareCharBoundaries(int32_t count) {
    // One box per character of a text field's contents, which never come near this.
    runtime::checkSize("LumInputText.prepareCharBoundaries", count, 1 << 20);
    count = std::max(count, 0);
    if (!_charBoundaries) _charBoundaries.emplace();
    auto& list = *_charBoundaries;
    // Boxes that are no longer needed go back to the rectangle pool and missing ones are taken
    // from it. The rest are reused with their old numbers, which set_text overwrites.
    while (int32_t(list.size()) > count) {
        list.back()->put();
        list.pop_back();
    }
    while (int32_t(list.size()) < count) list.push_back(LumRect::get(0, 0, 0, 0));
}

// An index past the end gives the last box; a negative index or an empty text gives null. The
// caller gets a new rectangle, so changing it does not disturb the stored one.
Ref<LumRect> LumInputText::getCharBoundaries(int32_t index) const {
    if (!_charBoundaries || index < 0 || _charBoundaries->empty()) return nullptr;
    const auto& list = *_charBoundaries;
    const LumRect& b = *list[std::min(size_t(index), list.size() - 1)];
    return runtime::make<LumRect>(b.x, b.y, b.width, b.height);
}

void LumInputText::onSetTextCheck() {
    // A caret of -1 stands for no valid place, and the last character is used instead. An empty
    // text has no boxes, and the method ends here.
    const Ref<LumRect> b = getCharBoundaries(caretIndex == -1 ? textLength(text) - 1 : caretIndex);
    if (!b) return;
    const double w = textField->get_width();
    const double right = b->x + b->width;
    int32_t scroll = lastScroll;
    // Brings the box's right edge to 2 pixels inside the field: with a width of 100, no scroll and
    // the edge at 130, the scroll becomes 32 and the edge shows at 98. A box to the left of the
    // view, at 10.6, gives a scroll of 8. A box already in view changes nothing.
    if (right > lastScroll + w - 2) scroll = -int32_t(std::trunc((w - 2) - right));
    else if (b->x < lastScroll) scroll = int32_t(std::trunc(b->x)) - 2;
    const int32_t before = textField->get_scrollH();
    textField->set_scrollH(scroll);
    // Compares with the value read back from the field, not the one asked for, so the text is
    // regenerated just when the view has moved.
    if (textField->get_scrollH() != before) _regen = true;
    calcFrame();
}

std::string LumInputText::getAlignStr() const {
    if (!textField) return "left";
    const Ref<platform::TextFormat> f = textField->get_defaultTextFormat();
    if (!f->align) return "left";
    return LumTextAlign::fromOpenFL(f->align);
}

int32_t LumInputText::set_caretIndex(int32_t index) {
    const int32_t n = textLength(text);
    // The boxes are measured from the left edge, so aligned text needs an extra shift. With a
    // width of 100, a text 40 wide and no scroll, centring shifts by 29 and right alignment by 56.
    // Text that fills the field gets no shift.
    double offx = 0;
    if (textField) {
        const double w = textField->get_width(), tw = textField->get_textWidth();
        const std::string align = getAlignStr();
        if (align == "center") {
            offx = ((w - 2) - tw) * 0.5 + textField->get_scrollH() * 0.5;
            if (offx <= 1) offx = 0;
        } else if (align == "right") {
            offx = (w - 2) - tw - 2;
            if (offx < 0) offx = 0;
        }
    }
    // One past the end is let through and drawn at the end like the end itself. Anything beyond
    // becomes -1, which leaves the caret sprite without a new place.
    caretIndex = index > n + 1 ? -1 : index;
    if (!caret) return caretIndex;
    if (caretIndex != -1) {
        if (caretIndex < n) {
            if (const Ref<LumRect> b = getCharBoundaries(caretIndex)) {
                caret->set_x(offx + b->x + x);
                caret->set_y(b->y + y);
            }
        } else if (const Ref<LumRect> b = getCharBoundaries(caretIndex - 1)) {
            caret->set_x(offx + b->x + b->width + x);
            caret->set_y(b->y + y);
        } else if (n == 0) {
            // An empty text has no box to go by; the caret stands 2 pixels in, where the first box
            // would start.
            caret->set_x(x + offx + 2);
            caret->set_y(y + 2);
        }
    }
    // The boxes belong to the unscrolled text, so the scroll is taken off to get the place on the
    // field.
    if (textField) caret->set_x(caret->x - textField->get_scrollH());
    // In a single line, a caret that would stick out on the right is held 2 pixels inside the
    // edge.
    if (lines == 1 && caret->x + caret->get_width() > x + get_width()) caret->set_x(x + get_width() - 2);
    return caretIndex;
}

int32_t LumInputText::getCaretIndex() {
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return 0;
    const Ref<LumPoint> p = mouse->getWorldPosition(get_camera());
    const int32_t index = getCharIndexAtPoint(p->x - x, p->y - y);
    // The point comes from a pool and must be given back once its numbers have been read.
    p->put();
    return index;
}

// Finds the character by horizontal position alone; the second coordinate has no name because it
// is not used. The result is the index in front of the character that was hit.
int32_t LumInputText::getCharIndexAtPoint(double px, double) {
    if (!textField) return 0;
    px += textField->get_scrollH() + 2;
    const double w = textField->get_width(), tw = textField->get_textWidth();
    const bool any = _charBoundaries && !_charBoundaries->empty();
    // Undoes the alignment shift while the text fits the field. With a width of 100 and a text 40
    // wide, a right-aligned point at 80 becomes 20, and a centred point at 50 becomes 20, the
    // middle of the text.
    if (any && tw <= w) {
        const std::string align = getAlignStr();
        if (align == "right") px = px - w + tw;
        else if (align == "center") px = px - w * 0.5 + tw * 0.5;
    }
    if (any) {
        const auto& list = *_charBoundaries;
        // Both edges belong to a box, so a point on a shared edge goes to the earlier character.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->x <= px && px <= list[i]->x + list[i]->width) return int32_t(i);
        // Past the text the answer is the length, which puts the caret behind the last character.
        // Other misses fall through to 0.
        if (px > tw) return int32_t(list.size());
    }
    return 0;
}

bool LumInputText::mouseOverlapping() {
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return false;
    LumCamera* camera = get_camera();
    const Ref<LumPoint> m = mouse->getScreenPosition(camera);
    const Ref<LumPoint> p = getScreenPosition(nullptr, camera);
    // Both points are in screen space for the same camera, so they can be compared directly. The
    // left and top edges belong to the field, the right and bottom edges do not.
    const bool over = m->x >= p->x && m->y >= p->y && m->x < p->x + get_width() && m->y < p->y + get_height();
    m->put();
    p->put();
    return over;
}

// ---- frame and drawing ----

void LumInputText::calcFrame(bool force) {
    LumText::calcFrame(force);
    const double w = get_width(), h = get_height();
    if (fieldBorderSprite) {
        const int32_t t = fieldBorderThickness;
        if (t > 0) {
            // The border is a filled rectangle under the field, larger by the thickness on each
            // side: 150 by 20 with a thickness of 1 gives 152 by 22, placed one pixel up and left.
            fieldBorderSprite->makeGraphic(int32_t(w + 2 * t), int32_t(h + 2 * t), fieldBorderColor);
            fieldBorderSprite->set_x(x - t);
            fieldBorderSprite->set_y(y - t);
        } else if (t == 0) {
            fieldBorderSprite->set_visible(false);
        }
    }
    if (backgroundSprite) {
        if (background) {
            backgroundSprite->makeGraphic(int32_t(w), int32_t(h), backgroundColor);
            backgroundSprite->set_x(x);
            backgroundSprite->set_y(y);
        } else {
            backgroundSprite->set_visible(false);
        }
    }
    if (caret) {
        int32_t cw = caretWidth, ch = get_size() + 2;
        const uint32_t caretC = opaque(caretColor), borderC = opaque(borderColor);
        const runtime::Dynamic style = runtime::Dynamic::enumValue(textBorderStyleEnum(), int(borderStyle));
        // The key names what the caret image depends on: its size, both colours, and the border's
        // style and size. Anything new that changes the drawing has to join it, or two different
        // images would carry the same key.
        const std::string key = "caret" + std::to_string(cw) + "x" + std::to_string(ch) + "c:" +
                                std::to_string(int32_t(caretC)) + "b:" + style.toString() + "," +
                                runtime::Dynamic::floatExact(borderSize).toString() + "," +
                                std::to_string(int32_t(borderC));
        const platform::Rect inner{0, 0, caretWidth, get_size() + 2};
        const int32_t bs = int32_t(borderSize);
        switch (borderStyle) {
            case LumTextBorderStyle::NONE:
                caret->makeGraphic(cw, ch, int32_t(caretC), false, key);
                caret->offset.set(0, 0);
                break;
            case LumTextBorderStyle::SHADOW: {
                // The shadow adds room on the right and below, over a transparent ground. The
                // caret is filled last, so it covers the part of the shadow it overlaps. A caret
                // of 1 by 10 with a border of 1 becomes 2 by 11.
                cw += bs;
                ch += bs;
                caret->makeGraphic(cw, ch, 0, false, key);
                platform::BitmapData& px = *caret->graphic->bitmap;
                px.fillRect({bs, bs, inner.width, inner.height}, borderC);
                px.fillRect(inner, caretC);
                caret->offset.set(0, 0);
                break;
            }
            case LumTextBorderStyle::OUTLINE:
            case LumTextBorderStyle::OUTLINE_FAST: {
                // The outline adds room on all sides: the whole image takes the border colour and
                // the caret is filled inside it. The offset shifts the image back by the border
                // size, so the inner caret stays at the place set_caretIndex gives. A caret of 1
                // by 10 with a border of 1 becomes 3 by 12.
                cw += int32_t(2 * borderSize);
                ch += int32_t(2 * borderSize);
                caret->makeGraphic(cw, ch, int32_t(borderC), false, key);
                caret->graphic->bitmap->fillRect({bs, bs, inner.width, inner.height}, caretC);
                caret->offset.set(borderSize, borderSize);
                break;
            }
        }
        caret->set_width(cw);
        caret->set_height(ch);
        // Places the caret again for the new size, text or field position. set_caretIndex must not
        // call calcFrame itself, or the two would call each other without end.
        set_caretIndex(caretIndex);
    }
    placeSelection();
}

void LumInputText::placeSelection() {
    if (!hasSelection() || !textField) {
        if (selectionSprite) selectionSprite->set_visible(false);
        return;
    }
    const Ref<LumRect> first = getCharBoundaries(selectionBeginIndex);
    // The end index lies one past the last selected character, hence the minus one.
    const Ref<LumRect> last = getCharBoundaries(selectionEndIndex - 1);
    if (!first || !last) return;
    // Kept inside the field: scrolled-out parts are not highlighted.
    const double scroll = textField->get_scrollH();
    // With a scroll of 30, a selection from 20 to 100 in the text is cut at the left edge and
    // shows from 0 to 70. One that lies wholly outside ends up with no width and is hidden below.
    const double left = std::max(first->x - scroll, 0.0);
    const double right = std::min(last->x + last->width - scroll, get_width());
    if (right <= left) {
        if (selectionSprite) selectionSprite->set_visible(false);
        return;
    }
    if (!selectionSprite) selectionSprite = runtime::make<LumSprite>();
    // A sliver under half a pixel would round to 0, so the width is kept at 1 or more.
    const int32_t w = std::max(1, int32_t(std::lround(right - left))), h = get_size() + 2;
    selectionSprite->makeGraphic(w, h, selectionColor, false,
                                 "selection" + std::to_string(w) + "x" + std::to_string(h) + "c:" +
                                     std::to_string(selectionColor));
    selectionSprite->set_x(x + std::lround(left));
    selectionSprite->set_y(y + first->y);
    selectionSprite->set_visible(true);
}

// The order of the calls is the stacking: border, background, highlight, text, caret. The
// highlight lies under the text, so the letters stay readable, and it shows with focus alone.
void LumInputText::draw() {
    drawSprite(fieldBorderSprite.get());
    drawSprite(backgroundSprite.get());
    if (hasFocus) drawSprite(selectionSprite.get());
    LumText::draw();
    if (caret && (caret->color != caretColor || caret->get_height() != get_size() + 2)) caret->set_color(caretColor);
    drawSprite(caret.get());
}

void LumInputText::drawSprite(LumSprite* sprite) {
    if (!sprite || !sprite->visible) return;
    // Scroll factor and cameras are taken from the field at each draw, so the helper sprites
    // follow it when these change and need no setters of their own.
    sprite->takeScrollFactor(*this);
    sprite->set_cameras(get_cameras());
    sprite->draw();
}

double LumInputText::set_x(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_x(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_x(value);
    // The highlight is moved by the difference, which needs the old x, so the base setter has to
    // come last: at 40, with x going from 10 to 25, it moves to 55.
    if (selectionSprite) selectionSprite->set_x(selectionSprite->x + value - x);
    return LumText::set_x(value);
}

double LumInputText::set_y(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_y(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_y(value);
    if (selectionSprite) selectionSprite->set_y(selectionSprite->y + value - y);
    return LumText::set_y(value);
}

int32_t LumInputText::set_size(int32_t value) {
    const int32_t result = LumText::set_size(value);
    if (caret) caret->makeGraphic(1, value + 2);
    return result;
}

void LumInputText::destroy() {
    // The listeners go first, so no key event reaches the field once its sprites are gone.
    dropListeners();
    backgroundSprite = LumDestroyUtil::destroy(backgroundSprite);
    fieldBorderSprite = LumDestroyUtil::destroy(fieldBorderSprite);
    selectionSprite = LumDestroyUtil::destroy(selectionSprite);
    callback = nullptr;
    if (_charBoundaries) {
        // The boxes belong to the rectangle pool and are given back one by one before the list is
        // dropped. With the list gone, getCharBoundaries answers null.
        while (!_charBoundaries->empty()) {
            _charBoundaries->back()->put();
            _charBoundaries->pop_back();
        }
        _charBoundaries.reset();
    }
    // The blink timer's callback reaches this field: it must not outlive it.
    if (_caretTimer) _caretTimer->cancel();
    LumText::destroy();
}

}  // namespace lumen


namespace {

// Text constants as the registry stores them.
const std::string kBackspaceAction = lumen::LumInputText::BACKSPACE_ACTION;
const std::string kDeleteAction = lumen::LumInputText::DELETE_ACTION;
const std::string kEnterAction = lumen::LumInputText::ENTER_ACTION;
const std::string kInputAction = lumen::LumInputText::INPUT_ACTION;
const std::string kPasteAction = lumen::LumInputText::PASTE_ACTION;
const std::string kCopyAction = lumen::LumInputText::COPY_ACTION;
const std::string kCutAction = lumen::LumInputText::CUT_ACTION;

}  // namespace

// Several members are registered twice: as a plain field, which reaches the stored value, and as a
// property that names just the setter, so a write through it runs the filtering, scrolling or
// redrawing. A new setter with side effects needs both entries.
RT_REFLECT(lumen::LumInputText, "lumen.addons.ui.LumInputText", lumen::LumText) {
    using lumen::LumInputText;
    using T = LumInputText;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    b.constructor<double, double, int32_t, std::optional<std::string>, int32_t, int32_t, int32_t, bool>(
         arg("X", 0.0), arg("Y", 0.0), arg("Width", 150), opt("Text"), arg("size", 8),
         arg("TextColor", int32_t(0xFF000000)), arg("BackgroundColor", int32_t(0xFFFFFFFF)),
         arg("EmbeddedFont", true))
        .staticField("NO_FILTER", &T::NO_FILTER)
        .staticField("ONLY_ALPHA", &T::ONLY_ALPHA)
        .staticField("ONLY_NUMERIC", &T::ONLY_NUMERIC)
        .staticField("ONLY_ALPHANUMERIC", &T::ONLY_ALPHANUMERIC)
        .staticField("CUSTOM_FILTER", &T::CUSTOM_FILTER)
        .staticField("ALL_CASES", &T::ALL_CASES)
        .staticField("UPPER_CASE", &T::UPPER_CASE)
        .staticField("LOWER_CASE", &T::LOWER_CASE)
        .staticField("BACKSPACE_ACTION", &kBackspaceAction)
        .staticField("DELETE_ACTION", &kDeleteAction)
        .staticField("ENTER_ACTION", &kEnterAction)
        .staticField("INPUT_ACTION", &kInputAction)
        .staticField("PASTE_ACTION", &kPasteAction)
        .staticField("COPY_ACTION", &kCopyAction)
        .staticField("CUT_ACTION", &kCutAction)
        .field("customFilterPattern", [](T& t) { return t.get_customFilterPattern() ? Dynamic(*t.get_customFilterPattern()) : Dynamic(); },
               [](T& t, const Dynamic& v) {
                   // A null pattern is passed on as no pattern, not as the text "null". The regex
                   // options cannot be given this way and take their default.
                   t.set_customFilterPattern(v.isNull() ? std::nullopt : std::optional<std::string>(v.toString()));
               })
        .field("callback", &T::callback, runtime::mayBeNull)
        .field("background", &T::background)
        .field("caretColor", &T::caretColor)
        .property("caretColor", nullptr, &T::set_caretColor)
        .field("caretWidth", &T::caretWidth)
        .property("caretWidth", nullptr, &T::set_caretWidth)
        .field("params", static_cast<Dynamic T::*>(&lumen::IHasParams::params))
        .property("params", nullptr, &T::set_params)
        .property("passwordMode", &T::get_passwordMode, &T::set_passwordMode)
        .field("hasFocus", &T::hasFocus)
        .property("hasFocus", nullptr, &T::set_hasFocus)
        .field("caretIndex", &T::caretIndex)
        .property("caretIndex", nullptr, &T::set_caretIndex)
        .field("focusGained", &T::focusGained, runtime::mayBeNull)
        .field("focusLost", &T::focusLost, runtime::mayBeNull)
        .field("forceCase", &T::forceCase)
        .property("forceCase", nullptr, &T::set_forceCase)
        .field("maxLength", &T::maxLength)
        .property("maxLength", nullptr, &T::set_maxLength)
        .field("lines", &T::lines)
        .property("lines", nullptr, &T::set_lines)
        .field("filterMode", &T::filterMode)
        .property("filterMode", nullptr, &T::set_filterMode)
        .field("fieldBorderColor", &T::fieldBorderColor)
        .property("fieldBorderColor", nullptr, &T::set_fieldBorderColor)
        .field("fieldBorderThickness", &T::fieldBorderThickness)
        .property("fieldBorderThickness", nullptr, &T::set_fieldBorderThickness)
        .field("backgroundColor", &T::backgroundColor)
        .property("backgroundColor", nullptr, &T::set_backgroundColor)
        .field("backgroundSprite", &T::backgroundSprite)
        .field("_caretTimer", &T::_caretTimer)
        .field("caret", &T::caret)
        .field("fieldBorderSprite", &T::fieldBorderSprite)
        .field("lastScroll", &T::lastScroll)
        .field("selectionBeginIndex", &T::selectionBeginIndex)
        .field("selectionEndIndex", &T::selectionEndIndex)
        .field("selectionColor", &T::selectionColor)
        .field("selectionSprite", &T::selectionSprite)
        .method("onChange", &T::onChange, arg("action"))
        .method("filter", &T::filter, arg("text"))
        .staticMethod("insertSubstring", &T::insertSubstring, arg("original"), arg("insert"), arg("index"))
        .method("setSelection", &T::setSelection, arg("begin"), arg("end"))
        .rawMethod("toggleCaret", [](T& t, runtime::Args) {
            // toggleCaret ignores its timer argument, so null will do.
            t.toggleCaret(nullptr);
            return Dynamic();
        })
        .method("getCaretIndex", &T::getCaretIndex)
        .method("mouseOverlapping", &T::mouseOverlapping)
        .method("getCharIndexAtPoint", &T::getCharIndexAtPoint, arg("X"), arg("Y"))
        .method("getCharBoundaries", &T::getCharBoundaries, arg("charIndex"))
        .method("prepareCharBoundaries", &T::prepareCharBoundaries, arg("numChars"))
        .method("onSetTextCheck", &T::onSetTextCheck)
        .method("getAlignStr", &T::getAlignStr)
        .method("set_params", &T::set_params, arg("p"))
        .method("set_hasFocus", &T::set_hasFocus, arg("newFocus"))
        .method("set_caretIndex", &T::set_caretIndex, arg("newCaret"))
        .method("set_filterMode", &T::set_filterMode, arg("newFilter"))
        .method("set_forceCase", &T::set_forceCase, arg("Value"))
        .method("set_maxLength", &T::set_maxLength, arg("Value"))
        .method("set_lines", &T::set_lines, arg("Value"))
        .method("set_passwordMode", &T::set_passwordMode, arg("value"));
}
