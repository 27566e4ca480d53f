/*
 * Fills the shared option list with rows that each name a key in the settings store, then has the
 * base menu build itself from them. Two local helpers keep the rows uniform: one adds a checkbox,
 * the other a bounded number. The volume row is written out by hand because it needs a hook, which
 * plays the hit sound at the new level. Numeric bounds come from the store's own ranges, so no
 * limit is repeated here.
 */
#include "source/options/GameplaySettingsSubState.hpp"

#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/MenuSound.hpp"

using runtime::Dynamic;

namespace options {

namespace {

// A numeric row whose bounds are the setting's valid range in the store.
void bound(Option& row) {
    // A setting without a range in the store keeps whatever bounds the Option already has.
    if (const ClientPrefs::Range* r = ClientPrefs::rangeOf(row.variable)) {
        row.minValue = Dynamic(r->min);
        row.maxValue = Dynamic(r->max);
    }
}

Dynamic real(double v) { return Dynamic::floatExact(v); }

}  // namespace

// Deferred leaves the base menu unbuilt while this body runs, so the titles and rows can be set
// first and build() called at the end.
GameplaySettingsSubState::GameplaySettingsSubState() : BaseOptionsMenu(Deferred{}) {
    title = Dynamic("Gameplay Settings");
    rpcTitle = Dynamic("Gameplay Settings Menu");

    auto flag = [this](const char* name, const char* help, const char* setting, bool fallback) {
        addOption(runtime::make<Option>(name, Dynamic(help), setting, Dynamic("bool"), Dynamic(fallback)).get());
    };
    flag("Controller Mode", "Check this if you want to play with\na controller instead of using your Keyboard.",
         "controllerMode", false);
    flag("Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll", false);
    flag("Middlescroll", "If checked, your notes get centered.", "middleScroll", false);
    flag("Opponent Notes", "If unchecked, opponent notes get hidden.", "opponentStrums", true);
    flag("Ghost Tapping",
         "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.",
         "ghostTapping", true);
    flag("Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset", false);

    auto volume = runtime::make<Option>("Hitsound Volume", Dynamic("Funny notes does \"Tick!\" when you hit them.\""),
                                        "hitsoundVolume", Dynamic("percent"), Dynamic(0));
    addOption(volume.get());
    bound(*volume);
    // The row holds a fraction, so a step of 0.1 is ten percentage points and one decimal is
    // enough to keep it.
    volume->changeValue = real(0.1);
    volume->scrollSpeed = 1.6;
    volume->decimals = 1;
    volume->onChange = hook(&GameplaySettingsSubState::onChangeHitsoundVolume);

    // The kind has to suit the step: the "int" rows move by a whole 1, while safeFrames is a
    // "float" moving by 0.1, say from 10 to 10.1, which the single decimal can hold.
    auto number = [this](const char* name, const char* help, const char* setting, const char* kind,
                         Dynamic fallback, Dynamic step, double speed, const char* format) {
        auto row = runtime::make<Option>(name, Dynamic(help), setting, Dynamic(kind), fallback);
        bound(*row);
        row->changeValue = step;
        row->scrollSpeed = speed;
        row->decimals = 1;
        row->displayFormat = format;
        addOption(row.get());
    };
    number("Rating Offset",
           "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit later.",
           "ratingOffset", "int", Dynamic(0), Dynamic(1), 20, "%vms");
    number("Sick! Hit Window", "Changes the amount of time you have\nfor hitting a \"Sick!\" in milliseconds.",
           "sickWindow", "int", Dynamic(45), Dynamic(1), 15, "%vms");
    number("Good Hit Window", "Changes the amount of time you have\nfor hitting a \"Good\" in milliseconds.",
           "goodWindow", "int", Dynamic(90), Dynamic(1), 30, "%vms");
    number("Bad Hit Window", "Changes the amount of time you have\nfor hitting a \"Bad\" in milliseconds.",
           "badWindow", "int", Dynamic(135), Dynamic(1), 60, "%vms");
    number("Safe Frames", "Changes how many frames you have for\nhitting a note earlier or late.", "safeFrames",
           "float", Dynamic(10), real(0.1), 5, "%v");

    build();
}

GameplaySettingsSubState::~GameplaySettingsSubState() = default;

// Reads the store, not the row, so it relies on the new value being stored before the hook runs.
void GameplaySettingsSubState::onChangeHitsoundVolume() { playMenuSound("hitsound", ClientPrefs::hitsoundVolume); }

}  // namespace options

RT_REFLECT(options::GameplaySettingsSubState, "options.GameplaySettingsSubState", options::BaseOptionsMenu) {
    using C = options::GameplaySettingsSubState;
    b.constructor<>().method("onChangeHitsoundVolume", &C::onChangeHitsoundVolume);
}
