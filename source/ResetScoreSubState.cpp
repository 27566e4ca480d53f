/*
 * Asks whether to erase one score, fades the question in over a dark backdrop, and acts on the
 * answer. The constructor settles the target and builds the sprites, then update() runs the fade
 * and reads the controls each frame. The flag onYes links the two: a left or right press flips it,
 * updateOptions() shows it, and accept obeys it. A week of -1 means song mode, which also has a
 * character icon.
 */
#include "source/ResetScoreSubState.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumAxes.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Alphabet.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/HealthIcon.hpp"
#include "source/Highscore.hpp"
#include "source/MenuSound.hpp"
#include "source/WeekData.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

// The week at a registry position: its file name and shown name; false when none is loaded there.
bool weekAt(int32_t position, std::string& file, std::string& name) {
    // The position is checked before indexing, so a bad week index yields false instead of reading
    // outside the list.
    if (position < 0 || position >= int32_t(WeekData::weeksList.size())) return false;
    runtime::Ref<WeekData> week = WeekData::find(WeekData::weeksList[size_t(position)]);
    if (!week) return false;
    file = WeekData::weeksList[size_t(position)];
    name = week->weekName.isNull() ? std::string() : week->weekName.toString();
    return true;
}

}  // namespace

ResetScoreSubState::ResetScoreSubState(const std::string& songName, int32_t diff, const std::string& character,
                                       int32_t weekIndex)
    : song(songName), difficulty(diff), week(weekIndex) {
    std::string name = song;
    if (week > -1) {
        std::string shown;
        // An unknown week empties both strings, and the empty weekFile_ later keeps accept from
        // resetting anything.
        if (weekAt(week, weekFile_, shown)) name = shown;
        else weekFile_.clear(), name.clear();
    }
    const auto& diffs = CoolUtil::difficulties;
    // An index outside the difficulty list gives an empty name, so the line ends in " ()?".
    const std::string diffName = difficulty >= 0 && difficulty < int32_t(diffs.size()) ? diffs[size_t(difficulty)] : "";
    name += " (" + diffName + ")?";

    bg = runtime::make<lumen::LumSprite>();
    bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    bg->set_alpha(0);
    bg->scrollFactor.set(0, 0);
    add(bg.get());

    // The length counts the difficulty suffix: with " (Hard)?" taking 8, a 10-letter song makes 18
    // and keeps full size, while 11 letters make 19 and shrink to 0.8.
    const double factor = name.size() > 18 ? 0.8 : 1.0;

    auto first = runtime::make<Alphabet>(0, 180, "Reset the score of", true);
    first->screenCenter(lumen::LumAxes::X);
    alphabetArray.push_back(first);
    first->set_alpha(0);
    add(first.get());

    auto second = runtime::make<Alphabet>(0, first->y + 90, name, true);
    second->set_scaleX(factor);
    second->screenCenter(lumen::LumAxes::X);
    // Shifts the centred line right, by 60 or by 48 when shrunk, to balance the icon placed on its
    // left.
    if (week == -1) second->set_x(second->x + 60 * factor);
    alphabetArray.push_back(second);
    second->set_alpha(0);
    add(second.get());

    if (week == -1) {
        icon = runtime::make<HealthIcon>(character);
        icon->setGraphicSize(int32_t(std::floor(icon->width * factor)));
        // Must come before setPosition, which uses the icon's width to place it against the text.
        icon->updateHitbox();
        icon->setPosition(second->x - icon->width + 10 * factor, second->y - 30);
        icon->set_alpha(0);
        add(icon.get());
    }

    yesText = runtime::make<Alphabet>(0, second->y + 150, "Yes", true);
    yesText->screenCenter(lumen::LumAxes::X);
    yesText->set_x(yesText->x - 200);
    add(yesText.get());
    noText = runtime::make<Alphabet>(0, second->y + 150, "No", true);
    noText->screenCenter(lumen::LumAxes::X);
    noText->set_x(noText->x + 200);
    add(noText.get());

    // Runs last because it dereferences both answer texts; it also gives them their opening look.
    updateOptions();
}

