#pragma once
// One Lua script file in a Lua state of its own: loading, globals, events sent by name,
// and the property-path host functions. Scripts are mod code: their errors are traced with
// file and line and the game goes on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "luaglue/Lua.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/ScriptBudgetKept.hpp"
#include "runtime/ScriptOwner.hpp"
#include "source/PutOffEvents.hpp"

struct lua_State;
class PlayState;

namespace lumen {
class LumCamera;
class LumRuntimeShader;
class LumTypedGroupBase;
template <class T>
class LumTypedGroup;
}
namespace platform {
enum class BlendMode : uint8_t;
}

// A sprite a script made under a tag.
class ModchartSprite : public lumen::LumSprite {
    RT_CLASS(ModchartSprite)
public:
    explicit ModchartSprite(double x = 0, double y = 0);
    bool wasAdded = false;  // a member of the play screen
    runtime::Dynamic animOffsets = runtime::Dynamic::stringMap();  // animation -> [x, y]
};

// A text a script made under a tag: white, size 16, centred, black outline of 2, on the HUD
// camera and fixed on screen; drawn only once the script adds it.
class ModchartText : public lumen::LumText {
    RT_CLASS(ModchartText)
public:
    ModchartText(double x, double y, const std::string& text, double width);
    bool wasAdded = false;  // a member of a screen
};

// One line of the on-screen script message list: fully visible for five seconds, then fading
// out over the sixth.
class DebugLuaText : public lumen::LumText {
    RT_CLASS(DebugLuaText)
public:
    DebugLuaText(const std::string& text, const runtime::Dynamic& parentGroup, int32_t color);
    void update(double elapsed) override;
    void destroy() override;
    static constexpr double kLifetime = 6;  // seconds, the last one fading
    double disableTime = kLifetime;
    runtime::Dynamic parentGroup;

    // Puts a new line at the top of `list`, moving the living ones down a line and dropping
    // the oldest of 35: the play screen's script messages and every screen's traced errors.
    // With a `wrapWidth` the text wraps at that width and the others move down by its height.
    static void pushLine(lumen::LumTypedGroup<DebugLuaText>& list, const std::string& text, uint32_t color,
                         double wrapWidth = 0);
};

namespace iscript {
class Interp;
}

// The shared runner of inline script code: one interpreter with the game's classes preset.
class InlineScript : public runtime::Object {
    RT_CLASS(InlineScript)
public:
    InlineScript();
    ~InlineScript() override;
    // Parses and runs one piece of code; parse and run errors reach the caller unchanged.
    runtime::Dynamic execute(const std::string& codeToRun);
    runtime::Dynamic get_variables() const;
    runtime::Ref<iscript::Interp> interp;
    // After script code ran: counts in the account what scripts keep in the play screen's
    // variables and in this runner's globals. Past the account, what grew is dropped, the
    // running script is stopped for memory and the refusal thrown as a script error.
    void countKept();
    // After script code was stopped for memory, wherever: what grew there is dropped all the
    // same; answers what was dropped, to be told after the stop (see KeptValues::dropGrown).
    std::string dropKept();
    // The runner's share of the account goes with it, as the screen's variables do.
    runtime::KeptValues kept;
};

// One host function as scripts see it: its name, its parameters ("name:kind[=default]" joined
// by ","; kinds f float, i integer, b Boolean, s string, a any) and what it answers when it
// cannot do its work.
struct HostFunctionInfo {
    const char* name;
    const char* params;
    runtime::Dynamic (*failure)();
};

class TambleLua : public runtime::Object {
    RT_CLASS(TambleLua)
public:
    static const int Function_Stop = 1;
    static const int Function_Continue = 0;
    static const int Function_StopLua = 2;
    // VM instructions one load or one event may run before it is stopped as a runaway.
    static int instructionLimit;
    // Bytes one script's Lua state may hold while its code runs; past it an allocation fails.
    static size_t memoryLimit;
    // What one call into a script may spend: the limits above and the Lua time limit.
    static runtime::ScriptBudget::Limits scriptLimits();
    static runtime::Ref<InlineScript> iscript;
    // The scripts `removeLuaScript` took out of `screen`'s list: their states close as the
    // screen ends.
    static void endRemoved(const PlayState* screen);

    // Every host function in registration order ("noteTweenAngle" twice).
    static const std::vector<HostFunctionInfo>& catalogue();

    explicit TambleLua(const std::string& script);
    ~TambleLua() override;

