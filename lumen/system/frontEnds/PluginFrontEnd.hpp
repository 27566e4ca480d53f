#pragma once
// The engine's plugins (LumG::plugins): game objects outside every state that the game object
// updates each step and draws each frame, at most one per class name. Made with the global
// timer, tween and mouse-event managers, in that order.

#include <vector>

#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumBasic;

class PluginFrontEnd : public runtime::Object {
    RT_CLASS(PluginFrontEnd)
public:
    PluginFrontEnd();
    ~PluginFrontEnd() override;

    std::vector<runtime::Ref<LumBasic>> list;

    // Appends the plugin unless one of the same class name is listed; returns its argument
    // either way. A null plugin is refused.
    template <class T>
    T* add(T* plugin) {
        addBasic(plugin);
        return plugin;
    }
    LumBasic* addBasic(LumBasic* plugin);
    // The first listed instance of the class or of a subclass, else null.
    LumBasic* get(const runtime::ClassInfo* classType) const;
    template <class T>
    T* get() const {
        for (const runtime::Ref<LumBasic>& p : list)
            if (T* t = dynamic_cast<T*>(p.get())) return t;
        return nullptr;
    }
    // Takes out the last listed occurrence of the very plugin; returns it in every case.
    LumBasic* remove(LumBasic* plugin);
    // Takes out every instance of the class or of a subclass; true when any was listed.
    bool removeType(const runtime::ClassInfo* classType);

    // Walk by index, reading the length anew: plugins appended meanwhile are reached.
    void update(double elapsed);
    void draw();
};

}  // namespace lumen
