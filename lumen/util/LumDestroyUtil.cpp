/*
 * Ends objects and returns pooled ones or bitmaps, while guarding what the game is still using.
 * Two guards stand in front: refuseInUse protects running screens and cameras from destroy, and
 * mayStop protects running screens and the game's plugins from being stopped. Both let through the
 * one object named by the innermost OwnTeardown on this thread. The Value functions adapt these
 * helpers to scripts: they hold a reference, ask the guards, then act. Static initialisation
 * registers the two interface classes and hands refuseInUse to the runtime.
 */
#include "lumen/util/LumDestroyUtil.hpp"

#include "lumen/LumBasic.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPointSlot.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

std::nullptr_t LumDestroyUtil::put(const LumPointSlot& slot) {
    if (slot.hasObject()) slot->put();
    return nullptr;
}

namespace {

// A null object fails the cast and gives false. True means destroy has run, which lets destroyAny
// stop at the first type that matches.
template <class T>
bool destroyAs(runtime::Object* object) {
    auto* t = dynamic_cast<T*>(object);
    if (t) t->destroy();
    return t != nullptr;
}

// Follows subState from the game's current state downwards, so every open sub-state counts as well
// as the state itself. Without a game the chain is empty and the answer is false.
bool runningScreen(const runtime::Object* object) {
    for (const LumState* state = LumG::game ? LumG::game->_state.get() : nullptr; state; state = state->subState.get())
        if (state == object) return true;
    return false;
}

// Objects made by a script are ruled out first, so a script's own plugin does not count even when
// it is in the list.
bool gamePlugin(const runtime::Object* object) {
    if (object->madeByScript() || !LumG::plugins) return false;
    for (const runtime::Ref<LumBasic>& plugin : LumG::plugins->list)
        if (plugin.get() == object) return true;
    return false;
}

// The object whose teardown is under way on this thread; null when there is none.
thread_local const runtime::Object* ownTeardown = nullptr;

}  // namespace

bool LumDestroyUtil::inUse(const runtime::Object* object) {
    if (!object) return false;
    // Compared apart from the list, so the current camera counts even when LumG::cameras does not
    // hold it.
    if (object == LumG::camera.get()) return true;
    if (LumG::cameras && LumG::cameras->list)
        for (const runtime::Ref<LumCamera>& camera : *LumG::cameras->list)
            if (camera.get() == object) return true;
    return runningScreen(object);
}

// There are three outcomes: true lets the stop go ahead, false asks the caller to skip it quietly,
// and an exception refuses it. A running screen is refused only while script acts; outside script
// it may be stopped.
bool LumDestroyUtil::mayStop(const runtime::Object& object, const char* member, bool stops, bool screensOnly) {
    if (!stops || &object == ownTeardown) return true;
    const bool script = runtime::scriptActsNow();
    const char* why = nullptr;
    if (script && runningScreen(&object)) why = "the screen is running; the game ends it when it leaves";
    else if (!screensOnly && gamePlugin(&object)) {
        // Outside script code only the engine's own walks get here (a screen's teardown ending a
        // script's group the script put a manager in): they pass over it.
        if (!script) return false;
        why = "the game runs this plugin for every screen (its tweens, timers or mouse events); script code cannot stop it";
    }
    if (why) throw runtime::Exception(runtime::callLabel(object.classInfo(), member) + ": " + why);
    return true;
}

// While script acts, mayStop either returns true or throws, so its result can be dropped here.
void LumDestroyUtil::refuseStopping(const runtime::Object& object, const char* member, bool stops, bool screensOnly) {
    if (stops && runtime::scriptActsNow()) mayStop(object, member, stops, screensOnly);
}

// The previous object is saved because teardowns can nest; guards must therefore end in the
// reverse order of their making, as scoped locals do.
LumDestroyUtil::OwnTeardown::OwnTeardown(const runtime::Object* object) noexcept : saved_(ownTeardown) {
    ownTeardown = object;
}
LumDestroyUtil::OwnTeardown::~OwnTeardown() { ownTeardown = saved_; }

// inUse is false for null, so object can be dereferenced once this test is passed.
void LumDestroyUtil::refuseInUse(const runtime::Object* object) {
    if (object == ownTeardown || !(runtime::ScriptRun::active() || runtime::ScriptBudget::open()) || !inUse(object))
        return;
    const runtime::ClassInfo* cls = object->classInfo();
    const std::string name = (cls ? cls->name() : std::string("object")) + ".destroy: ";
    // inUse reports only cameras and screens, so whatever is not a state here is a camera.
    if (dynamic_cast<const LumState*>(object))
        throw runtime::Exception(name + "the screen is running; the game ends it when it leaves");
    throw runtime::Exception(name + "the game still draws with this camera (LumG.camera or LumG.cameras)");
}

// The guard comes first, so a refusal throws before anything is destroyed. The chain then stops at
// the first match: an object that fits two of the types is still destroyed once.
bool LumDestroyUtil::destroyAny(runtime::Object* object) {
    refuseInUse(object);
    // Animations and their controllers are many, so they spare the interface's second vptr as
    // game objects do.
    return destroyAs<LumBasic>(object) || destroyAs<ILumDestroyable>(object) || destroyAs<LumBaseAnimation>(object) ||
           destroyAs<LumAnimationController>(object);
}

