/*
 * Lets the user build a dialogue portrait: its image, side, scale, position and named expressions,
 * each with a talking (loop) and a finished (idle) animation. One JSON record, held by the
 * previewed character and shared with two tinted ghosts, is the state being edited; widgets and
 * keys write into it, and the reload methods then rebuild the preview from it. The frame step runs
 * in one of two modes set by the selected tab: Character shows the portrait with its speech
 * bubble, Animations shows the ghosts for lining up offsets. Loading replaces the record after
 * checking it, and saving writes it out as text.
 */
#include "source/editors/DialogueCharacterEditorState.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/FileReference.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/DiscordClient.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/TitleState.hpp"
#include "source/TypedAlphabet.hpp"
#include "source/editors/EditorClipboard.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/editors/EditorRecordFields.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/ScreenGuard.hpp"

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
using runtime::make;

namespace {

// The runtime has two list kinds; reading code accepts both through this test, while pairMember
// insists on a plain array because it writes number elements.
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }
constexpr auto field = recordField;
constexpr auto text = recordText;
// A string of nothing but spaces gives an empty one, since b then meets e. The casts matter:
// std::isspace is undefined for negative char values, which bytes of non-English letters can be.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
// The expressions of a record; an empty list when it has none.
std::vector<Dynamic>* expressions(const Dynamic& rec) {
    // The pointer reaches into the list that the record itself holds, so erasing through it edits
    // the record. It is null when there is no list, so callers test it before use, and it must not
    // outlive that list.
    const Dynamic list = field(rec, "animations");
    return isList(list) ? &list.arr().items : nullptr;
}
// Counts every element, null ones included, because curAnim indexes the raw list. The drop-down
// skips such entries, so its positions can differ from curAnim.
int32_t expressionCount(const Dynamic& rec) {
    const auto* list = expressions(rec);
    return list ? int32_t(list->size()) : 0;
}
// Out of range gives a null Dynamic instead of failing. The sign is tested before the cast, as a
// negative index would turn into a huge size_t.
Dynamic expressionAt(const Dynamic& rec, int32_t i) {
    const auto* list = expressions(rec);
    return list && i >= 0 && size_t(i) < list->size() ? (*list)[size_t(i)] : Dynamic();
}

// The two-number list member `key` of `rec`, made or lengthened to two elements when it is not.
Dynamic pairMember(const Dynamic& rec, const char* key) {
    // This reads and may write the record, so rec has to be a record already; callers check that
    // first.
    Dynamic list = rec.rec().get(key);
    if (!list.isArray()) {
        list = Dynamic::array({Dynamic(0), Dynamic(0)});
        rec.rec().set(key, list);
    }
    while (list.arr().items.size() < 2) list.arr().items.push_back(Dynamic(0));
    // The array is shared with the record, not a copy: callers assign to its elements and the
    // record changes with them.
    return list;
}
// The forgiving reader for offsets and positions: a missing list, a short list or an element that
// is not a number all read as 0.
double pairAt(const Dynamic& list, size_t i) {
    if (!isList(list) || i >= list.arr().items.size()) return 0;
    const Dynamic& v = list.arr().items[i];
    return v.isNumber() ? v.toFloat() : 0;
}
// Offsets are whole numbers: each key press moves one by a whole step.
void nudge(const Dynamic& entry, const char* key, size_t axis, int32_t by) {
    // A fraction from a file is cut towards zero before the step is added: 3.7 moved by -1 gives
    // 2, and -2.5 moved by 10 gives 8.
    Dynamic list = pairMember(entry, key);
    list.arr().items[axis] = Dynamic(int32_t(std::trunc(pairAt(list, axis))) + by);
}
// [x,y] as the offset texts show a list: its elements, no spaces.
std::string listText(const Dynamic& list) {
    // A pair of 12 and -4 reads as [12,-4]; a missing list reads as [].
    std::string out = "[";
    if (isList(list))
        for (size_t i = 0; i < list.arr().items.size(); ++i) out += (i ? "," : "") + list.arr().items[i].toString();
    return out + "]";
}

// Wraps one camera in a list of its own, the form set_cameras takes, so that a widget is drawn by
// that camera alone.
lumen::LumCameraListRef only(lumen::LumCamera* camera) {
    return std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{runtime::Ref<lumen::LumCamera>(camera)});
}

// Puts a line holding just a tab between two tips, which spaces them apart; the first tip gets no
// separator because out is still empty.
std::string joinTips(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += (out.empty() ? "" : "\n\t\n") + std::string(l);
    return out;
}

// These two serve as tab id, as visible label and as the value lastTab is compared with to find
// the current mode, so all three uses must go through the constants.
const char* const kAnimationsTab = "Animations";
const char* const kCharacterTab = "Character";

}  // namespace

std::string DialogueCharacterEditorState::TIP_TEXT_MAIN =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Speech Bubble", "Space - Reset text"});
std::string DialogueCharacterEditorState::TIP_TEXT_OFFSET =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Ghosts", "WASD - Move Looping animation offset (Red)",
              "Arrow Keys - Move Idle/Finished animation offset (Blue)", "Hold Shift to move offsets 10x faster"});
std::string DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";

DialogueCharacterEditorState::DialogueCharacterEditorState() : MusicBeatState() {}

DialogueCharacterEditorState::~DialogueCharacterEditorState() { releaseFile(); }

// The single way to the record being edited. It is null until the character exists, and the
// callers that write to it test isRecord first.
Dynamic DialogueCharacterEditorState::record() const { return character ? character->jsonFile : Dynamic(); }

