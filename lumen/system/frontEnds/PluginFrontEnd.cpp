/*
 * Keeps the engine's plugins in one ordered list and passes update and draw on to those whose
 * flags allow it. The constructor makes the timer, tween and mouse event managers, stores each in
 * its class's global pointer and lists that same object. Adding compares simple class names, while
 * lookup and removal by type go by subclass. The versions reachable by name run their check for
 * the game's own plugins before the list is changed.
 */
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"

#include <string_view>

#include "lumen/LumBasic.hpp"
#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/input/mouse/LumMouseEvent.hpp"
#include "lumen/input/mouse/LumMouseEventManager.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

namespace {

// Cuts the package off at the last dot: "lumen.util.LumTimerManager" gives "LumTimerManager". An
// object without class info gives an empty name.
std::string_view simpleClassName(const runtime::Object* o) {
    const runtime::ClassInfo* c = o ? o->classInfo() : nullptr;
    if (!c) return {};
    std::string_view name = c->name();
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// A null plugin, a null class type or a plugin of no registered class matches nothing, so callers
// need no test of their own.
bool isInstanceOf(const LumBasic* plugin, const runtime::ClassInfo* classType) {
    const runtime::ClassInfo* c = plugin ? plugin->classInfo() : nullptr;
    return c && classType && c->isSubclassOf(classType);
}

}  // namespace

// Listed in the order made, so unless the list is changed, update reaches timers first, then
// tweens, then mouse events.
PluginFrontEnd::PluginFrontEnd() {
    LumTimer::globalManager = runtime::make<LumTimerManager>();
    add(LumTimer::globalManager.get());
    LumTween::globalManager = runtime::make<LumTweenManager>();
    add(LumTween::globalManager.get());
    LumMouseEvent::globalManager = runtime::make<LumMouseEventManager>();
    add(LumMouseEvent::globalManager.get());
}

// A tween names its manager, so a manager with tweens in its list would outlive the engine.
PluginFrontEnd::~PluginFrontEnd() {
    for (const runtime::Ref<LumBasic>& p : list)
        if (auto* tweens = dynamic_cast<LumTweenManager*>(p.get())) tweens->clear();
}

LumBasic* PluginFrontEnd::addBasic(LumBasic* plugin) {
    if (!plugin) return nullptr;  // the list never holds null
    const std::string_view name = simpleClassName(plugin);
    // Packages are not compared, so two classes with the same simple name count as one, and so do
    // two plugins of no registered class. The newcomer is then left out, yet still returned as if
    // it had been listed.
    for (const runtime::Ref<LumBasic>& p : list)
        if (simpleClassName(p.get()) == name) return plugin;
    list.emplace_back(plugin);
    return plugin;
}

LumBasic* PluginFrontEnd::get(const runtime::ClassInfo* classType) const {
    // The first match in list order wins: a subclass instance listed earlier is returned ahead of
    // an exact match further on.
    for (const runtime::Ref<LumBasic>& p : list)
        if (isInstanceOf(p.get(), classType)) return p.get();
    return nullptr;
}

LumBasic* PluginFrontEnd::remove(LumBasic* plugin) {
    // Takes out one entry at most, the last that matches, since a list written by name may hold a
    // plugin twice. The argument is returned whether or not it was listed, and it is not
    // destroyed.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == plugin) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    return plugin;
}

bool PluginFrontEnd::removeType(const runtime::ClassInfo* classType) {
    bool removed = false;
    // Walking backwards keeps the indexes still to visit valid: in [A, B, B], erasing index 2
    // leaves 1 and 0 where they were. A forward walk would skip the entry that slides into the
    // gap.
    for (size_t i = list.size(); i-- > 0;) {
        if (isInstanceOf(list[i].get(), classType)) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            removed = true;
        }
    }
    return removed;
}

void PluginFrontEnd::update(double elapsed) {
    // Walks by index and reads the length anew, because a plugin's update may change the list and
    // an iterator would not survive that. A plugin appended during the pass is reached in the same
    // pass.
    for (size_t i = 0; i < list.size(); ++i) {
        runtime::Ref<LumBasic> plugin = list[i];  // kept while it runs, even if taken out
        if (plugin->exists && plugin->active) plugin->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (size_t i = 0; i < list.size(); ++i) {
        runtime::Ref<LumBasic> plugin = list[i];
        // Drawing depends on visible, not active, so a plugin paused through active is still
        // drawn.
        if (plugin->exists && plugin->visible) plugin->draw();
    }
}

}  // namespace lumen

using lumen::LumBasic;
using lumen::PluginFrontEnd;
using runtime::arg;
using runtime::Dynamic;