    runtime::Dynamic call(const std::string& func, const std::vector<runtime::Dynamic>& args = {});
    void set(const std::string& variable, const runtime::Dynamic& value);
    bool getBool(const std::string& variable);
    std::string getErrorMessage(int status);
    void stop();
    void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false,
                  uint32_t color = 0xFFFFFFFF);
    // An error of the script's: on screen in debug mode or for a guard's stop, else only to the
    // trace output.
    void traceError(const std::string& text, bool stopped = false);
    static std::string typeToString(int type);
    // Where one-segment paths start: the game-over screen while the player is dead, else the
    // running play screen (null without one).
    static runtime::Dynamic getInstance();

    // Script objects by name: a sprite tag, a text tag (when texts count), a sprite kept in
    // the variables, else the index path on the instance.
    static runtime::Dynamic getObjectDirectly(const std::string& name, bool checkForTextsToo = true);
    static runtime::Dynamic getPropertyLoopThingWhatever(const std::vector<std::string>& pieces,
                                                         bool checkForTextsToo = true, bool getProperty = true);
    static runtime::Dynamic getTextObject(const std::string& name);
    // True when the value is of one of the types: a class (with its subclasses), an enum, or one
    // of the basic types Bool, Int, Float, String and Array by name.
    static bool isOfTypes(const runtime::Dynamic& value, const runtime::Dynamic& types);
    static runtime::Dynamic getVarInArray(const runtime::Dynamic& instance, const std::string& variable);
    static runtime::Dynamic setVarInArray(const runtime::Dynamic& instance, const std::string& variable,
                                          const runtime::Dynamic& value);
    runtime::Dynamic getGroupStuff(const runtime::Dynamic& leArray, const std::string& variable);
    void setGroupStuff(const runtime::Dynamic& leArray, const std::string& variable, const runtime::Dynamic& value);
    void resetSpriteTag(const std::string& tag);
    void resetTextTag(const std::string& tag);
    runtime::Dynamic tweenShit(const std::string& tag, const std::string& vars);
    // Cancels and drops what is filed under the tag; an unknown tag does nothing.
    void cancelTween(const std::string& tag);
    void cancelTimer(const std::string& tag);
    // An ease by its name in any case, blanks around it ignored; linear for any other name.
    static lumen::EaseFunction getLumEaseByString(const std::string& name);
    // Gives the sprite the frames of the image's atlas of the kind named ("tex", "packer", ...).
    void loadFrames(lumen::LumSprite* spr, const std::string& image, const std::string& spriteType);
    // Records the shader's source texts from the mod folders; false when shaders are off,
    // the name leaves the game's folders or neither file exists.
    bool initLuaShader(const std::string& name, int32_t glslVersion = 120);
    // The runtime shader on the sprite a path names; null for no sprite or another shader.
    static lumen::LumRuntimeShader* getShader(const std::string& obj);
    // Script names of the play screen's cameras (the stage camera for any other name, null
    // without a play screen) and of blend modes (normal for any other name).
    static lumen::LumCamera* cameraFromString(const std::string& cam);
    static platform::BlendMode blendModeFromString(const std::string& blend);
    void initHaxeModule();

    // What owns the script's code: functions it made that the game keeps run under its guard.
    const std::shared_ptr<runtime::ScriptOwner>& scriptOwner() const { return owner_; }
    // Whether the script whose code `code` names still runs on the play screen: not closed (by
    // itself or the guard), not removed from the screen's scripts, its screen not gone. Code of
    // no script, the game's own, always does; that of other hosts until their guard closes them.
    static bool stillRuns(const runtime::ScriptOwner::Link& code);
    // How many of its events the script whose code `code` names has failed in so far (an error
    // raised, a global that could not be called); 0 for the code of no script.
    static uint64_t failedEvents(const runtime::ScriptOwner::Link& code);
    // After a guard's stop the script is closed for good, as its own close() would, and the
    // play screen takes no copy of its file for the rest of the song.
    void closeByGuard(const std::string& reason);
    // True when `call(func, args)` would run none of the script's code and answer
    // Function_Continue, which it then stands for: the script is closed, has no function of
    // that name (it counts as called), or its events are put off for the rest of the frame
    // (this one is kept or dropped). An event costs such a script a lookup, not a call.
    bool skips(const std::string& func, const std::vector<runtime::Dynamic>& args);
    // call(func, args) once skips(func, args) answered false, with nothing run in between.
    runtime::Dynamic callUnskipped(const std::string& func, const std::vector<runtime::Dynamic>& args);
    // The events waiting to be sent again.
    const tamblelua::PutOffEvents& putOffEvents() const { return putOff_; }

    lua_State* lua = nullptr;
    runtime::Dynamic camTarget;
    std::string scriptName;
    bool closed = false;
    std::string lastCalledFunction;

private:
    // Runs the script file and hands it the game's globals and host functions: false when the
    // file failed, or was not run because the load's time was spent.
    bool load(const std::string& script);
    // The load's time was spent before the script's start was done: it is not run, and says so.
    void refuseForLoad();
    // One event now; `later` when other scripts had spent the frame's time and the script has
    // a function for it.
    runtime::Dynamic send(const std::string& func, const std::vector<runtime::Dynamic>& args, bool& later);
    // Whether the script may have a function of that name.
    bool handles(const std::string& func);
    // The script is not run: `why` is told on screen and in the trace output.
    void refuseStart(const std::string& script, const std::string& why);
    void publishGlobals();
    void registerHostFunctions();
    // The error a failed call left on top of the state's stack, popped, as text.
    static std::string errorText(lua_State* L, int status);
    // A read or write of a global the script's own metamethods failed.
    void accessFailed(const std::string& name, const luaglue::Lua::Outcome& outcome);
    // The host's own part of a guard's closing; the owner asks for it once.
    void shutByGuard();
    friend class TambleLuaOwner;
    std::shared_ptr<runtime::ScriptOwner> owner_;
    tamblelua::PutOffEvents putOff_;
    uint64_t failedEvents_ = 0;
    bool starting_ = false;  // its parse, first run and create event run now
};