std::nullptr_t LumDestroyUtil::dispose(platform::BitmapData* bitmapData) {
    if (bitmapData) bitmapData->dispose();
    return nullptr;
}

runtime::Ref<platform::BitmapData> LumDestroyUtil::disposeIfNotEqual(const runtime::Ref<platform::BitmapData>& bitmapData,
                                                                     double width, double height) {
    // Sizes are compared as doubles, without truncation: a bitmap 64 wide asked for 64.5 is
    // disposed.
    if (!bitmapData) return nullptr;
    // NaN compares unequal, so it disposes too.
    if (double(bitmapData->width()) != width || double(bitmapData->height()) != height) {
        bitmapData->dispose();
        return nullptr;
    }
    return bitmapData;
}

namespace {

using runtime::Dynamic;

Dynamic destroyValue(const Dynamic& object) {
    // Held for the whole call, so the object outlives its own destroy even if that drops the last
    // other reference.
    runtime::Ref<runtime::Object> keep(object.object());
    runtime::refuseEndingGameObjects(keep.get(), "destroy");
    LumDestroyUtil::destroyAny(keep.get());
    return Dynamic();
}

Dynamic putValue(const Dynamic& object) {
    // A value that is not pooled is passed over without an error.
    if (auto* p = dynamic_cast<ILumPooled*>(object.object())) {
        runtime::Ref<runtime::Object> keep(object.object());
        runtime::refuseEndingGameObjects(keep.get(), "put");
        p->put();
    }
    return Dynamic();
}

// Applies Each to every item and then empties the array itself, so all holders of that array see
// it empty. A value that is neither array nor list is ignored.
template <Dynamic (*Each)(const Dynamic&)>
Dynamic walkArray(const Dynamic& array) {
    if (!array.isArray() && !array.isList()) return Dynamic();
    runtime::ArrayData& items = array.arr();
    for (size_t i = 0; i < items.items.size(); ++i) {
        // Copied because Each can run code that changes the array, which would leave a reference
        // into it dangling. The size is read again at each step for the same reason.
        Dynamic item = items.items[i];
        Each(item);
    }
    items.items.clear();
    return Dynamic();
}

// Every item is asked before any ends: a refused one leaves the list as it was.
Dynamic destroyArrayValue(const Dynamic& array) {
    if (array.isArray() || array.isList())
        for (const Dynamic& item : array.arr().items) {
            // Numbers, strings and other non-instances are asked about as null.
            const runtime::Object* object = item.isInstance() ? item.object() : nullptr;
            runtime::refuseEndingGameObjects(object, "destroy");
            LumDestroyUtil::refuseInUse(object);
        }
    return walkArray<&destroyValue>(array);
}

Dynamic disposeValue(const Dynamic& bitmap) {
    LumDestroyUtil::dispose(bitmap.as<platform::BitmapData>());
    return Dynamic();
}

Dynamic disposeIfNotEqualValue(const Dynamic& bitmap, double width, double height) {
    runtime::Ref<platform::BitmapData> kept =
        LumDestroyUtil::disposeIfNotEqual(runtime::Ref<platform::BitmapData>(bitmap.as<platform::BitmapData>()), width, height);
    // Hands back the caller's own value when the size matched, and an empty one after disposal.
    return kept ? bitmap : Dynamic();
}

// The two interfaces have no instances of their own: by name they answer for any object that
// implements them.
const runtime::Registrar interfaces([] {
    // Static because the registry is given their addresses, which must stay valid after this
    // lambda returns.
    static runtime::ClassInfo destroyable, pooled;
    auto method = [](const char* name, Dynamic (*call)(const Dynamic&)) {
        // Wraps self in a Dynamic, so the interface methods run the same functions, guards
        // included, as the script statics.
        return runtime::MethodInfo{name, {}, [call](runtime::Object* self, runtime::Args) { return call(Dynamic::instance(self)); }};
    };
    destroyable.setName("lumen.util.ILumDestroyable");
    destroyable.addMethod(method("destroy", &destroyValue));
    pooled.setName("lumen.util.ILumPooled");
    pooled.setSuperClass(&destroyable);
    pooled.addMethod(method("put", &putValue));
    runtime::registry::addClass(&destroyable);
    runtime::registry::addClass(&pooled);
    runtime::setFirstRefusal(&LumDestroyUtil::refuseInUse);
});

}  // namespace

}  // namespace lumen

RT_REFLECT(lumen::LumDestroyUtil, "lumen.util.LumDestroyUtil", void) {
    using namespace lumen;
    using runtime::arg;
    // Scripts get the Value wrappers, not the class's own templates, which cannot be bound without
    // a type.
    b.staticMethod("destroy", &destroyValue, arg("object"))
        .staticMethod("destroyArray", &destroyArrayValue, arg("array"))
        .staticMethod("put", &putValue, arg("object"))
        .staticMethod("putArray", &walkArray<&putValue>, arg("array"))
        .staticMethod("dispose", &disposeValue, arg("bitmapData"))
        .staticMethod("disposeIfNotEqual", &disposeIfNotEqualValue, arg("bitmapData"), arg("width"), arg("height"));
}