namespace {

// Each read builds a new array, so changing that array leaves the list alone; the field has to be
// written back.
Dynamic pluginList(const PluginFrontEnd& f) {
    std::vector<Dynamic> items;
    items.reserve(f.list.size());
    for (const runtime::Ref<LumBasic>& p : f.list) items.push_back(Dynamic::instance(p.get()));
    return Dynamic::array(std::move(items));
}

std::vector<const runtime::Object*> objectsOf(const std::vector<runtime::Ref<LumBasic>>& list) {
    std::vector<const runtime::Object*> out;
    for (const runtime::Ref<LumBasic>& p : list) out.push_back(p.get());
    return out;
}

// Entries that are not game objects are dropped: the list never holds null. The game's own
// plugins stay: without its managers no tween or timer of the game runs again.
void setPluginList(PluginFrontEnd& f, const Dynamic& v) {
    // Built apart from the live list, so the check below can compare old and new before anything
    // is replaced. A value that is not an array gives an empty list, which goes through the same
    // check. Unlike adding, this does not compare class names.
    std::vector<runtime::Ref<LumBasic>> list;
    if (v.isArray())
        for (const Dynamic& item : v.arr().items)
            if (LumBasic* b = item.as<LumBasic>()) list.emplace_back(b);
    runtime::refuseDroppingGameObjects(&f, "list", objectsOf(f.list), objectsOf(list));
    f.list = std::move(list);
}

// What taking out `classType`'s instances would leave listed.
std::vector<const runtime::Object*> leftAfterRemoving(const PluginFrontEnd& f, const runtime::ClassInfo* classType) {
    std::vector<const runtime::Object*> out;
    for (const runtime::Ref<LumBasic>& p : f.list) {
        const runtime::ClassInfo* c = p->classInfo();
        // The same test as isInstanceOf, which removeType uses, so the result is what that call
        // would leave. Change one and the other must follow, or the check would judge a different
        // list. With a null type everything stays.
        if (!(c && classType && c->isSubclassOf(classType))) out.push_back(p.get());
    }
    return out;
}

// The first argument is returned whether or not it was listed; one that is not of class T is not
// added.
template <class T>
std::function<Dynamic(PluginFrontEnd&, runtime::Args)> typedAdd() {
    return [](PluginFrontEnd& f, runtime::Args a) -> Dynamic {
        if (a.empty()) return Dynamic();
        if (T* plugin = a[0].as<T>()) f.add(plugin);
        return a[0];
    };
}

}  // namespace

RT_REFLECT(PluginFrontEnd, "lumen.system.frontEnds.PluginFrontEnd", void) {
    PluginFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.field("list", [](PluginFrontEnd& f) { return pluginList(f); },
            [](PluginFrontEnd& f, const Dynamic& v) { setPluginList(f, v); })
        .rawMethod("add_lumen_util_LumTimerManager", typedAdd<lumen::LumTimerManager>())
        .rawMethod("add_lumen_tweens_LumTweenManager", typedAdd<lumen::LumTweenManager>())
        .rawMethod("add_lumen_input_mouse_LumMouseEventManager", typedAdd<lumen::LumMouseEventManager>())
        .method("get", static_cast<LumBasic* (PluginFrontEnd::*)(const runtime::ClassInfo*) const>(&PluginFrontEnd::get),
                arg("classType"))
        .rawMethod("remove",
                   [](PluginFrontEnd& f, runtime::Args a) -> Dynamic {
                       LumBasic* plugin = a.empty() ? nullptr : a[0].as<LumBasic>();
                       // A plugin made by a script may go without the check. For any other, a copy
                       // of the list without it is compared with the current one before the
                       // removal.
                       if (plugin && !plugin->madeByScript()) {
                           std::vector<const runtime::Object*> left = objectsOf(f.list);
                           std::erase(left, plugin);
                           runtime::refuseDroppingGameObjects(&f, "remove", objectsOf(f.list), left);
                       }
                       return Dynamic::instance(f.remove(plugin));
                   })
        .rawMethod("removeType",
                   [](PluginFrontEnd& f, runtime::Args a) -> Dynamic {
                       const runtime::ClassInfo* type = a.empty() ? nullptr : a[0].classInfo();
                       // One type may match several plugins, so the check looks at the whole
                       // remaining list before the first is erased.
                       runtime::refuseDroppingGameObjects(&f, "removeType", objectsOf(f.list), leftAfterRemoving(f, type));
                       return Dynamic(f.removeType(type));
                   })
        .method("update", &PluginFrontEnd::update, arg("elapsed"))
        .method("draw", &PluginFrontEnd::draw);
}
