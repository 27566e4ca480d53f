#include "source/MainMenuState.hpp"

#include "runtime/ClassBuilder.hpp"
#include "source/Controls.hpp"
#include "source/CreditsState.hpp"

std::string MainMenuState::vireoEngineVersion = "0.6.2";
int32_t MainMenuState::curSelected = 0;

void MainMenuState::changeItem(int32_t huh) {
    curSelected += huh;
    if (curSelected >= int32_t(optionShit.size())) curSelected = 0;
    else if (curSelected < 0) curSelected = int32_t(optionShit.size()) - 1;
}

void MainMenuState::update(double elapsed) {
    Controls* c = get_controls();
    if (!selectedSomethin && c) {
        if (c->get_UI_UP_P()) changeItem(-1);
        if (c->get_UI_DOWN_P()) changeItem(1);
        if (c->get_ACCEPT() && optionShit[size_t(curSelected)] == "credits") {
            selectedSomethin = true;
            MusicBeatState::switchState(runtime::make<CreditsState>().get());
        }
    }
    MusicBeatState::update(elapsed);
}

RT_REFLECT(MainMenuState, "MainMenuState", MusicBeatState) {
    using M = MainMenuState;
    b.constructor<>()
        .staticField("vireoEngineVersion", &M::vireoEngineVersion)
        .staticField("curSelected", &M::curSelected)
        .field(
            "optionShit",
            [](M& m) {
                runtime::Dynamic list = runtime::Dynamic::array();
                for (const std::string& o : m.optionShit) list.arr().items.emplace_back(o);
                return list;
            },
            [](M& m, const runtime::Dynamic& v) {
                m.optionShit.clear();
                if (v.isArray())
                    for (const runtime::Dynamic& o : v.arr().items) m.optionShit.push_back(o.toString());
            })
        .field("selectedSomethin", &M::selectedSomethin)
        .method("update", &M::update, runtime::arg("elapsed"))
        .method("changeItem", &M::changeItem, runtime::arg("huh", 0));
}
