// What scripts may ask of the mouse, the keyboard, gamepads, the game's controls, object
// positions and the shared random generator. Nothing here changes the game.
#include <cctype>
#include <unordered_map>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumG;
using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {

// The order matters: the value of a state is the row it reads in kMouseTests.
enum class State { JustPressed, Pressed, JustReleased };

// By state, then by button: left, middle, right.
using MouseTest = bool (lumen::LumMouse::*)() const;
// Pressed is row 1 and "right" is column 2, so mousePressed("right") calls get_pressedRight. A new
// state or button needs its row or column here in the same order.
constexpr MouseTest kMouseTests[3][3] = {
    {&lumen::LumMouse::get_justPressed, &lumen::LumMouse::get_justPressedMiddle, &lumen::LumMouse::get_justPressedRight},
    {&lumen::LumMouse::get_pressed, &lumen::LumMouse::get_pressedMiddle, &lumen::LumMouse::get_pressedRight},
    {&lumen::LumMouse::get_justReleased, &lumen::LumMouse::get_justReleasedMiddle,
     &lumen::LumMouse::get_justReleasedRight},
};

// "middle" and "right" name those buttons; anything else is the left one.
template <State S>
Dynamic mouseButton(Args a) {
    lumen::LumMouse* m = LumG::mouse.get();
    if (!m) return Dynamic(false);
    const std::string name = argText(a, 0);
    // Case counts: "Right" is not "right" and so reads the left button.
    const int button = name == "middle" ? 1 : name == "right" ? 2 : 0;
    return Dynamic((m->*kMouseTests[int(S)][button])());
}

// A named property of a state list; nothing for a name the list does not have.
Dynamic listProperty(const Dynamic& list, const std::string& name) {
    // The field is looked for first because the name comes straight from a script. A property that
    // throws while it is read is treated like one that does not exist.
    if (list.isNull() || name.empty() || !runtime::Reflect::hasField(list, name)) return Dynamic();
    try {
        return runtime::Reflect::getProperty(list, name);
    } catch (const runtime::Exception&) {
        return Dynamic();
    }
}

Dynamic keyList(State s) {
    const auto& k = LumG::keys;
    // Without a keyboard the list is null, which listProperty turns into an empty answer.
    if (!k) return Dynamic();
    switch (s) {
        case State::JustPressed: return Dynamic(k->justPressed);
        case State::Pressed: return Dynamic(k->pressed);
        default: return Dynamic(k->justReleased);
    }
}

template <State S>
Dynamic keyboard(Args a) {
    // An unknown key name gives null, not false. In a Lua condition both count as false, but a
    // comparison with false tells them apart.
    return listProperty(keyList(S), argText(a, 0));
}

// The codes anyHasState is given. They differ from the enum's own values of 0, 1 and 2, so a State
// must pass through here and not be cast.
int32_t stateCode(State s) { return s == State::JustPressed ? 2 : s == State::Pressed ? 1 : -1; }

std::string upper(std::string text) {
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

template <State S>
Dynamic anyGamepad(Args a) {
    const auto& pads = LumG::gamepads;
    if (!pads) return Dynamic(false);
    // Names are put in upper case before the lookup, so "a" and "A" ask for the same button. The
    // keyboard and gamepadButton calls pass their names on as written.
    return Dynamic(pads->anyHasState(lumen::LumGamepadInputID::fromString(upper(argText(a, 0))), stateCode(S)));
}

// Null when there is no gamepad manager; both callers test the result before using it.
lumen::LumGamepad* pad(Args a) { return LumG::gamepads ? LumG::gamepads->getByID(arg(a, 0).toInt()) : nullptr; }

template <bool X>
Dynamic gamepadAnalog(Args a) {
    lumen::LumGamepad* g = pad(a);
    if (!g) return Dynamic(0);
    // Omitted means the left stick; only an argument that is given and false picks the right one.
    const Dynamic left = arg(a, 1);
    const int32_t stick = left.isNull() || left.toBool() ? lumen::LumGamepadInputID::LEFT_ANALOG_STICK
                                                         : lumen::LumGamepadInputID::RIGHT_ANALOG_STICK;
    return Dynamic(X ? g->getXAxis(stick) : g->getYAxis(stick));
}

template <State S>
Dynamic gamepadButton(Args a) {
    lumen::LumGamepad* g = pad(a);
    if (!g) return Dynamic(false);
    const Dynamic list = S == State::JustPressed ? Dynamic(g->justPressed)
                         : S == State::Pressed   ? Dynamic(g->pressed)
                                                 : Dynamic(g->justReleased);
    // The comparison with true turns the null of an unknown button name into false, so this call
    // answers a boolean where the keyboard calls may answer null.
    return Dynamic(listProperty(list, argText(a, 1)) == Dynamic(true));
}

// A control of the player's set, through the screen's getControl; false while no screen
// offers one.
bool control(const std::string& name) {
    const Dynamic screen = TambleLua::getInstance();
    // The method is looked for by name first, since not every screen has to offer getControl. Any
    // answer other than true counts as not pressed.
    if (screen.isNull() || !runtime::Reflect::hasField(screen, "getControl")) return false;
    const Dynamic args[] = {Dynamic(name)};
    const Dynamic answer = runtime::Reflect::callMethod(screen, "getControl", runtime::Args(args));
    return answer == Dynamic(true);
}

// The space bar is read straight from the keyboard's three key lists, without going through the
// player's controls.
bool spaceKey(State s) {
    const auto& k = LumG::keys;
    if (!k) return false;
    switch (s) {
        case State::JustPressed: return k->justPressedKeys().check(lumen::LumKey::SPACE);
        case State::Pressed: return k->pressedKeys().check(lumen::LumKey::SPACE);
        default: return k->justReleasedKeys().check(lumen::LumKey::SPACE);
    }
}

template <State S>
Dynamic gameKey(Args a) {
    const std::string name = argText(a, 0);
    // Tried in order: the space bar, the note directions, then the menu controls. Names match
    // exactly, so "Left" finds nothing and gives false.
    if (name == "space") return Dynamic(spaceKey(S));
    static const std::unordered_map<std::string, const char*> notes = {
        {"left", "NOTE_LEFT"}, {"down", "NOTE_DOWN"}, {"up", "NOTE_UP"}, {"right", "NOTE_RIGHT"}};
    // The state is added to the control's name as a suffix: "left" asks for NOTE_LEFT_P when just
    // pressed, NOTE_LEFT_R when just released, and plain NOTE_LEFT while held.
    if (auto it = notes.find(name); it != notes.end())
        return Dynamic(control(std::string(it->second) + (S == State::JustPressed ? "_P" : S == State::JustReleased ? "_R" : "")));
    // Menu controls answer to keyJustPressed alone; keyPressed("accept") and keyReleased("accept")
    // fall through to false.
    if (S == State::JustPressed) {
        static const std::unordered_map<std::string, const char*> menus = {
            {"accept", "ACCEPT"}, {"back", "BACK"}, {"pause", "PAUSE"}, {"reset", "RESET"}};
        if (auto it = menus.find(name); it != menus.end()) return Dynamic(control(it->second));
    }
    return Dynamic(false);
}

template <bool X>
Dynamic mouseAxis(Args a) {
    const auto& m = LumG::mouse;
    if (!m) return Dynamic(0);
    // With no play screen the name leads to no camera: the game's default one is read.
    lumen::LumCamera* cam = TambleLua::cameraFromString(argText(a, 0));
    // The position is relative to the chosen camera, so one mouse position can read differently
    // for two cameras.
    const auto point = m->getScreenPosition(cam ? cam : LumG::camera.get());
    return Dynamic(X ? point->x : point->y);
}

// A name that leads through nothing is no sprite either: these reads never fail the script.
lumen::LumSprite* spriteAt(const std::string& path) {
    try {
        // "boyfriend" is one piece and is looked up directly. For "a.b.c" the loop function gets
        // all three pieces and finds the holder, from which the last piece, "c", is then read.
        const auto pieces = splitText(path, '.');
        Dynamic target = TambleLua::getObjectDirectly(pieces[0]);
        if (pieces.size() > 1)
            target = TambleLua::getVarInArray(TambleLua::getPropertyLoopThingWhatever(pieces), pieces.back());
        return target.as<lumen::LumSprite>();
    } catch (const runtime::Exception&) {
        return nullptr;
    }
}

enum class Point { Midpoint, Graphic, Screen };

template <Point P, bool X>
Dynamic objectPoint(Args a) {
    lumen::LumSprite* s = spriteAt(argText(a, 0));
    // A sprite that is not found reads as 0, the same as a sprite whose point really is at 0.
    if (!s) return Dynamic(0);
    // P is fixed at compile time, so only one of the three getters runs. The Ref holds the point
    // until its coordinate has been read.
    const runtime::Ref<lumen::LumPoint> p = P == Point::Midpoint ? s->getMidpoint()
                                            : P == Point::Graphic ? s->getGraphicMidpoint()
                                                                  : s->getScreenPosition();
    return Dynamic(X ? p->x : p->y);
}

// The entries of a comma list that read as numbers; others exclude nothing.
template <typename T>
std::vector<T> exclusions(const std::string& list) {
    std::vector<T> out;
    size_t start = 0;
    // For "3, x,-5" the entries are "3", "x" and "-5": the first and last are kept and "x" is
    // dropped. At the last entry find gives npos, which min cuts to the length 7, so start becomes
    // 8 and the loop ends.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string entry = trimText(list.substr(start, end - start));
        // On an empty entry, as between two commas, entry[0] is the string's closing NUL. digit is
        // then 0, which is not below the size of 0, so the entry is skipped.
        const size_t digit = entry[0] == '-' || entry[0] == '+' ? 1 : 0;
        // Only the start is tested: an optional sign and then a digit, so "7px" passes on to the
        // prefix parser while a lone "-" does not. A leading point, as in ".5", counts only in a
        // list of floats.
        const bool number = digit < entry.size() &&
                            (std::isdigit(static_cast<unsigned char>(entry[digit])) ||
                             (!std::is_integral_v<T> && entry[digit] == '.' && digit + 1 < entry.size() &&
                              std::isdigit(static_cast<unsigned char>(entry[digit + 1]))));
        if (number) {
            if constexpr (std::is_integral_v<T>) out.push_back(runtime::parseIntPrefix(entry));
            else out.push_back(runtime::parseFloatPrefix(entry));
        }
        start = end + 1;
    }
    return out;
}

Dynamic getRandomInt(Args a) {
    if (!LumG::random) return Dynamic(0);
    // The list is passed by address and has to live until the draw is done. getRandomInt(1, 3,
    // "2") leaves 2 out; without a third argument the list is empty.
    const auto excluded = exclusions<int32_t>(argText(a, 2));
    return Dynamic(LumG::random->int_(arg(a, 0).toInt(), arg(a, 1).toInt(), &excluded));
}

Dynamic getRandomFloat(Args a) {
    if (!LumG::random) return Dynamic(0);
    const auto excluded = exclusions<double>(argText(a, 2));
    return Dynamic(LumG::random->float_(arg(a, 0).toFloat(), arg(a, 1).toFloat(), &excluded));
}

// The argument is a chance in percent: 25 is true for about a quarter of the draws, and 0 never
// is, because the comparison is strict. Without a generator the answer is false.
Dynamic getRandomBool(Args a) { return Dynamic(LumG::random && LumG::random->float_(0, 100) < arg(a, 0).toFloat()); }
}  // namespace

