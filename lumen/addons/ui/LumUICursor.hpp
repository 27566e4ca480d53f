#pragma once
// A pointing-finger sprite that drives a UI screen without the mouse: it keeps ordered lists
// of widgets, stands beside the one it points at, moves between them on direction chords
// and clicks one on the click chord. The click is faked at the platform: the engine mouse is
// put on the widget's centre and the stage gets the mouse events a real click sends, so the
// widget reacts as to the real mouse. The real mouse moves the selection too.
//
// Moves and clicks are reported to `callback` as "cursor_jump", "cursor_down" and
// "cursor_click" with the widget concerned. The cursor owns its lists, anchors and chords,
// never the widgets or the engine mouse.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/GamepadAutoConnectPreference.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/UIEnums.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class Anchor;
class LumBaseMultiInput;
class LumCamera;
class LumGamepad;
class LumObject;
class LumUI;
class LumUIMouse;

class LumUICursor : public LumUISprite {
    RT_CLASS(LumUICursor)
public:
    using Callback = runtime::Callable<void(const std::string& id, LumSprite* widget)>;
    using WidgetList = std::vector<runtime::Ref<LumSprite>>;
    using Chords = std::optional<std::vector<runtime::Ref<LumBaseMultiInput>>>;

    // One list of widgets and the smallest x and y among them: the unit of moves from list
    // to list.
    struct ListRecord {
        int32_t x = 0;
        int32_t y = 0;
        std::shared_ptr<WidgetList> widgets;
    };

    // Key set flags (combinable), then input methods.
    static constexpr int32_t KEYS_TAB = 0x1;
    static constexpr int32_t KEYS_WASD = 0x10;
    static constexpr int32_t KEYS_ARROWS = 0x100;
    static constexpr int32_t KEYS_NUMPAD = 0x1000;
    static constexpr int32_t GAMEPAD_DPAD = 0x10000;
    static constexpr int32_t GAMEPAD_LEFT_STICK = 0x100000;
    static constexpr int32_t GAMEPAD_RIGHT_STICK = 0x1000000;
    static constexpr int32_t GAMEPAD_SHOULDER_BUTTONS = 0x10000000;
    static constexpr int32_t INPUT_NONE = 0;
    static constexpr int32_t INPUT_KEYS = 1;
    static constexpr int32_t INPUT_GAMEPAD = 0x10;

    static constexpr const char* FINGER_SMALL = "lumen/lumen-ui/img/finger_small.png";
    static constexpr const char* FINGER_BIG = "lumen/lumen-ui/img/finger_big.png";

    // image: an image path or a bitmap; none picks the finger for the game's height.
    explicit LumUICursor(Callback callback = nullptr, int32_t inputMethod = INPUT_KEYS, int32_t defaultKeys = KEYS_TAB,
                         const runtime::Dynamic& image = runtime::Dynamic());
    ~LumUICursor() override;

    Callback callback;
    bool wrap = true;
    int32_t location = -1;  // written through set_location; negative: none, hidden
    int32_t listIndex = 0;  // written through set_listIndex
    bool ignoreNextInput = false;
    GamepadAutoConnectPreference gamepadAutoConnect;
    runtime::Ref<LumGamepad> _gamepad;  // read and written through get_gamepad / set_gamepad
    Chords keysUp, keysDown, keysLeft, keysRight, keysClick;
    runtime::Ref<Anchor> anchor;
    bool dispatchEvents = true;
    int32_t inputMethod = INPUT_KEYS;
    std::vector<ListRecord> _lists;
    std::shared_ptr<WidgetList> _widgets;
    runtime::Ref<LumUIMouse> _newMouse;
    double lastMouseX = 0;
    double lastMouseY = 0;
    bool _clickPressed = false;
    int32_t _defaultCode = KEYS_TAB;
    runtime::Ref<Anchor> _rightAnchor, _topAnchor, _leftAnchor, _bottomAnchor;
    double _clickTime = 0;

    // ---- widget lists ----
    void addWidgetsFromUI(LumUI* ui);
    void addWidgetList(const WidgetList& list);
    void addWidget(LumSprite* widget);
    bool removeWidget(LumSprite* widget);
    bool removeWidget(LumSprite* widget, WidgetList* list);
    void clearWidgets();
    void sortWidgets(SortMethod method);
    void sortWidgets(SortMethod method, WidgetList* list);
    LumSprite* getCurrentWidget() const;
    int32_t set_location(int32_t value);
    int32_t set_listIndex(int32_t value);
    bool jumpTo(LumSprite* widget);
    bool jumpToXY(double x, double y);
    void findVisibleLocation(int32_t start, bool forward = true, bool wrapAround = true);

    // ---- keys and gamepads ----
    void setDefaultKeys(int32_t flags);
    void _addToKeys(Chords& list, runtime::Ref<LumBaseMultiInput> chord);
    void _newKeys();
    void _clearKeys();
    bool _clickKeysJustPressed() const;
    bool _clickKeysPressed() const;
    LumGamepad* getGamepad(bool fallback = true) const;
    LumGamepad* get_gamepad() const { return _gamepad.get(); }
    LumGamepad* set_gamepad(LumGamepad* pad);

    // ---- frame ----
    void update(double elapsed) override;
    void destroy() override;
    bool set_visible(bool value) override;

    void _doInput(int32_t X, int32_t Y, int32_t recursion = 0);
    void _checkKeys();
    void _doPress(LumPoint* point = nullptr);
    void _doRelease(LumPoint* point = nullptr);
    void _doMouseMove(LumPoint* point = nullptr);
    runtime::Ref<LumPoint> _getWidgetPoint(LumCamera* camera = nullptr);
    void _updateCursor();
    void _flipAnchor(const std::string& side, LumObject* target);
    int32_t _findNextY(int32_t Y, int32_t index, const WidgetList* widgets, const std::vector<ListRecord>* records) const;
    int32_t _wrapY(int32_t Y, int32_t index, const WidgetList* widgets, const std::vector<ListRecord>* records) const;
    static int32_t _wrapX(int32_t X, int32_t index, int32_t length);
    static int32_t _sortXYVisible(LumSprite* a, LumSprite* b);
    static int32_t _sortIDVisible(LumSprite* a, LumSprite* b);
    static int32_t _sortXYWidgetList(const ListRecord& a, const ListRecord& b);

private:
    LumSprite* widgetAt(int32_t index) const;
    size_t currentLength() const { return _widgets ? _widgets->size() : 0; }
    void send(const char* id, LumSprite* widget);
    void dispatchMouse(const char* type, double x, double y);
    // The point to fake the mouse at: the given one, or the pointed widget's (then `made`).
    runtime::Ref<LumPoint> pointFor(LumPoint* given, bool& made);
};

}  // namespace lumen
