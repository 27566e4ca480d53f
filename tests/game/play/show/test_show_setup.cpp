// The built-in songs' show at set-up and song start: the flash overlay every song gets, the
// overlays, props and camera filters of "rizavu" and "dade-zaroze", and the assets they ask for.

#include <set>

#include "game/play/show/ShowFixture.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/ShaderFilter.hpp"
#include "runtime/Reflect.hpp"
#include "source/utils/Bloom.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ContrastShader.hpp"
#include "source/utils/NoiseShader.hpp"

namespace {

using namespace showtest;
using lumen::LumSprite;

// Keeps the order of the camera's filter list and skips filters that are not shader filters. A
// null list and an empty one both give an empty vector. The pointers are borrowed from the filters
// and serve to compare identity with the handler's own shaders.
std::vector<runtime::Object*> filterShaders(const lumen::LumCamera& camera) {
    std::vector<runtime::Object*> out;
    if (!camera._filters) return out;
    for (const auto& f : *camera._filters)
        if (auto* filter = dynamic_cast<platform::ShaderFilter*>(f.get())) out.push_back(filter->shader.get());
    return out;
}

// True just for a camera list of exactly one entry that is the given camera. An object without a
// list of its own gives false, and the size is checked before the first entry is read.
bool onlyOn(const lumen::LumBasic& object, const lumen::LumCamera* camera) {
    const auto& list = object._cameras;
    return list && list->size() == 1 && (*list)[0].get() == camera;
}

// No current animation, or one without a name, gives an empty string, so a comparison with an
// expected name fails instead of dereferencing null.
std::string playing(const LumSprite& s) {
    const lumen::LumAnimation* a = s.animation->get_curAnim();
    return a && a->name ? *a->name : std::string();
}

class ShowSetup : public ShowWindow {
protected:
    // Screen length just before the show is built. It works as an index only for what the show
    // appends at the end; pieces inserted lower down shift everything above them.
    int membersBefore = 0;
    // Tests that read membersBefore must start the song through here, since plain start() leaves
    // the count as it was.
    void startAfterCounting(const std::string& song) {
        membersBefore = screen->length;
        start(song);
    }
    // Null when the member is not a sprite. The index is not checked, and a negative one would
    // turn into a huge size_t, so callers assert the length or position first.
    LumSprite* member(int i) const { return dynamic_cast<LumSprite*>(screen->members[size_t(i)].get()); }
};

// The songs run one after another on the same screen, so each pass takes its own "before" values
// and removes its overlay at the end.
TEST_F(ShowSetup, AnyOtherSongGetsOnlyTheInvisibleFlashOverlay) {
    // Exact names only: the song's display name or another case selects nothing.
    for (const char* song : {"tutorial", "Rizavu", "dade zaroze", ""}) {
        SCOPED_TRACE(song);
        // A filter list that is already in place tells "left alone" apart from "cleared": the
        // check further down compares the pointer, so even an equal copy would fail.
        auto kept = std::make_shared<platform::DisplayFilterList>();
        kept->push_back(runtime::make<platform::ShaderFilter>());
        screen->camGame->setFilters(kept);
        // With shaders on, the absence of new filters can only come from the song's name, not from
        // the setting.
        ClientPrefs::shaders = true;
        const double gfY = screen->gfGroup->y;
        startAfterCounting(song);

        ASSERT_EQ(screen->length, membersBefore + 1);
        LumSprite* flash = handler->blackHUD.get();
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(member(screen->length - 1), flash);  // in front of everything
        EXPECT_TRUE(onlyOn(*flash, screen->camFlash.get()));
        EXPECT_EQ(flash->alpha, 0);
        // Three screens each way, shifted back by one: x runs from -1280 to 2560 and y from -720
        // to 1440, which leaves a full screen of margin on every side.
        EXPECT_EQ(flash->width, 3 * 1280);
        EXPECT_EQ(flash->height, 3 * 720);
        EXPECT_EQ(flash->x, -1280);
        EXPECT_EQ(flash->y, -720);
        const utils::EventHandler& h = *handler;
        // The fields have different types, so the list names their common base to hold them all.
        for (runtime::Object* field : std::initializer_list<runtime::Object*>{
                 h.daVoid.get(), h.fire.get(), h.yfBgFire.get(), h.paper.get(), h.overlay.get(), h.lyricsText.get()})
            EXPECT_EQ(field, nullptr);
        EXPECT_EQ(screen->camGame->_filters, kept);
        EXPECT_EQ(screen->camHUD->alpha, 1);
        EXPECT_EQ(screen->gfGroup->y, gfY);
        for (LumSprite* piece : screen->hud()) EXPECT_EQ(piece->alpha, 1);
        EXPECT_EQ(tweenCount(), 0);

        // No cue either, while the counters still follow the song.
        const double zoom = screen->camGame->zoom;
        // Step 3200 is beat 800 at four steps to a beat, so the two counters agree on the place in
        // the song.
        handler->onSongStart();
        handler->onStep(3200);
        handler->onBeat(800);
        EXPECT_EQ(handler->lastStep, 3200);
        EXPECT_EQ(handler->lastBeat, 800);
        EXPECT_EQ(tweenCount(), 0);
        EXPECT_EQ(screen->camGame->zoom, zoom);
        EXPECT_EQ(flash->alpha, 0);
        // Takes this pass's overlay off so that the next song is counted against the same screen.
        screen->remove(flash, true);
    }
}

TEST_F(ShowSetup, RizavuHidesTheHudAndHangsTheGirlfriendHigh) {
    ClientPrefs::shaders = true;
    // Read before the start, because the rocking begins at set-up and has to come back to this
    // angle.
    const double angle = screen->gfGroup->angle;
    startAfterCounting("rizavu");
    utils::ModShaders& s = *handler->shaders;

    // The comparison covers order as well as content. "dade-zaroze" has the same chain without the
    // contrast shader at its end.
    const std::vector<runtime::Object*> order{s.noise.get(), s.bloom.get(), s.chroma.get(), s.contrast.get()};
    EXPECT_EQ(filterShaders(*screen->camGame), order);
    EXPECT_DOUBLE_EQ(uniform(s.chroma->aberrationAmount.get()), 0.041);
    EXPECT_DOUBLE_EQ(uniform(s.contrast->intensity.get()), 1.0);
    EXPECT_EQ(uniform(s.bloom->intensity.get()), 0);

    EXPECT_EQ(screen->timeTxt->alpha, 0);
    EXPECT_EQ(screen->timeBar->alpha, 0);
    EXPECT_EQ(screen->timeBarBG->alpha, 0);
    EXPECT_EQ(screen->camHUD->alpha, 0);
    EXPECT_EQ(screen->gfGroup->y, -850);
    EXPECT_EQ(screen->gfGroup->origin->x, 150);
    EXPECT_EQ(screen->gfGroup->origin->y, 0);

    // The flash overlay, then two vignettes on the HUD, the second invisible.
    ASSERT_EQ(screen->length, membersBefore + 3);
    // Positions count up from the old length: the flash overlay is at +0 and the vignettes are at
    // +1 and +2.
    EXPECT_EQ(member(membersBefore), handler->blackHUD.get());
    for (int i : {1, 2}) {
        LumSprite* vignette = member(membersBefore + i);
        ASSERT_NE(vignette, nullptr);
        EXPECT_TRUE(onlyOn(*vignette, screen->camHUD.get()));
        EXPECT_EQ(vignette->scrollFactor->x, 0);
        EXPECT_EQ(vignette->scrollFactor->y, 0);
        EXPECT_EQ(vignette->width, 1280);
        EXPECT_EQ(vignette->x, 0);
        EXPECT_EQ(vignette->alpha, i == 1 ? 1 : 0);
    }

    // The girlfriend rocks to half a degree and back, two seconds each way (give or take the
    // frame a ping-pong tween spends turning), for good.
    EXPECT_EQ(tweensOf(screen->gfGroup.get()), 1);
    // Seconds 0 to 2 go up to 0.5. One second more is halfway back, which from a starting angle of
    // 0 means 0.25, and the fourth second ends at the start. The midway check has the widest
    // tolerance because the angle is still moving there.
    tweens(2);
    EXPECT_NEAR(screen->gfGroup->angle, 0.5, 1e-6);
    tweens(1);
    EXPECT_NEAR(screen->gfGroup->angle, (angle + 0.5) / 2, 0.02);
    tweens(1);
    EXPECT_NEAR(screen->gfGroup->angle, angle, 1e-3);
    // Sixty seconds are fifteen more round trips of four seconds. Still exactly one tween means
    // that the rocking neither runs out nor piles up.
    tweens(60);
    EXPECT_EQ(tweensOf(screen->gfGroup.get()), 1);
}

TEST_F(ShowSetup, WithoutShadersNoFilterAndNoShaderValue) {
    for (const char* song : {"rizavu", "dade-zaroze"}) {
        SCOPED_TRACE(song);
        ClientPrefs::shaders = false;
        // Both songs use one screen, so the list is emptied before each start; a filter found
        // afterwards must come from that show.
        screen->camGame->setFilters(nullptr);
        start(song);
        EXPECT_TRUE(filterShaders(*screen->camGame).empty());
        utils::ModShaders& s = *handler->shaders;
        // The shader objects exist even with the setting off, so their values can be read, and
        // each must still be zero.
        for (platform::ShaderParameter* p : {s.noise->iTime.get(), s.bloom->intensity.get(),
                                          s.chroma->aberrationAmount.get(), s.contrast->intensity.get()})
            EXPECT_EQ(uniform(p), 0);
        // Nor does the noise move.
        handler->onUpdate(0.5);
        EXPECT_EQ(uniform(s.noise->iTime.get()), 0);
    }
}

TEST_F(ShowSetup, NoiseMovesWithTheFramesWhenShadersAreOn) {
    ClientPrefs::shaders = true;
    start("rizavu");
    handler->onUpdate(0.25);
    handler->onUpdate(0.5);
    // 0.25 + 0.5 = 0.75: the noise time adds up the frame times. Storing just the latest one would
    // give 0.5.
    EXPECT_DOUBLE_EQ(uniform(handler->shaders->noise->iTime.get()), 0.75);
}

TEST_F(ShowSetup, DadeZarozeStartsInTheDarkWithWhiteSilhouettes) {
    ClientPrefs::shaders = true;
    startAfterCounting("dade-zaroze");
    utils::EventHandler& h = *handler;
    utils::ModShaders& s = *h.shaders;

    const std::vector<runtime::Object*> order{s.noise.get(), s.bloom.get(), s.chroma.get()};
    EXPECT_EQ(filterShaders(*screen->camGame), order);
    EXPECT_DOUBLE_EQ(uniform(s.chroma->aberrationAmount.get()), 0.041);
    EXPECT_EQ(uniform(s.bloom->intensity.get()), 0);
    EXPECT_EQ(uniform(s.contrast->intensity.get()), 0);

    // Back to front around the girlfriend: burning background, black void, her, the fire.
    const int gfAt = screen->indexOf(screen->gfGroup.get());
    // Guards the two lookups behind her: with a smaller position, gfAt - 2 would be negative and
    // index out of range.
    ASSERT_GE(gfAt, 2);
    EXPECT_EQ(member(gfAt - 2), h.yfBgFire.get());
    EXPECT_EQ(member(gfAt - 1), h.daVoid.get());
    EXPECT_EQ(member(gfAt + 1), h.fire.get());
    // The HUD vignette directly behind the additive overlay, both near the back.
    LumSprite* vignette = member(1);
    EXPECT_EQ(member(2), h.overlay.get());
    EXPECT_TRUE(onlyOn(*vignette, screen->camHUD.get()));
    EXPECT_EQ(vignette->alpha, 1);
    EXPECT_EQ(vignette->scrollFactor->x, 0);
    // Paper and lyric line in front of everything, after the flash overlay.
    ASSERT_EQ(screen->length, membersBefore + 8);
    // The eight additions are the vignette and overlay near the back, the burning background, void
    // and fire around the girlfriend, and these three at the end. The last three are counted from
    // the new length because the insertions moved the old end.
    EXPECT_EQ(member(screen->length - 3), h.blackHUD.get());
    EXPECT_EQ(member(screen->length - 2), h.paper.get());
    EXPECT_EQ(member(screen->length - 1), h.lyricsText.get());

    EXPECT_EQ(h.yfBgFire->x, -1200);
    EXPECT_EQ(h.yfBgFire->y, -500);
    EXPECT_EQ(h.yfBgFire->alpha, 0);
    EXPECT_EQ(playing(*h.fire), "fire");
    EXPECT_EQ(h.fire->x, -2000);
    EXPECT_EQ(h.fire->scale->x, 0.6);
    EXPECT_EQ(h.fire->alpha, 0);
    EXPECT_EQ(playing(*h.paper), "paper");
    EXPECT_EQ(h.paper->scale->y, 0.3);
    EXPECT_EQ(h.paper->angle, -120);
    EXPECT_EQ(h.paper->alpha, 0);
    // Centred by the sprite's own width, so the check holds whatever size the picture has.
    EXPECT_EQ(h.paper->x, (1280 - h.paper->width) / 2);
    EXPECT_TRUE(onlyOn(*h.paper, screen->camHUD.get()));
    // The mask drops the alpha byte, so only red, green and blue have to be zero.
    EXPECT_EQ(h.daVoid->color & 0xFFFFFF, 0);
    EXPECT_EQ(h.daVoid->alpha, 1);
    EXPECT_EQ(h.daVoid->x, -1280);
    EXPECT_EQ(h.overlay->alpha, 0);
    EXPECT_EQ(h.overlay->blend, platform::BlendMode::ADD);
    EXPECT_TRUE(onlyOn(*h.overlay, screen->camHUD.get()));

    lumen::LumText& lyric = *h.lyricsText;
    EXPECT_EQ(lyric.y, 600);
    EXPECT_EQ(lyric.get_size(), 30);
    EXPECT_EQ(lyric.get_font(), Paths::font("DadozuzEzired.odi"));
    EXPECT_EQ(lyric.get_alignment(), "center");
    EXPECT_EQ(lyric.borderStyle, lumen::LumTextBorderStyle::OUTLINE);
    EXPECT_EQ(uint32_t(lyric.borderColor), 0xFF000000u);
    EXPECT_EQ(lyric.borderSize, 0);
    EXPECT_EQ(lyric.alpha, 0);
    EXPECT_EQ(lyric.scrollFactor->x, 0);
    EXPECT_TRUE(onlyOn(lyric, screen->camHUD.get()));

    for (LumSprite* singer : std::initializer_list<LumSprite*>{screen->dad.get(), screen->boyfriend.get()}) {
        ASSERT_TRUE(singer->colorTransform);
        // An offset of 255 pushes a channel to full whatever the picture holds, so the singers
        // turn into white shapes once their alpha rises from 0.
        EXPECT_EQ(singer->colorTransform->redOffset, 255);
        EXPECT_EQ(singer->colorTransform->greenOffset, 255);
        EXPECT_EQ(singer->colorTransform->blueOffset, 255);
        EXPECT_EQ(singer->alpha, 0);
    }
    EXPECT_EQ(screen->gf->alpha, 0);
    for (LumSprite* piece : screen->hud()) EXPECT_EQ(piece->alpha, 0);
    for (const auto& r : screen->strumLineNotes->members) EXPECT_EQ(r->alpha, 0);
    // The HUD camera itself stays visible here and the pieces are hidden one by one, so the
    // vignette on that camera still shows. "rizavu" does the opposite and sets the whole camera to
    // 0.
    EXPECT_EQ(screen->camHUD->alpha, 1);
    EXPECT_EQ(tweenCount(), 0);
}

TEST_F(ShowSetup, EveryAssetTheShowsAskForIsThere) {
    struct Request {
        std::string kind, key;
        bool found;
    };
    // Static so that the hook's lambda can reach it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<Request> requests;
    requests.clear();
    Paths::requestHook = [](const std::string& kind, const std::string& key, bool found) {
        requests.push_back({kind, key, found});
    };
    ClientPrefs::shaders = true;
    traces.clear();
    start("rizavu");
    start("dade-zaroze");
    // Taken off once both shows are built, so the list holds just their requests and later tests
    // do not add to it.
    Paths::requestHook = nullptr;

    std::set<std::string> asked;
    for (const Request& r : requests) {
        // Joining kind and key keeps an image and a font of the same name apart, and the set folds
        // repeated requests into one.
        asked.insert(r.kind + ":" + r.key);
        EXPECT_TRUE(r.found) << r.kind << " \"" << r.key << "\" is missing";
    }
    for (const char* want : {"image:vignette", "image:stage/backgroundFire", "image:stage/overlay",
                             "image:stage/vignette", "font:DadozuzEzired.odi"})
        EXPECT_TRUE(asked.count(want)) << want;
    for (const char* atlas : {"stage/fire", "paper"}) {
        bool seen = false;
        // Searching backwards from position 0 makes this a prefix test, so an atlas request counts
        // even if its key goes on after the name.
        for (const std::string& a : asked) seen |= a.rfind(std::string("atlas:") + atlas, 0) == 0;
        EXPECT_TRUE(seen) << atlas;
    }
    for (const std::string& line : traces) EXPECT_EQ(line.find("[WARNING]"), std::string::npos) << line;
    // The cut-scenes are looked up on disk, apart from the recorded requests.
    for (const char* video : {"CUTSCENE_1", "CUTSCENE_Rizavu", "CUTSCENE_2"})
        EXPECT_TRUE(fs::exists(Paths::video(video))) << video;
}

TEST_F(ShowSetup, AddPlacesInFrontOrAtALayer) {
    start("tutorial");
    const int n = screen->length;
    auto a = runtime::make<LumSprite>();
    auto b = runtime::make<LumSprite>();
    auto c = runtime::make<LumSprite>();
    handler->add(a.get());
    EXPECT_EQ(member(n), a.get());
    // Both go in at layer 1, so the later one takes the place and pushes the earlier one up to 2.
    handler->add(b.get(), 1);
    handler->add(c.get(), 1);
    EXPECT_EQ(member(1), c.get());
    EXPECT_EQ(member(2), b.get());
    EXPECT_EQ(screen->length, n + 3);
}

TEST_F(ShowSetup, ScriptsReachTheHandlerByName) {
    // Must come before the handler is created: the constructor is given only the song name, yet
    // the handler ends up holding this screen.
    PlayState::instance = screen;
    const runtime::ClassInfo* info = runtime::Type::resolveClass("utils.EventHandler");
    ASSERT_NE(info, nullptr);
    const runtime::Dynamic song[] = {runtime::Dynamic("rizavu")};
    const runtime::Dynamic made = runtime::Type::createInstance(info, song);
    auto* h = made.as<utils::EventHandler>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->songName, "rizavu");
    EXPECT_EQ(h->playStateInstance, screen);
    EXPECT_EQ(runtime::Reflect::field(made, "songName").toString(), "rizavu");
    // Written by name and read back through the C++ pointer, which shows that both reach the same
    // field.
    runtime::Reflect::setField(made, "lastStep", runtime::Dynamic(40));
    EXPECT_EQ(h->lastStep, 40);
    // Only the names have to resolve; the value may be null, as several of these belong to the
    // other song.
    for (const char* field : {"playStateInstance", "shaders", "lastBeat", "blackHUD", "daVoid", "fire", "yfBgFire",
                              "paper", "overlay", "lyricsText"})
        EXPECT_NO_THROW(runtime::Reflect::field(made, field)) << field;
    for (const char* method : {"add", "camZoomEvent", "cameraFlashEvent", "lyricsTextEvent", "onBeat", "onStep",
                               "onSection", "onStart", "onSongStart", "onUpdate", "startAndEnd"})
        EXPECT_TRUE(runtime::Reflect::field(made, method).isFunction()) << method;
    const runtime::Dynamic step[] = {runtime::Dynamic(52)};
    runtime::Reflect::callMethod(made, "onStep", step);
    // The field held 40 from the write above, so 52 proves that the call by name ran with its
    // argument.
    EXPECT_EQ(h->lastStep, 52);
    EXPECT_TRUE(runtime::Reflect::field(runtime::Dynamic::classValue(info), "instanceEH").isNull());
}

}  // namespace
