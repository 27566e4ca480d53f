/*
 * Lists the graphics settings as option rows and then has the base menu build itself from them.
 * Two rows carry hooks, so a change takes effect while the menu is still open: one switches
 * smoothing on the list's own sprites, the other hands the new frame rate to the store's apply
 * function. Both hooks read the value back from ClientPrefs, not from the row, and so count on it
 * being stored first.
 */
#include "source/options/GraphicsSettingsSubState.hpp"

#include "lumen/LumSprite.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"

using runtime::Dynamic;

namespace options {

// The base is constructed as Deferred, so the titles and rows must be in place before build() at
// the end.
GraphicsSettingsSubState::GraphicsSettingsSubState() : BaseOptionsMenu(Deferred{}) {
    title = Dynamic("Graphics");
    rpcTitle = Dynamic("Graphics Settings Menu");

    addOption(runtime::make<Option>(
                  "Low Quality",
                  Dynamic("If checked, disables some background details,\ndecreases loading times and improves performance."),
                  "lowQuality", Dynamic("bool"), Dynamic(false))
                  .get());

    auto smooth = runtime::make<Option>(
        "Anti-Aliasing",
        Dynamic("If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals."),
        "globalAntialiasing", Dynamic("bool"), Dynamic(true));
    smooth->showBoyfriend = true;
    smooth->onChange = hook(&GraphicsSettingsSubState::onChangeAntiAliasing);
    addOption(smooth.get());

    addOption(runtime::make<Option>("Shaders",
                                    Dynamic("If unchecked, disables shaders.\nIt's used for some visual effects, and "
                                            "also CPU intensive for weaker PCs."),
                                    "shaders", Dynamic("bool"), Dynamic(true))
                  .get());

    auto rate = runtime::make<Option>("Framerate", Dynamic("Pretty self explanatory, isn't it?"), "framerate",
                                      Dynamic("int"), Dynamic(60));
    // The limits are cast to whole numbers to match the row's "int" kind; without a known range
    // the row keeps the bounds it came with.
    if (const ClientPrefs::Range* r = ClientPrefs::rangeOf("framerate")) {
        rate->minValue = Dynamic(int32_t(r->min));
        rate->maxValue = Dynamic(int32_t(r->max));
    }
    rate->displayFormat = "%v FPS";
    rate->onChange = hook(&GraphicsSettingsSubState::onChangeFramerate);
    addOption(rate.get());

    build();
}

GraphicsSettingsSubState::~GraphicsSettingsSubState() = default;

void GraphicsSettingsSubState::onChangeAntiAliasing() {
    // The list's own members only: the letters and boxes inside its groups keep theirs.
    for (size_t i = 0; i < members.size(); ++i) {
        auto* sprite = dynamic_cast<lumen::LumSprite*>(members[i].get());
        // LumText derives from LumSprite, so the first cast lets text through and the second one
        // has to keep it out.
        if (sprite && !dynamic_cast<lumen::LumText*>(sprite)) sprite->set_antialiasing(ClientPrefs::globalAntialiasing);
    }
}

void GraphicsSettingsSubState::onChangeFramerate() { ClientPrefs::applyFramerate(ClientPrefs::framerate); }

}  // namespace options

RT_REFLECT(options::GraphicsSettingsSubState, "options.GraphicsSettingsSubState", options::BaseOptionsMenu) {
    using C = options::GraphicsSettingsSubState;
    b.constructor<>()
        .method("onChangeAntiAliasing", &C::onChangeAntiAliasing)
        .method("onChangeFramerate", &C::onChangeFramerate);
}