// The order matters: cameras come before the groups that use them, the character and ghosts before
// reloadCharacter, and the tab boxes before updateCharTypeBox, which ticks the side boxes. The
// first reloadCharacter call runs before any tab box exists, so that method must not touch the
// widgets.
void DialogueCharacterEditorState::create() {
    const double W = LumG::width;
    persistentUpdate = true;
    persistentDraw = true;

    camGame = make<lumen::LumCamera>();
    camGame->bgColor = int32_t(0xFF808080);
    camHUD = make<lumen::LumCamera>();
    // Clears the alpha byte and keeps the colour, so the HUD camera's background does not cover
    // what the game camera draws beneath it.
    camHUD->bgColor = int32_t(uint32_t(camHUD->bgColor) & 0x00FFFFFF);
    LumG::cameras->reset(camGame.get());
    LumG::cameras->add(camHUD.get(), false);
    LumG::cameras->setDefaultDrawTarget(camGame.get(), true);

    mainGroup = make<lumen::LumTypedSpriteGroup>();
    mainGroup->set_cameras(only(camGame.get()));
    // Despite its name this group is drawn by camGame, so the speech bubble zooms with the
    // portrait. The tips and tab boxes use camHUD and keep their size.
    hudGroup = make<lumen::LumTypedSpriteGroup>();
    hudGroup->set_cameras(only(camGame.get()));
    add(mainGroup.get());
    add(hudGroup.get());

    character = make<DialogueCharacter>();
    character->scrollFactor.set(0, 0);
    mainGroup->add(character.get());

    // Builds one tinted copy of the portrait, invisible at first, on the same record as the
    // character. It is added to the state and not to mainGroup, so fading mainGroup out leaves it
    // showing; the price is that update must copy the character's position to it by hand.
    const auto ghost = [this](int32_t colour) {
        auto g = make<DialogueCharacter>();
        g->set_alpha(0);
        g->set_color(colour);
        g->isGhost = true;
        g->jsonFile = character->jsonFile;
        g->set_cameras(only(camGame.get()));
        add(g.get());
        return g;
    };
    // Red stands for the talking animation and blue for the finished one, the colours named in the
    // offset tips.
    ghostLoop = ghost(int32_t(0xFFFF0000));
    ghostIdle = ghost(int32_t(0xFF0000FF));

    box = make<lumen::LumSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas("speech_bubble").get());
    box->scrollFactor.set(0, 0);
    box->set_antialiasing(ClientPrefs::globalAntialiasing);
    box->animation->addByPrefix("normal", "speech bubble normal", 24, true);
    box->animation->addByPrefix("center", "speech bubble middle", 24, true);
    box->animation->play(std::string("normal"), true);
    // The bubble is shown at nine tenths of its width; updateHitbox follows so that its measured
    // size matches the scaled picture.
    box->setGraphicSize(int32_t(box->width * 0.9));
    box->updateHitbox();
    hudGroup->add(box.get());

    // The text is built at firstSize, then setFormat gives it its final size and look. Text made
    // here is fixed to the screen: it uses camHUD and does not scroll.
    const auto hudText = [this](double x, double y, double width, const std::string& line, int32_t firstSize,
                                int32_t size, const char* align) {
        auto t = make<lumen::LumText>(x, y, width, line, firstSize);
        t->setFormat(Paths::font("vcr.ttf"), size, int32_t(0xFFFFFFFF), std::string(align),
                     lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->set_cameras(only(camHUD.get()));
        t->scrollFactor.set(0, 0);
        add(t.get());
        return t;
    };
    // Starting at 10 with a width of W - 20 leaves a margin of 10 on both sides; in a 1280 wide
    // window the text spans 10 to 1270.
    tipText = hudText(10, 10, W - 20, TIP_TEXT_MAIN, 8, 16, "right");
    // The two offset lines share the corner with animText. They start hidden and the tab switch in
    // update shows either them or animText, not both.
    offsetLoopText = hudText(10, 10, 0, "", 32, 32, "left");
    offsetLoopText->set_visible(false);
    offsetIdleText = hudText(10, 46, 0, "", 32, 32, "left");
    offsetIdleText->set_visible(false);
    animText = hudText(10, 22, W - 20, "", 8, 24, "left");

    reloadCharacter();
    updateTextBox();

    daText = make<TypedAlphabet>(DialogueBoxVireo::DEFAULT_TEXT_X, DialogueBoxVireo::DEFAULT_TEXT_Y, "", 0.05, false);
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    daText->set_text(DEFAULT_TEXT);
    // Added after the bubble so that the letters are drawn on top of it.
    hudGroup->add(daText.get());

    addEditorBox();
    if (LumG::mouse) LumG::mouse->set_visible(true);
    updateCharTypeBox();
    MusicBeatState::create();
}

// Builds the small side box and the main box, both resting 50 above the bottom edge and drawn by
// the HUD camera. A box 180 high in a window 720 high gets a y of 720 - 180 - 50 = 490.
void DialogueCharacterEditorState::addEditorBox() {
    const double H = LumG::height;
    // Makes the tab list, with one string as both the name used for look-up and the label shown.
    // Each tab's LumUI group must carry the same name to be matched with it.
    const auto tabs = [](std::initializer_list<const char*> names) {
        std::vector<Dynamic> list;
        for (const char* n : names) list.push_back(Dynamic::record({{"name", Dynamic(n)}, {"label", Dynamic(n)}}));
        return Dynamic::array(std::move(list));
    };
    UI_typebox = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabs({"Character Type"}), nullptr, true);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(900);
    UI_typebox->set_y(H - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor.set(0, 0);
    UI_typebox->set_cameras(only(camHUD.get()));
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabs({kAnimationsTab, kCharacterTab}), nullptr, true);
    UI_mainbox->resize(200, 250);
    // Placed against the right edge of the type box, so that box has to be sized and positioned
    // first.
    UI_mainbox->set_x(UI_typebox->x + UI_typebox->get_width());
    UI_mainbox->set_y(H - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor.set(0, 0);
    UI_mainbox->set_cameras(only(camHUD.get()));
    addAnimationsUI();
    addCharacterUI();
    add(UI_mainbox.get());

    // The Character tab is chosen and remembered straight away, so the first update sees no tab
    // change. The tips and hidden offset texts that create set up already fit this mode.
    UI_mainbox->set_selected_tab_id(kCharacterTab);
    lastTab = UI_mainbox->get_selected_tab_id();
}

