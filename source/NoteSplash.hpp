#pragma once
// The burst drawn over a player's receptor for a hit that earns one: one of two animations of
// the lane's colour at a slightly random speed, tinted like the note. Pooled: it kills itself
// when its animation ends and the play screen revives it for the next hit.

#include <cstdint>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class ColorSwap;
class Note;
namespace lumen {
template <class T>
class LumTypedGroup;
}

class NoteSplash : public lumen::LumSprite {
    RT_CLASS(NoteSplash)
public:
    runtime::Ref<ColorSwap> colorSwap;
    runtime::Dynamic idleAnim;
    runtime::Dynamic textureLoaded;

    explicit NoteSplash(double x = 0, double y = 0, int32_t note = 0);
    ~NoteSplash() override;

    void setupNoteSplash(double x, double y, int32_t note = 0, const runtime::Dynamic& texture = {},
                         double hueColor = 0, double satColor = 0, double brtColor = 0);
    void loadAnims(const std::string& skin);
    // A splash from `group` (a dead one revived, else a new one) for a hit on `lane` at (x, y):
    // the chart's splash skin or "noteSplashes" with the lane's colour setting, or the note's
    // own texture and colour when a note is given.
    static void spawnInto(lumen::LumTypedGroup<NoteSplash>& group, double x, double y, int32_t lane, Note* note);
    void update(double elapsed) override;
};