// Defined here, where Alphabet and HealthIcon are complete types; the header only forward-declares
// them.
ResetScoreSubState::~ResetScoreSubState() = default;

void ResetScoreSubState::updateOptions() {
    static const double alphas[] = {0.6, 1.25};
    static const double scales[] = {0.75, 1.0};
    // With "No" selected the index is 0, so "Yes" takes the dim, small entries and "No" takes 1 -
    // 0, the bright, full-size ones.
    const int index = onYes ? 1 : 0;
    yesText->set_alpha(alphas[index]);
    yesText->set_scaleX(scales[index]);
    yesText->set_scaleY(scales[index]);
    noText->set_alpha(alphas[1 - index]);
    noText->set_scaleX(scales[1 - index]);
    noText->set_scaleY(scales[1 - index]);
    // Week mode has no icon, and an icon may have no current animation, so each link is tested
    // first.
    if (icon && icon->animation && icon->animation->get_curAnim()) icon->animation->get_curAnim()->set_curFrame(index);
}

void ResetScoreSubState::update(double elapsed) {
    // At 1.5 a second the backdrop reaches its 0.6 cap in 0.4 seconds, just as the text, at 2.5 a
    // second, reaches 1.
    bg->set_alpha(bg->alpha + 1.5 * elapsed);
    if (bg->alpha > 0.6) bg->set_alpha(0.6);
    for (const runtime::Ref<Alphabet>& line : alphabetArray) line->set_alpha(line->alpha + 2.5 * elapsed);
    if (icon) icon->set_alpha(icon->alpha + 2.5 * elapsed);

    if (Controls* c = get_controls()) {
        // With two answers either direction is the same flip, and both keys in one frame flip only
        // once.
        if (c->get_UI_LEFT_P() || c->get_UI_RIGHT_P()) {
            playMenuSound("scrollMenu");
            onYes = !onYes;
            updateOptions();
        }
        // Back is tested first, so it wins over an accept pressed in the same frame.
        if (c->get_BACK()) {
            playMenuSound("cancelMenu");
            close();
        } else if (c->get_ACCEPT()) {
            if (onYes) {
                if (week == -1) Highscore::resetSong(song, difficulty);
                else if (!weekFile_.empty()) Highscore::resetWeek(weekFile_, difficulty);
            }
            playMenuSound("cancelMenu");
            close();
        }
    }
    MusicBeatSubstate::update(elapsed);
}

RT_REFLECT(ResetScoreSubState, "ResetScoreSubState", MusicBeatSubstate) {
    using R = ResetScoreSubState;
    using runtime::arg;
    b.constructor<std::string, int32_t, std::string, int32_t>(arg("song"), arg("difficulty"), arg("character"),
                                                              arg("week", -1))
        .field("song", &R::song)
        .field("difficulty", &R::difficulty)
        .field("week", &R::week)
        .field("onYes", &R::onYes)
        .field("bg", &R::bg)
        .field(
            "alphabetArray",
            [](R& r) {
                // Scripts get a fresh list on each read; adding to it leaves the vector alone
                // until the list is assigned back.
                Dynamic list = Dynamic::array();
                for (const auto& line : r.alphabetArray) list.arr().items.push_back(Dynamic::instance(line.get()));
                return list;
            },
            [](R& r, const Dynamic& v) {
                r.alphabetArray.clear();
                if (!v.isArray()) return;
                for (const Dynamic& item : v.arr().items) r.alphabetArray.emplace_back(item.as<Alphabet>());
            })
        .field("icon", &R::icon)
        .field("yesText", &R::yesText)
        .field("noText", &R::noText)
        .method("update", &R::update, arg("elapsed"))
        .method("updateOptions", &R::updateOptions);
}
