#include "source/ApplicationMainExit.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "source/LumTweenPlayState.hpp"
#include "source/Main.hpp"
#include "source/openfl/display/FPS.hpp"

void endApplicationRun() {
    // The states go before the static pools do: then every cached picture, kept ones too (a
    // picture and its frames refer to each other, so only destroying them frees them).
    if (lumen::LumG::game) lumen::LumG::game->end();
    // The play screen's own tweens hold sprites whose pictures go next.
    if (utils::LumTweenPlayState::globalManager) utils::LumTweenPlayState::globalManager->clear();
    if (lumen::LumG::cameras && lumen::LumG::cameras->list)
        for (const auto& camera : *lumen::LumG::cameras->list)
            if (camera) camera->clearDrawStack();
    if (lumen::LumG::bitmap) lumen::LumG::bitmap->reset();
    Main::current = nullptr;
    Main::fpsVar = nullptr;
    lumen::LumG::game = nullptr;
}