// Three check boxes act as one choice. A click stores its side in the record, then
// updateCharTypeBox ticks all three afresh from the character's side, so clicking a ticked box
// does not leave it empty.
void DialogueCharacterEditorState::addTypeUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_typebox.get());
    tab->name = "Character Type";
    const auto sideBox = [this](double y, const char* label, const char* side) {
        auto b = make<lumen::LumUICheckBox>(10, y, Dynamic(), Dynamic(), label, 100);
        // The lambda keeps the bare side pointer. That holds because the callers pass string
        // literals, which live as long as the program; a temporary string's buffer would not.
        b->callback = [this, side] {
            if (record().isRecord()) record().rec().set("dialogue_pos", Dynamic(side));
            updateCharTypeBox();
        };
        return b;
    };
    leftCheckbox = sideBox(20, "Left", "left");
    centerCheckbox = sideBox(leftCheckbox->y + 40, "Center", "center");
    rightCheckbox = sideBox(centerCheckbox->y + 40, "Right", "right");
    tab->add(leftCheckbox.get());
    tab->add(centerCheckbox.get());
    tab->add(rightCheckbox.get());
    UI_typebox->addGroup(tab.get());
}

namespace {
// Takes the position from the finished widget, so the widget must be placed first: one at y 85
// gets its label at 67.
runtime::Ref<lumen::LumText> labelAbove(const lumen::LumObject& w, const char* line, double gap = 18) {
    return make<lumen::LumText>(w.x, w.y - gap, 0, std::string(line));
}
}  // namespace

// Makes the widgets first and adds them afterwards, since labels and later rows take their
// positions from earlier widgets. The three inputs sit at y 85, 120 and 160, with the buttons at
// 190.
void DialogueCharacterEditorState::addAnimationsUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_mainbox.get());
    tab->name = kAnimationsTab;

    // Starts with one blank row, because the real names are filled in at the end by
    // reloadAnimationsDropDown. The row ids are list positions, which onDropDown turns back into a
    // number.
    animationDropDown = make<LumUIDropDownMenuCustom>(10, 30, LumUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                      [this](const std::string& id) { onDropDown(id); });
    animationInputText = make<lumen::LumUIInputText>(15, 85, 80, std::string(), 8);
    // Inputs in this list switch off the editor's keys while being typed in. One left out would
    // let the letters W, A, S or D move offsets during typing.
    blockPressWhileTypingOn.push_back(animationInputText);
    loopInputText = make<lumen::LumUIInputText>(15, animationInputText->y + 35, 150, std::string(), 8);
    blockPressWhileTypingOn.push_back(loopInputText);
    idleInputText = make<lumen::LumUIInputText>(15, loopInputText->y + 40, 150, std::string(), 8);
    blockPressWhileTypingOn.push_back(idleInputText);

    auto addUpdate = make<lumen::LumButton>(10, idleInputText->y + 30, std::string("Add/Update"),
                                            [this] { addOrUpdateAnimation(); });
    auto remove = make<lumen::LumButton>(100, addUpdate->y, std::string("Remove"), [this] { removeAnimation(); });

    tab->add(labelAbove(*animationDropDown, "Animations:").get());
    tab->add(labelAbove(*animationInputText, "Animation name:").get());
    tab->add(labelAbove(*loopInputText, "Loop name on .XML file:").get());
    tab->add(labelAbove(*idleInputText, "Idle/Finished name on .XML file:").get());
    tab->add(animationInputText.get());
    tab->add(loopInputText.get());
    tab->add(idleInputText.get());
    tab->add(addUpdate.get());
    tab->add(remove.get());
    tab->add(animationDropDown.get());  // last, so its open list covers the rest
    UI_mainbox->addGroup(tab.get());
    reloadAnimationsDropDown();
}

// The widgets take their first values from the record, with the same fallbacks as onLoadComplete
// uses: 0 for a missing position and 1 for a missing scale.
void DialogueCharacterEditorState::addCharacterUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_mainbox.get());
    tab->name = kCharacterTab;
    const Dynamic rec = record();

    imageInputText = make<lumen::LumUIInputText>(10, 30, 80, text(rec, "image"), 8);
    blockPressWhileTypingOn.push_back(imageInputText);
    const Dynamic position = field(rec, "position");
    xStepper = make<lumen::LumUINumericStepper>(imageInputText->x, imageInputText->y + 50, 10, pairAt(position, 0),
                                                -2000, 2000, 0);
    yStepper = make<lumen::LumUINumericStepper>(imageInputText->x + 80, xStepper->y, 10, pairAt(position, 1), -2000,
                                                2000, 0);
    const Dynamic scale = field(rec, "scale");
    scaleStepper = make<lumen::LumUINumericStepper>(xStepper->x, xStepper->y + 50, 0.05,
                                                    scale.isNumber() ? scale.toFloat() : 1, 0.1, 10, 2);
    auto noAntialiasing =
        make<lumen::LumUICheckBox>(scaleStepper->x + 80, scaleStepper->y, Dynamic(), Dynamic(), "No Antialiasing", 100);
    // Compares with true itself, so a missing or odd value counts as unticked, which means
    // smoothing stays on.
    noAntialiasing->set_checked(field(rec, "no_antialiasing") == Dynamic(true));
    // The box's own callback gets a bare pointer, because a counted reference would make the box
    // hold itself and keep it from being freed.
    lumen::LumUICheckBox* noAA = noAntialiasing.get();
    noAntialiasing->callback = [this, noAA] {
        if (record().isRecord()) record().rec().set("no_antialiasing", Dynamic(noAA->checked));
        // Applied to the portrait at once, so no reload is needed to see it; the ghosts are not
        // changed here.
        character->set_antialiasing(!noAA->checked);
    };

    auto reload = make<lumen::LumButton>(scaleStepper->x, scaleStepper->y + 60, std::string("Reload Image"),
                                         [this] { reloadCharacter(); });
    auto load = make<lumen::LumButton>(reload->x + 100, reload->y, std::string("Load Character"),
                                       [this] { loadCharacter(); });
    auto save = make<lumen::LumButton>(load->x, reload->y - 25, std::string("Save Character"),
                                       [this] { saveCharacter(); });

    tab->add(labelAbove(*imageInputText, "Image file name:").get());
    tab->add(labelAbove(*xStepper, "Position Offset:").get());
    tab->add(labelAbove(*scaleStepper, "Scale:").get());
    tab->add(imageInputText.get());
    tab->add(xStepper.get());
    tab->add(yStepper.get());
    tab->add(scaleStepper.get());
    tab->add(noAntialiasing.get());
    tab->add(reload.get());
    tab->add(load.get());
    tab->add(save.get());
    UI_mainbox->addGroup(tab.get());
}

