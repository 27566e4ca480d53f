#include "source/TitleState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Application.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/DiscordClient.hpp"
#include "source/Highscore.hpp"
#include "source/PlayerSettings.hpp"

runtime::Dynamic TitleState::muteKeys;
runtime::Dynamic TitleState::volumeDownKeys;
runtime::Dynamic TitleState::volumeUpKeys;

void TitleState::create() {
    PlayerSettings::init();
    if (lumen::LumG::save) lumen::LumG::save->bind("tamble", "saltmarsh42");
    ClientPrefs::loadPrefs();
    Highscore::load();
    if (!DiscordClient::isInitialized) {
        DiscordClient::initialize();
        if (platform::Application* app = platform::Application::current())
            app->onExit([](int) { DiscordClient::shutdown(); });
    }
    MusicBeatState::create();
}

RT_REFLECT(TitleState, "TitleState", MusicBeatState) {
    b.constructor<>()
        .staticField("muteKeys", &TitleState::muteKeys)
        .staticField("volumeDownKeys", &TitleState::volumeDownKeys)
        .staticField("volumeUpKeys", &TitleState::volumeUpKeys)
        .method("create", &TitleState::create);
}
