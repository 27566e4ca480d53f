/*
 * Builds the editor's screen and makes the class reachable by name at run time. create() sets up
 * the cameras and layers, loads the figure, adds the HUD that reads it, then makes the tab boxes
 * and has them filled. Last, it copies the figure's values into the widgets. Later steps use
 * objects made by earlier ones, so the order matters. The figure in char_ is the state that the
 * display and the widgets share, and daAnim names the file it comes from.
 */
#include "source/editors/CharacterEditorState.hpp"

#include "source/editors/EditorClipboard.hpp"

#include <cctype>
#include <memory>

#include "lumen/ui/LumButton.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/FileReference.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/ScreenGuard.hpp"

namespace editors {

using lumen::LumG;
using runtime::Dynamic;
using runtime::make;

namespace {

// The tab-only lines between the keys act as spacers and take up a row each. The closing line
// break matters too, because create() leaves out the last piece after splitting.
const char* const kHelp =
    "E/Q - Camera Zoom In/Out\n\t\t\nR - Reset Camera Zoom\n\t\t\nJKLI - Move Camera\n\t\t\n"
    "W/S - Previous/Next Animation\n\t\t\nSpace - Play Animation\n\t\t\n"
    "Arrow Keys - Move Character Offset\n\t\t\nT - Reset Current Offset\n\t\t\n"
    "Hold Shift to Move 10x faster\n";

// Makes a new one-camera list on each call, so objects given the same camera do not share a list.
lumen::LumCameraListRef only(const runtime::Ref<lumen::LumCamera>& camera) {
    return std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camera});
}

// The name doubles as the visible label. It is also the key by which a tab's contents and the
// selected tab are matched, so renaming one here means changing those uses as well.
Dynamic tabList(std::initializer_list<const char*> names) {
    std::vector<Dynamic> tabs;
    for (const char* name : names) tabs.push_back(Dynamic::record({{"name", Dynamic(name)}, {"label", Dynamic(name)}}));
    return Dynamic::array(tabs);
}

// Gives one piece more than there are line breaks: "a\nb\n" becomes "a", "b" and an empty piece,
// and empty text gives one empty piece.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\n') pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

}  // namespace

// Only stores the choice of character and where leaving leads; nothing is loaded until create().
// The template is kept as text, which loadTemplate() parses when asked.
CharacterEditorState::CharacterEditorState(const std::string& name, bool toPlayState)
    : MusicBeatState(), TemplateCharacter(characterfile::TEMPLATE) {
    daAnim = name;
    goToPlayState = toPlayState;
}

CharacterEditorState::~CharacterEditorState() = default;