// ---- the drop-down and the two expression buttons ----

void DialogueCharacterEditorState::onDropDown(const std::string& id) {
    // The id must be a whole number from end to end: "2" gives 2, while "", "2x" or a number too
    // large for 32 bits falls back to the first row.
    int32_t index = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), index);
    if (ec != std::errc() || end != id.data() + id.size()) index = 0;
    if (index < 0 || size_t(index) >= animationArray.size()) return;
    const std::string name = animationArray[size_t(index)];
    // Maps an expression name to its entry in the record, as last rebuilt by reloadAnimations.
    // Names are looked up here because two rows may share one name.
    auto& held = character->dialogueAnimations.smap().items;
    const auto it = held.find(name);
    // The blank placeholder row normally ends here, leaving the ghosts and text boxes as they
    // were.
    if (it == held.end()) return;
    // The red ghost plays the talking animation; the second argument, true, asks for the finished
    // one on the blue ghost.
    ghostLoop->playAnim(name);
    ghostIdle->playAnim(name, true);
    curSelectedAnim = name;
    showOffsets(it->second);
    animationInputText->set_text(text(it->second, "anim"));
    loopInputText->set_text(text(it->second, "loop_name"));
    idleInputText->set_text(text(it->second, "idle_name"));
}

// A name the portrait already holds has its two animation names changed and keeps its offsets. A
// new name is appended with offsets of zero.
void DialogueCharacterEditorState::addOrUpdateAnimation() {
    const Dynamic rec = record();
    if (!rec.isRecord()) return;
    // Stray spaces around the typed name are dropped, so "happy " updates "happy" and does not add
    // a second expression.
    const std::string name = trim(animationInputText->text);
    auto& held = character->dialogueAnimations.smap().items;
    if (const auto it = held.find(name); it != held.end()) {
        // With two expressions of one name the portrait shows the later one; the update goes
        // to that one, the one the drop-down and the offset keys edit.
        it->second.rec().set("loop_name", Dynamic(loopInputText->text));
        it->second.rec().set("idle_name", Dynamic(idleInputText->text));
        // The portrait and both ghosts hold animations of their own, so all three are rebuilt or
        // one would go on showing the old frames.
        for (DialogueCharacter* c : {character.get(), ghostLoop.get(), ghostIdle.get()}) c->reloadAnimations();
        // Only the selected expression is on show in the ghosts; replaying it puts the rebuilt
        // animations on screen.
        if (curSelectedAnim == name) {
            ghostLoop->playAnim(name);
            ghostIdle->playAnim(name, true);
        }
        return;
    }
    // A record without a list gets one, and it is stored in the record before the append so that
    // the new entry lands there.
    Dynamic list = rec.rec().get("animations");
    if (!isList(list)) {
        list = Dynamic::array(std::vector<Dynamic>{});
        rec.rec().set("animations", list);
    }
    // Each entry gets its own two offset arrays. A shared array would make the offset keys move
    // both animations at once.
    list.arr().items.push_back(Dynamic::record({{"anim", Dynamic(name)},
                                                {"loop_name", Dynamic(loopInputText->text)},
                                                {"loop_offsets", Dynamic::array({Dynamic(0), Dynamic(0)})},
                                                {"idle_name", Dynamic(idleInputText->text)},
                                                {"idle_offsets", Dynamic::array({Dynamic(0), Dynamic(0)})}}));
    // The label is read before the rows are replaced and set again afterwards, so adding an
    // expression does not change the selection.
    const std::optional<std::string> selected = animationDropDown->get_selectedLabel();
    for (DialogueCharacter* c : {character.get(), ghostLoop.get(), ghostIdle.get()}) c->reloadAnimations();
    reloadAnimationsDropDown();
    animationDropDown->set_selectedLabel(selected);
}

// Works from the name typed in the box, not from the drop-down's selection. An empty result of the
// search leaves the record and the boxes untouched.
void DialogueCharacterEditorState::removeAnimation() {
    auto* list = expressions(record());
    if (!list) return;
    const std::string name = trim(animationInputText->text);
    // Of two expressions of one name the later is the one shown and edited: that one goes.
    size_t match = list->size();
    // There is no early exit, so a later match overwrites an earlier one. The starting value, the
    // list's size, means that nothing matched.
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].isRecord() && trim(text((*list)[i], "anim")) == name) match = i;
    if (match == list->size()) return;

    // Kept as it was before the removal, because the next test asks whether the removed expression
    // was the selected one. With no selection the optional is empty and equals no name.
    const std::optional<std::string> selected = animationDropDown->get_selectedLabel();
    list->erase(list->begin() + long(match));
    for (DialogueCharacter* c : {character.get(), ghostLoop.get(), ghostIdle.get()}) c->reloadAnimations();
    reloadAnimationsDropDown();
    if (selected == name) {
        // The ghosts move on to the first entry that is a record, skipping nulls; with none left
        // they are not given a new animation.
        for (const Dynamic& e : *list) {
            if (!e.isRecord()) continue;
            const std::string first = text(e, "anim");
            ghostLoop->playAnim(first);
            ghostIdle->playAnim(first, true);
            break;
        }
    }
    animationDropDown->set_selectedLabel(selected);
    animationInputText->set_text(std::string());
    loopInputText->set_text(std::string());
    idleInputText->set_text(std::string());
}

// ---- rebuilding the preview ----

