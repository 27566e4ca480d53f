/*
 * Passes display lists to the platform's compositor and hooks the game into a stage. Attaching
 * registers one callback that draws the game and another that lists its children for pointer
 * events. Both look up the current game when they run, so a game set later is found without
 * attaching again, and they do nothing while the game is on another stage.
 */
#include "lumen/graphics/display/DisplayRenderer.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "platform/Compositor.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"

namespace lumen {

void DisplayRenderer::render(platform::Renderer& renderer, std::span<const runtime::Ref<runtime::Object>> roots,
                             double originX, double originY, const DisplayFilterList* filters) {
    platform::Compositor::render(renderer, roots, originX, originY, filters);
}

void DisplayRenderer::render(platform::Renderer& renderer, DisplaySprite& root) {
    platform::Compositor::render(renderer, root);
}

void DisplayRenderer::renderGame(platform::Renderer& renderer, const LumGame& game) {
    // An empty filter list is passed as null, the same value that render uses by default for no
    // filters.
    platform::Compositor::render(renderer, game.children(), game.x, game.y,
                                 game.filters.empty() ? nullptr : &game.filters);
}

void DisplayRenderer::attachTo(platform::Stage& stage) {
    static platform::Stage* attached = nullptr;
    static uint32_t generation = 0;
    // A changed context generation lets the same stage register again.
    if (attached == &stage && generation == platform::Renderer::contextGeneration()) return;
    attached = &stage;
    generation = platform::Renderer::contextGeneration();
    platform::Stage* s = &stage;
    stage.addRenderCallback([s](platform::Renderer& r) {
        LumGame* game = LumG::game.get();
        if (game && game->stage() == s) renderGame(r, *game);
    });
    // What the game draws takes the pointer's events, as drawn: its children over the root.
    stage.setOverlayTrees([s](std::vector<DisplaySprite*>& trees) {
        LumGame* game = LumG::game.get();
        if (!game || game->stage() != s) return;
        for (const runtime::Ref<runtime::Object>& child : game->children())
            if (auto* shown = dynamic_cast<DisplaySprite*>(child.get())) {
                // Uses the same offset that renderGame draws with, so pointer positions match the
                // picture.
                shown->setTopLevel(s, game->x, game->y);
                trees.push_back(shown);
            }
    });
}

size_t DisplayRenderer::pooledLayers() { return platform::Compositor::pooledLayers(); }

}  // namespace lumen