void CharacterEditorState::create() {
    const double W = LumG::width, H = LumG::height;

    camEditor = make<lumen::LumCamera>();
    camHUD = make<lumen::LumCamera>();
    camMenu = make<lumen::LumCamera>();
    // Clears the top byte, the alpha, so the HUD and menu cameras have see-through backgrounds and
    // the stage beneath stays visible.
    camHUD->bgColor = int32_t(uint32_t(camHUD->bgColor) & 0x00FFFFFF);
    camMenu->bgColor = int32_t(uint32_t(camMenu->bgColor) & 0x00FFFFFF);
    LumG::cameras->reset(camEditor.get());
    LumG::cameras->add(camHUD.get(), false);
    LumG::cameras->add(camMenu.get(), false);
    // Objects that name no camera go to camEditor. That is why the HUD parts and panels below each
    // set their own.
    LumG::cameras->setDefaultDrawTarget(camEditor.get(), true);

    // The backdrop layer is added before the figure's layer so that it lies behind it.
    bgLayer = make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(bgLayer.get());
    charLayer = make<lumen::LumTypedGroup<Character>>();
    add(charLayer.get());

    cameraFollowPointer = make<lumen::LumSprite>(0, 0);
    cameraFollowPointer->loadGraphic(Dynamic(lumen::LumGraphic::fromClass(&lumen::GraphicCursorCross::staticClass())));
    cameraFollowPointer->setGraphicSize(40, 40);
    cameraFollowPointer->updateHitbox();
    cameraFollowPointer->set_color(int32_t(0xFFFFFFFF));
    add(cameraFollowPointer.get());

    // reloadBGs() takes no argument, so the choice travels through onPixelBG, which must be
    // flipped first.
    changeBGbutton = make<lumen::LumButton>(W - 360, 25, std::string(), [this] {
        onPixelBG = !onPixelBG;
        reloadBGs();
    });
    changeBGbutton->set_cameras(only(camMenu));

    // Names that do not start with "bf" load as opponents. The texts are not refreshed yet,
    // because dumbTexts and textAnim are only made further down; genBoyOffsets() is called once
    // they exist.
    loadChar(daAnim.rfind("bf", 0) != 0, false);

    healthBarBG = make<lumen::LumSprite>(30, H - 75);
    healthBarBG->loadGraphic(Dynamic(Paths::image("healthBar")));
    healthBarBG->scrollFactor.set(0, 0);
    add(healthBarBG.get());
    healthBarBG->set_cameras(only(camHUD));

    // Reads the figure, so it must follow loadChar(). An icon value that is not a string falls
    // back to "face".
    leHealthIcon = make<HealthIcon>(char_->healthIcon.isString() ? char_->healthIcon.str() : std::string("face"), false);
    leHealthIcon->set_y(H - 150);
    add(leHealthIcon.get());
    leHealthIcon->set_cameras(only(camHUD));

    dumbTexts = make<lumen::LumTypedGroup<lumen::LumText>>();
    add(dumbTexts.get());
    dumbTexts->set_cameras(only(camHUD));

    textAnim = make<lumen::LumText>(300, 16);
    textAnim->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("right"),
                        lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    textAnim->set_borderSize(1);
    textAnim->set_size(32);
    textAnim->scrollFactor.set(0, 0);
    textAnim->set_cameras(only(camHUD));
    add(textAnim.get());

    // Does the text refresh that was switched off when the figure was loaded above.
    genBoyOffsets();

    // A tiny object in the middle of the screen that the camera follows, so moving it moves the
    // view.
    camFollow = make<lumen::LumObject>(0, 0, 2, 2);
    camFollow->screenCenter();
    add(camFollow.get());

    const std::vector<std::string> lines = splitLines(kHelp);
    const size_t n = lines.size();
    // Stops one short to skip the empty piece after the final line break. The help text splits
    // into 16 pieces, so 15 are drawn.
    for (size_t i = 0; i + 1 < n; ++i) {
        // Rows are 16 pixels apart and counted up from the bottom: with 16 pieces the first sits
        // at H - 271 and the last drawn one at H - 47.
        auto help = make<lumen::LumText>(W - 320, H - 15 - 16.0 * double(n - i), 300, lines[i], 12);
        help->set_cameras(only(camHUD));
        help->setFormat(std::nullopt, 12, int32_t(0xFFFFFFFF), std::string("right"),
                        lumen::LumTextBorderStyle::OUTLINE_FAST, int32_t(0xFF000000));
        help->scrollFactor.set(0, 0);
        help->set_borderSize(1);
        add(help.get());
    }

    LumG::camera->follow(camFollow.get());

    UI_box = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabList({"Settings"}), nullptr, true);
    UI_box->set_cameras(only(camMenu));
    UI_box->resize(250, 120);
    UI_box->set_x(W - 275);
    UI_box->set_y(25);
    UI_box->scrollFactor.set(0, 0);

    UI_characterbox =
        make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabList({"Character", "Animations"}), nullptr, true);
    UI_characterbox->set_cameras(only(camMenu));
    UI_characterbox->resize(350, 250);
    // Placed from UI_box, which must have its size and position by now. The x becomes W - 375, so
    // with a width of 350 its right edge is at W - 25, level with that of UI_box.
    UI_characterbox->set_x(UI_box->x - 100);
    UI_characterbox->set_y(UI_box->y + UI_box->get_height());
    UI_characterbox->scrollFactor.set(0, 0);

    add(UI_characterbox.get());
    add(UI_box.get());
    add(changeBGbutton.get());

    // The boxes have to exist before these calls. addSettingsUI() also scans the character folders
    // for its list.
    addSettingsUI();
    addCharacterUI();
    addAnimationsUI();
    UI_characterbox->set_selected_tab_id("Character");

    if (LumG::mouse) LumG::mouse->set_visible(true);
    // Comes after the three tab builders because it writes into their widgets; its own check
    // covers only the box, not each widget.
    reloadCharacterOptions();
    MusicBeatState::create();
}

std::string CharacterEditorState::ClipboardAdd(const std::string& prefix) { return clipboardAdd(prefix); }

}  // namespace editors

// The quoted names are what lookups by name use, so renaming a C++ member need not change them.
// The figure is exposed as "char", a word C++ reserves, which is why the member itself is char_.
RT_REFLECT(editors::CharacterEditorState, "editors.CharacterEditorState", MusicBeatState) {
    using M = editors::CharacterEditorState;
    using runtime::arg;
    // These defaults repeat those of the constructor's declaration, so change both together or
    // creation by name will start differently from creation in C++.
    b.constructor<std::string, bool>(arg("daAnim", std::string("spooky")), arg("goToPlayState", true))
        .field("char", &M::char_)
        .field("ghostChar", &M::ghostChar)
        .field("curAnim", &M::curAnim)
        .field("daAnim", &M::daAnim)
        .field("goToPlayState", &M::goToPlayState)
        .field("camFollow", &M::camFollow)
        .field("onPixelBG", &M::onPixelBG)
        .field("OFFSET_X", &M::OFFSET_X)
        .field("TemplateCharacter", &M::TemplateCharacter)
        .method("ClipboardAdd", &M::ClipboardAdd, arg("prefix", std::string()))
        .method("loadChar", &M::loadChar, arg("isOpponent"), arg("refreshTexts", true))
        .method("reloadCharacterImage", &M::reloadCharacterImage)
        .method("reloadGhost", &M::reloadGhost)
        .method("genBoyOffsets", &M::genBoyOffsets)
        .method("reloadBGs", &M::reloadBGs)
        .method("updatePointerPos", &M::updatePointerPos)
        .method("findAnimationByName", &M::findAnimationByName, arg("name"))
        .method("addSettingsUI", &M::addSettingsUI)
        .method("addCharacterUI", &M::addCharacterUI)
        .method("addAnimationsUI", &M::addAnimationsUI)
        .method("reloadCharacterOptions", &M::reloadCharacterOptions)
        .method("resetHealthBarColor", &M::resetHealthBarColor)
        .method("reloadAnimationDropDown", &M::reloadAnimationDropDown)
        .method("reloadCharacterDropDown", &M::reloadCharacterDropDown)
        .method("updatePresence", &M::updatePresence)
        .method("saveCharacter", &M::saveCharacter);
    refuseUnlessRunning(editors::CharacterEditorState::staticClass());
}