void DialogueCharacterEditorState::reloadCharacter() {
    // Rebuilds the portrait and both ghosts from the record, then returns to the first expression.
    // It runs after a load, a side change, a press of Reload Image, and a scale or position step,
    // so each of these resets curAnim to 0.
    const Dynamic rec = record();
    const std::string image = text(rec, "image");
    // No image to look for (a file without one is named when it is loaded): the picture stays.
    runtime::Ref<lumen::LumAtlasFrames> frames = image.empty() ? nullptr : Paths::getSparrowAtlas("dialogue/" + image);
    if (!frames && !image.empty())
        RT_TRACE(Dynamic("[WARNING] dialogue portrait image \"" + image + "\" not found; the picture stays"));
    for (DialogueCharacter* c : {character.get(), ghostLoop.get(), ghostIdle.get()}) {
        // Frames are replaced only when the image was found, while the record and animations are
        // refreshed either way. The animations come after the frames because they are built from
        // them.
        if (frames) c->set_frames(frames.get());
        c->jsonFile = rec;
        c->reloadAnimations();
        c->sizeAsInBox();
    }
    // The side position depends on the portrait's width, so it has to follow the sizing in the
    // loop above.
    character->set_x(DialogueCharacter::sideX(character->dialoguePos(), character->width));
    character->set_y(DialogueBoxVireo::DEFAULT_CHAR_Y);
    // Members of the group hold screen positions, so the group's own shift is added back in. With
    // a side position of 60, a file offset of 20 and a group panned by 30, x becomes 110.
    character->set_x(character->x + character->filePosition(0) + mainGroup->x);
    character->set_y(character->y + character->filePosition(1) + mainGroup->y);

    // Only the very first element is tried. If it is null or the list is empty, no animation is
    // started here and the texts for offsets stay as they are.
    const Dynamic first = expressionAt(rec, 0);
    if (first.isRecord()) {
        const std::string name = text(first, "anim");
        character->playAnim(name);
        curSelectedAnim = name;
        ghostLoop->playAnim(name);
        ghostIdle->playAnim(name, true);
        showOffsets(first);
    }
    curAnim = 0;
    updateAnimText();
    DiscordClient::changePresence("Dialogue Character Editor", "Editting: " + image);
}

// Keeps animationArray in step with the rows on show, since onDropDown uses a row's id as an index
// into it. Call it after any change to the expression list. For a list of null and "happy",
// "happy" is row 0 here but index 1 for curAnim.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
    animationArray.clear();
    if (const auto* list = expressions(record()))
        for (const Dynamic& e : *list)
            if (e.isRecord()) animationArray.push_back(text(e, "anim"));
    // One blank name stands in for an empty list, so the drop-down has a row to show.
    if (animationArray.empty()) animationArray.emplace_back();
    animationDropDown->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray(animationArray, true));
}

// Ticks the boxes from the side the character reports and rebuilds what depends on it: the
// portrait's place and the bubble's shape. It leaves the stored side alone.
void DialogueCharacterEditorState::updateCharTypeBox() {
    const std::string side = character->dialoguePos();
    leftCheckbox->set_checked(side == "left");
    centerCheckbox->set_checked(side == "center");
    rightCheckbox->set_checked(side == "right");
    reloadCharacter();
    updateTextBox();
}

// The bubble is mirrored for a portrait on the left and has a separate animation for the centre.
// Its offsets are worked out last, once the flip and the animation are set.
void DialogueCharacterEditorState::updateTextBox() {
    const std::string side = character->dialoguePos();
    box->set_flipX(side == "left");
    box->animation->play(std::string(side == "center" ? "center" : "normal"), true);
    DialogueBoxVireo::updateBoxOffsets(box.get());
}

// Takes an expression entry and shows both of its pairs; an entry without offsets shows empty
// brackets.
void DialogueCharacterEditorState::showOffsets(const Dynamic& entry) {
    offsetLoopText->set_text("Loop: " + listText(field(entry, "loop_offsets")));
    offsetIdleText->set_text("Idle: " + listText(field(entry, "idle_offsets")));
}

void DialogueCharacterEditorState::updateAnimText() {
    const int32_t count = expressionCount(record());
    // Covers an empty list as well as an index left too high after a removal.
    if (curAnim < 0 || curAnim >= count) {
        animText->set_text(std::string());  // nothing to name
        return;
    }
    // People count from 1, so index 1 of 3 expressions shows as (2 / 3).
    animText->set_text("Animation: " + text(expressionAt(record(), curAnim), "anim") + " (" +
                       std::to_string(curAnim + 1) + " / " + std::to_string(count) + ") - Press W or S to scroll");
}

// The expression `curAnim` talking, when the portrait holds it.
void DialogueCharacterEditorState::playCurAnim() {
    const std::string name = text(expressionAt(record(), curAnim), "anim");
    if (character->dialogueAnimations.smap().items.count(name)) character->playAnim(name);
}

// ---- the frame step ----

