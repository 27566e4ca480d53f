/*
 * Keeps a list of sounds that are paused, resumed and scaled in volume together. The list holds
 * references, while each sound points back with a plain pointer, so both ends must change
 * together. That is why add and remove also call the sound's set_group.
 */
#include "lumen/system/LumSoundGroup.hpp"

#include <algorithm>

#include "lumen/system/LumSound.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumSoundGroup::LumSoundGroup(double volume) { set_volume(volume); }

// Sounds can outlive the group, so a back pointer that still names it is cleared; one naming
// another group is left alone.
LumSoundGroup::~LumSoundGroup() {
    for (const runtime::Ref<LumSound>& s : sounds)
        if (s->group_ == this) s->group_ = nullptr;
}

bool LumSoundGroup::contains(const LumSound* sound) const {
    return std::any_of(sounds.begin(), sounds.end(), [&](const runtime::Ref<LumSound>& s) { return s.get() == sound; });
}

bool LumSoundGroup::add(LumSound* sound) {
    if (!sound || contains(sound)) return false;
    sounds.emplace_back(sound);
    sound->set_group(this);
    return true;
}

bool LumSoundGroup::remove(LumSound* sound) {
    if (!sound || !contains(sound)) return false;
    // Holds the sound until the return, since the list may have the last reference.
    runtime::Ref<LumSound> keep(sound);
    sound->set_group(nullptr);
    // Searched after set_group, which may already have taken the sound out of the list.
    auto it = std::find_if(sounds.begin(), sounds.end(), [&](const runtime::Ref<LumSound>& s) { return s.get() == sound; });
    if (it != sounds.end()) sounds.erase(it);
    return true;
}

void LumSoundGroup::pause() {
    for (size_t i = 0; i < sounds.size(); ++i) sounds[i]->pause();
}

void LumSoundGroup::resume() {
    for (size_t i = 0; i < sounds.size(); ++i) sounds[i]->resume();
}

double LumSoundGroup::set_volume(double volume) {
    volume_ = volume;
    for (size_t i = 0; i < sounds.size(); ++i) sounds[i]->updateTransform();
    return volume;
}

}  // namespace lumen

using lumen::LumSound;
using lumen::LumSoundGroup;
using runtime::arg;

RT_REFLECT(LumSoundGroup, "lumen.system.LumSoundGroup", void) {
    b.constructor<double>(arg("volume", 1.0))
        .field("sounds",
               [](LumSoundGroup& g) {
                   // Scripts get a new array on each read, so changing it does not change the
                   // group.
                   std::vector<runtime::Dynamic> items;
                   for (const auto& s : g.sounds) items.push_back(runtime::Dynamic::instance(s.get()));
                   return runtime::Dynamic::array(std::move(items));
               },
               nullptr)
        .property("volume", &LumSoundGroup::get_volume, &LumSoundGroup::set_volume)
        .method("add", &LumSoundGroup::add, arg("sound"))
        .method("remove", &LumSoundGroup::remove, arg("sound"))
        .method("pause", &LumSoundGroup::pause)
        .method("resume", &LumSoundGroup::resume);
}
