#pragma once
// A set of sounds under one volume factor. A sound is in the group its `group` names and
// in no other; add, remove and the sound's set_group keep it so.

#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class LumSound;

class LumSoundGroup : public runtime::Object {
    RT_CLASS(LumSoundGroup)
public:
    explicit LumSoundGroup(double volume = 1);
    ~LumSoundGroup() override;

    std::vector<runtime::Ref<LumSound>> sounds;

    bool add(LumSound* sound);
    bool remove(LumSound* sound);
    void pause();
    void resume();

    double get_volume() const { return volume_; }
    // Not clamped; re-applies every member's output volume at once.
    double set_volume(double volume);

private:
    bool contains(const LumSound* sound) const;
    double volume_ = 1;
};

}  // namespace lumen