void DialogueCharacterEditorState::update(double elapsed) {
    // Runs the preview first, then the keys, then the tab change, and hands over to the base class
    // last. The keys are skipped while a text box has focus or the drop-down is open.
    MusicBeatState::camBeat = LumG::camera;
    // After Escape the state is on its way out; only the base step runs, so a second press cannot
    // start another switch.
    if (transitioning) {
        MusicBeatState::update(elapsed);
        return;
    }

    if (!character->currentAnimName().empty()) {
        // Once the line is fully typed the talking animation gives way to the finished one. The
        // animationIsLoop test makes that happen once instead of restarting it every frame. While
        // letters still appear, an animation that ends is started again.
        if (daText->finishedText) {
            if (character->animationIsLoop()) character->playAnim(character->currentAnimName(), true);
        } else if (character->currentAnimFinished()) {
            character->animation->get_curAnim()->restart();
        }
    }

    // Called on every frame, outside the condition, so the guard can follow focus as it enters and
    // leaves the boxes.
    const bool typing = typingGuard(blockPressWhileTypingOn);
    // The list panel can be null, so it is tested before its visible flag is read.
    const bool listOpen = animationDropDown->dropPanel && animationDropDown->dropPanel->visible;
    if (!typing && !listOpen) {
        TitleState::restoreVolumeKeys();
        // The mode is the tab seen last; a new tab takes effect further down.
        bool animationsMode = lastTab == kAnimationsTab;

        if (tapped(LumKey::SPACE) && !animationsMode) {
            playCurAnim();
            daText->resetDialogue();
            updateTextBox();
        }

        // Shift makes an offset step 10 instead of 1 and quadruples the panning speed. Panning is
        // scaled by elapsed, so it does not depend on the frame rate: 300 a second at 60 frames is
        // 5 a frame.
        const bool shift = held(LumKey::SHIFT);
        const int32_t step = shift ? 10 : 1;
        const double move = (shift ? 1200 : 300) * elapsed;
        // The scene moves, not the camera: J pushes the group right, which looks like the view
        // moving left.
        if (held(LumKey::J)) mainGroup->set_x(mainGroup->x + move);
        if (held(LumKey::L)) mainGroup->set_x(mainGroup->x - move);
        if (held(LumKey::I)) mainGroup->set_y(mainGroup->y + move);
        if (held(LumKey::K)) mainGroup->set_y(mainGroup->y - move);

        auto& heldAnims = character->dialogueAnimations.smap().items;
        // Offsets can be moved only in Animations mode and only when the selected name is still
        // held, as a removed expression leaves its name behind in curSelectedAnim.
        if (const auto it = heldAnims.find(curSelectedAnim); animationsMode && it != heldAnims.end()) {
            // One row per key: the list it changes, the axis (0 for x, 1 for y) and the direction.
            // Left and up add to an offset, right and down take from it. With Shift held, W turns
            // loop offsets [0,5] into [0,15].
            const struct {
                int32_t key;
                const char* member;
                size_t axis;
                int32_t sign;
            } keys[] = {{LumKey::A, "loop_offsets", 0, 1},  {LumKey::W, "loop_offsets", 1, 1},
                        {LumKey::D, "loop_offsets", 0, -1}, {LumKey::S, "loop_offsets", 1, -1},
                        {LumKey::LEFT, "idle_offsets", 0, 1}, {LumKey::UP, "idle_offsets", 1, 1},
                        {LumKey::RIGHT, "idle_offsets", 0, -1}, {LumKey::DOWN, "idle_offsets", 1, -1}};
            bool moved = false;
            for (const auto& k : keys)
                if (tapped(k.key) && it->second.isRecord()) {
                    nudge(it->second, k.member, k.axis, k.sign * step);
                    moved = true;
                }
            if (moved) {
                showOffsets(it->second);
                const Dynamic loop = field(it->second, "loop_offsets"), idle = field(it->second, "idle_offsets");
                // The new numbers go straight to the ghosts on screen, which spares a full rebuild
                // of the animations for each key press.
                ghostLoop->offset.set(pairAt(loop, 0), pairAt(loop, 1));
                ghostIdle->offset.set(pairAt(idle, 0), pairAt(idle, 1));
            }
        }

        // The change is in proportion to the current zoom, so it feels even at all sizes, and is
        // held between 0.1 and 1. At zoom 0.5 a step of 0.1 seconds gives 0.45; at 0.105 it would
        // give 0.0945 and is raised to 0.1.
        if (held(LumKey::Q) && camGame->zoom > 0.1) camGame->set_zoom(std::max(0.1, camGame->zoom - elapsed * camGame->zoom));
        if (held(LumKey::E) && camGame->zoom < 1) camGame->set_zoom(std::min(1.0, camGame->zoom + elapsed * camGame->zoom));

        if (tapped(LumKey::H)) {
            if (animationsMode) {
                // Steps through three views: 0 shows both ghosts half-clear, 1 hides the red one
                // and makes the blue solid, 2 does the reverse.
                currentGhosts = (currentGhosts + 1) % 3;
                ghostLoop->set_visible(currentGhosts != 1);
                ghostIdle->set_visible(currentGhosts != 2);
                ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
                ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
            } else {
                hudGroup->set_visible(!hudGroup->visible);
            }
        }
        // Works in both modes and brings back a hidden bubble, but leaves the expressions and
        // their offsets alone.
        if (tapped(LumKey::R)) {
            camGame->set_zoom(1);
            mainGroup->setPosition(0, 0);
            hudGroup->set_visible(true);
        }

        // The tab is compared once a frame, after the mode keys above, so those keys still act for
        // the old tab in the frame of the switch.
        if (UI_mainbox->get_selected_tab_id() != lastTab) {
            if (UI_mainbox->get_selected_tab_id() == kAnimationsTab) {
                // The groups are faded through alpha and not through visible, so a bubble hidden
                // with H is still hidden on return.
                hudGroup->set_alpha(0);
                mainGroup->set_alpha(0);
                for (DialogueCharacter* g : {ghostLoop.get(), ghostIdle.get()}) {
                    // H may have hidden one ghost during an earlier visit; both come back, in line
                    // with currentGhosts being set to 0 below.
                    g->set_visible(true);
                    g->set_alpha(0.6);
                }
                tipText->set_text(TIP_TEXT_OFFSET);
                offsetLoopText->set_visible(true);
                offsetIdleText->set_visible(true);
                animText->set_visible(false);
            } else {
                hudGroup->set_alpha(1);
                mainGroup->set_alpha(1);
                ghostLoop->set_alpha(0);
                ghostIdle->set_alpha(0);
                tipText->set_text(TIP_TEXT_MAIN);
                offsetLoopText->set_visible(false);
                offsetIdleText->set_visible(false);
                animText->set_visible(true);
                updateTextBox();
                daText->resetDialogue();
                const int32_t count = expressionCount(record());
                // Expressions may have been added or removed on the other tab, so the index is
                // brought back into range. An empty list gives 0, which playCurAnim and
                // updateAnimText both cope with.
                if (curAnim < 0) curAnim = count - 1;
                else if (curAnim >= count) curAnim = 0;
                playCurAnim();
                updateAnimText();
            }
            lastTab = UI_mainbox->get_selected_tab_id();
            currentGhosts = 0;
            // Brought up to date here so that the W and S check below already follows the new tab.
            animationsMode = lastTab == kAnimationsTab;
        }

        if (!animationsMode && (tapped(LumKey::W) || tapped(LumKey::S))) {
            const int32_t count = expressionCount(record());
            // W is handled before S, so pressing both in one frame steps back and then forward
            // again.
            for (int32_t key : {LumKey::W, LumKey::S}) {
                // With no expressions there is nothing to step to, and wrapping would leave the
                // index at -1.
                if (!tapped(key) || count == 0) continue;
                curAnim += key == LumKey::W ? -1 : 1;
                // Wraps at both ends: with 3 expressions, W at index 0 goes to 2 and S at index 2
                // goes to 0.
                if (curAnim < 0) curAnim = count - 1;
                else if (curAnim >= count) curAnim = 0;
                const std::string name = text(expressionAt(record(), curAnim), "anim");
                // Whether the line has finished typing decides which animation of the new
                // expression is played, the finished or the talking one.
                if (character->dialogueAnimations.smap().items.count(name))
                    character->playAnim(name, daText->finishedText);
            }
            updateAnimText();
        }

        if (tapped(LumKey::ESCAPE)) {
            MusicBeatState::switchState(make<MasterEditorMenu>().get());
            if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
            // Set last in this branch; from the next frame on, update stops at its early return.
            transitioning = true;
        }
        // The ghosts and the bubble group are not members of mainGroup, so its panning is passed
        // on to them here, after the keys and the tab change have been dealt with.
        for (DialogueCharacter* g : {ghostLoop.get(), ghostIdle.get()}) g->setPosition(character->x, character->y);
        hudGroup->setPosition(mainGroup->x, mainGroup->y);
    }
    MusicBeatState::update(elapsed);
}

