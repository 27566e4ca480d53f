#include "lumen/tweens/LumTween.hpp"

#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {
runtime::Ref<LumTweenManager> LumTween::globalManager;
}

using lumen::LumTween;

RT_REFLECT(LumTween, "lumen.tweens.LumTween", void) { b.staticField("globalManager", &LumTween::globalManager); }