const BodyTable& inputBodies() {
    // mouseClicked is the just-pressed test and mousePressed the held one, so the names do not
    // follow those of the keyboard calls. The template arguments alone tell the entries of a group
    // apart, and a wrong one still compiles.
    static const BodyTable bodies = {
        {"mouseClicked", mouseButton<State::JustPressed>},
        {"mousePressed", mouseButton<State::Pressed>},
        {"mouseReleased", mouseButton<State::JustReleased>},
        {"keyboardJustPressed", keyboard<State::JustPressed>},
        {"keyboardPressed", keyboard<State::Pressed>},
        {"keyboardReleased", keyboard<State::JustReleased>},
        {"anyGamepadJustPressed", anyGamepad<State::JustPressed>},
        {"anyGamepadPressed", anyGamepad<State::Pressed>},
        {"anyGamepadReleased", anyGamepad<State::JustReleased>},
        {"gamepadAnalogX", gamepadAnalog<true>},
        {"gamepadAnalogY", gamepadAnalog<false>},
        {"gamepadJustPressed", gamepadButton<State::JustPressed>},
        {"gamepadPressed", gamepadButton<State::Pressed>},
        {"gamepadReleased", gamepadButton<State::JustReleased>},
        {"keyJustPressed", gameKey<State::JustPressed>},
        {"keyPressed", gameKey<State::Pressed>},
        {"keyReleased", gameKey<State::JustReleased>},
        {"getMouseX", mouseAxis<true>},
        {"getMouseY", mouseAxis<false>},
        {"getMidpointX", objectPoint<Point::Midpoint, true>},
        {"getMidpointY", objectPoint<Point::Midpoint, false>},
        {"getGraphicMidpointX", objectPoint<Point::Graphic, true>},
        {"getGraphicMidpointY", objectPoint<Point::Graphic, false>},
        {"getScreenPositionX", objectPoint<Point::Screen, true>},
        {"getScreenPositionY", objectPoint<Point::Screen, false>},
        {"getRandomInt", getRandomInt},
        {"getRandomFloat", getRandomFloat},
        {"getRandomBool", getRandomBool},
    };
    return bodies;
}

}  // namespace tamblelua