// ---- widget events ----

void DialogueCharacterEditorState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&,
                                            const Dynamic&) {
    // Writes widget changes into the record. Scale and position steps rebuild the preview at once,
    // while a typed image name is only stored and waits for Reload Image, which avoids looking for
    // a picture at each letter.
    const Dynamic rec = record();
    if (!rec.isRecord()) return;
    if (id == lumen::LumUIInputText::CHANGE_EVENT && sender == imageInputText.get()) {
        rec.rec().set("image", Dynamic(imageInputText->text));
    } else if (id == lumen::LumUINumericStepper::CHANGE_EVENT) {
        if (sender == scaleStepper.get()) {
            rec.rec().set("scale", Dynamic(scaleStepper->value));
        } else if (sender == xStepper.get() || sender == yStepper.get()) {
            const bool isX = sender == xStepper.get();
            // pairMember supplies a missing position as [0,0] first, so changing x alone still
            // leaves a full pair in the record.
            pairMember(rec, "position").arr().items[isX ? 0 : 1] = Dynamic((isX ? xStepper : yStepper)->value);
        } else {
            // Steppers not known here change nothing, so they must not cause a reload, which would
            // reset the chosen expression.
            return;
        }
        reloadCharacter();
    }
}

// ---- files ----

std::string DialogueCharacterEditorState::portraitFileText(const Dynamic& rec) { return runtime::stringifyJson(rec, "\t"); }

// Suggests a name from the image text: the part before the first underscore, in lower case and
// without spaces. "Old Man_Talk" becomes "oldman.json"; an empty text gives just ".json".
std::string DialogueCharacterEditorState::proposedFileName(const std::string& imageText) {
    std::string name = trim(imageText);
    if (const size_t cut = name.find('_'); cut != std::string::npos) name.resize(cut);
    std::string out;
    for (char c : name)
        if (c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out + ".json";
}

// Returns an empty string for a usable record, or else the first problem found, worded for the
// log. Absent fields pass, because the readers have fallbacks for them; only a field of the wrong
// type is refused.
std::string DialogueCharacterEditorState::recordProblem(const Dynamic& rec) {
    if (!rec.isRecord()) return "not a JSON object";
    for (const char* key : {"image", "dialogue_pos"})
        if (const Dynamic v = field(rec, key); !v.isNull() && !v.isString())
            return std::string("\"") + key + "\" is not a string";
    if (const Dynamic s = field(rec, "scale"); !s.isNull() && !s.isNumber()) return "\"scale\" is not a number";
    // An empty or short list passes too: pairAt reads its missing numbers as 0 and pairMember
    // fills it up when it is edited.
    const auto numbers = [](const Dynamic& v) {
        if (!v.isArray()) return false;
        for (const Dynamic& e : v.arr().items)
            if (!e.isNumber()) return false;
        return true;
    };
    if (const Dynamic p = field(rec, "position"); !p.isNull() && !numbers(p))
        return "\"position\" is not a list of numbers";
    const Dynamic anims = field(rec, "animations");
    if (anims.isNull()) return {};
    if (!anims.isArray()) return "\"animations\" is not a list";
    for (const Dynamic& e : anims.arr().items) {
        // Null entries are let through, and the code that walks the expressions skips them.
        if (e.isNull()) continue;
        if (!e.isRecord()) return "an expression is not a JSON object";
        for (const char* key : {"anim", "loop_name", "idle_name"})
            if (const Dynamic v = field(e, key); !v.isNull() && !v.isString())
                return std::string("an expression's \"") + key + "\" is not a string";
        for (const char* key : {"loop_offsets", "idle_offsets"})
            if (const Dynamic v = field(e, key); !v.isNull() && !numbers(v))
                return std::string("an expression's \"") + key + "\" is not a list of numbers";
    }
    return {};
}

void DialogueCharacterEditorState::releaseFile() { releaseFileDialog(_file, fileListeners_); }

void DialogueCharacterEditorState::loadCharacter() {
    browseJsonFile(_file, fileListeners_, loadHandlers(runtime::Ref<DialogueCharacterEditorState>(this)));
}

void DialogueCharacterEditorState::onLoadComplete(const Dynamic&) {
    // Without a file dialog on record there is no choice to take, so the event is ignored.
    if (!_file) return;
    const auto [path, name] = takeChosenFile(_file, fileListeners_);
    if (path.empty()) return;
    Dynamic loaded;
    // Each return from here on happens before the record is replaced, so a failed load leaves the
    // portrait being edited as it was.
    if (!readJsonFile(path, loaded, "[ERROR] dialogue portrait ", "[ERROR] dialogue portrait: ")) return;
    // A file of another kind (no side) is passed over without a word.
    if (loaded.isRecord() && field(loaded, "dialogue_pos").isNull()) return;
    // A file that is not an object at all passes the side test above and is reported here.
    if (const std::string problem = recordProblem(loaded); !problem.empty()) {
        RT_TRACE(Dynamic("[ERROR] dialogue portrait " + path + ": " + problem));
        return;
    }
    traceLoaded(name);
    if (text(loaded, "image").empty())
        RT_TRACE(Dynamic("[WARNING] dialogue portrait " + path + " has no \"image\"; the picture stays"));
    // Must come before the calls below, which all read the record through the character. The
    // drop-down and the side boxes are then refilled from it.
    character->jsonFile = loaded;
    reloadCharacter();
    reloadAnimationsDropDown();
    updateCharTypeBox();
    updateTextBox();
    daText->resetDialogue();
    // The text box and steppers do not follow the record by themselves. Left unset, they would
    // show the old character's values, and the next step would start from those.
    imageInputText->set_text(text(loaded, "image"));
    const Dynamic scale = field(loaded, "scale");
    scaleStepper->set_value(scale.isNumber() ? scale.toFloat() : 1);
    xStepper->set_value(pairAt(field(loaded, "position"), 0));
    yStepper->set_value(pairAt(field(loaded, "position"), 1));
}

void DialogueCharacterEditorState::onLoadCancel(const Dynamic&) { loadCancelled(_file, fileListeners_); }
void DialogueCharacterEditorState::onLoadError(const Dynamic&) { loadFailed(_file, fileListeners_); }

// Turns the record into text before the dialog opens, so what is saved is the state at the moment
// of the click. Empty text opens no dialog.
void DialogueCharacterEditorState::saveCharacter() {
    const std::string data = portraitFileText(record());
    if (data.empty()) return;
    saveFileAs(_file, fileListeners_, data, proposedFileName(imageInputText->text),
               saveHandlers(runtime::Ref<DialogueCharacterEditorState>(this)));
}

// However a save ends, finished, cancelled or failed, the dialog is let go in the same way.
void DialogueCharacterEditorState::onSaveComplete(const Dynamic&) { releaseFile(); }
void DialogueCharacterEditorState::onSaveCancel(const Dynamic&) { releaseFile(); }
void DialogueCharacterEditorState::onSaveError(const Dynamic&) { releaseFile(); }

std::string DialogueCharacterEditorState::ClipboardAdd(const std::string& prefix) { return clipboardAdd(prefix); }

}  // namespace editors

// Lists the members that can be reached by name at run time. The strings are the lookup names, so
// renaming a C++ member does not change them, and a new member stays out of reach until it is
// added. ClipboardAdd's prefix defaults to an empty string here.
RT_REFLECT(editors::DialogueCharacterEditorState, "editors.DialogueCharacterEditorState", MusicBeatState) {
    using D = editors::DialogueCharacterEditorState;
    using runtime::arg;
    b.constructor<>()
        .staticField("TIP_TEXT_MAIN", &D::TIP_TEXT_MAIN)
        .staticField("TIP_TEXT_OFFSET", &D::TIP_TEXT_OFFSET)
        .staticField("DEFAULT_TEXT", &D::DEFAULT_TEXT)
        .field("box", &D::box)
        .field("daText", &D::daText)
        .field("tipText", &D::tipText)
        .field("offsetLoopText", &D::offsetLoopText)
        .field("offsetIdleText", &D::offsetIdleText)
        .field("animText", &D::animText)
        .field("camGame", &D::camGame)
        .field("camHUD", &D::camHUD)
        .field("mainGroup", &D::mainGroup)
        .field("hudGroup", &D::hudGroup)
        .field("character", &D::character)
        .field("ghostLoop", &D::ghostLoop)
        .field("ghostIdle", &D::ghostIdle)
        .field("curAnim", &D::curAnim)
        .field("UI_typebox", &D::UI_typebox)
        .field("UI_mainbox", &D::UI_mainbox)
        .field("leftCheckbox", &D::leftCheckbox)
        .field("centerCheckbox", &D::centerCheckbox)
        .field("rightCheckbox", &D::rightCheckbox)
        .field("curSelectedAnim", &D::curSelectedAnim)
        .field("animationArray", &D::animationArray)
        .field("animationDropDown", &D::animationDropDown)
        .field("animationInputText", &D::animationInputText)
        .field("loopInputText", &D::loopInputText)
        .field("idleInputText", &D::idleInputText)
        .field("imageInputText", &D::imageInputText)
        .field("scaleStepper", &D::scaleStepper)
        .field("xStepper", &D::xStepper)
        .field("yStepper", &D::yStepper)
        .field("currentGhosts", &D::currentGhosts)
        .field("lastTab", &D::lastTab)
        .field("transitioning", &D::transitioning)
        .method("create", &D::create)
        .method("update", &D::update, arg("elapsed"))
        .method("reloadCharacter", &D::reloadCharacter)
        .method("reloadAnimationsDropDown", &D::reloadAnimationsDropDown)
        .method("updateCharTypeBox", &D::updateCharTypeBox)
        .method("updateTextBox", &D::updateTextBox)
        .method("loadCharacter", &D::loadCharacter)
        .method("saveCharacter", &D::saveCharacter)
        .method("ClipboardAdd", &D::ClipboardAdd, arg("prefix", std::string()));
    refuseUnlessRunning(editors::DialogueCharacterEditorState::staticClass());
}
