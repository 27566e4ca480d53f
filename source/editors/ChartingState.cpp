// The chart editor's record, its statics and its screen set-up.

#include "source/editors/ChartingState.hpp"

#include <string>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUISlider.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "platform/BitmapData.hpp"
#include "platform/FileReference.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/AttachedLumText.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/ScreenGuard.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace editors {

// Static, so one list serves every instance of the editor. It is a runtime array rather than a C++
// vector because the reflection block at the end registers it directly, without a conversion step
// like the one eventStuff needs.
runtime::TypedArray<std::string> ChartingState::noteTypeList{"",         "Alt Animation", "Hey!",
                                                             "Hurt Note", "GF Sing",       "No Animation"};
// The value is given where the class declares the constant; this line gives it storage. The
// reflection block takes its address with &C::GRID_SIZE, which needs a definition in exactly one
// source file.
const int32_t ChartingState::GRID_SIZE;
// These statics outlive any one editor instance, so the snap, section and vortex settings are
// still there when the screen is built again. A value left over from another chart can therefore
// be out of range for the current one, which is why create() clamps curSec before using it.
int32_t ChartingState::quantization = 16;
int32_t ChartingState::curQuant = 3;
int32_t ChartingState::curSec = 0;
bool ChartingState::vortex = false;
std::string ChartingState::lastSong;
bool ChartingState::goToPlayState = false;
int32_t ChartingState::lastSection = 0;
// Remembers the trailing section that create() added most recently, null until the first set-up.
// It is compared by identity, so it has to be the very object stored in the chart's "notes" and
// not an equal copy.
Dynamic ChartingState::appendedSection;

namespace {

// create() joins these entries and then splits them into pieces, one text object per piece. The
// empty entry leaves a gap between two groups of keys. Each extra entry adds two pieces, or 20
// pixels: the last piece now starts at y = 693, and one more entry would move it to 713, where
// text of size 12 no longer fits above 720.
const char* const kHelpLines[] = {
    "W/S or Mouse Wheel - Change Conductor's strum time",
    "A/D - Go to the previous/next section",
    "Left/Right - Change Snap",
    "Up/Down - Change Conductor's Strum Time with Snapping",
    "Left Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)",
    "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate",
    "Hold Shift to move 4x faster",
    "Hold Control and click on an arrow to select it",
    "Z/X - Zoom in/out",
    "",
    "Esc - Test your chart inside Chart Editor",
    "Enter - Play your chart",
    "Q/E - Decrease/Increase Note Sustain Length",
    "Space - Stop/Resume song",
};

// Takes its argument by value, so the caller's string keeps its hyphens: "my-song" comes back as
// "my song" while create() goes on to build currentSongName from the original.
std::string spacedName(std::string name) {
    for (char& c : name)
        if (c == '-') c = ' ';
    return name;
}

}  // namespace

// Builds a new record on each call, so editing one default chart does not leak into the next. Its
// "notes" array starts empty, which is why create() calls addSection() straight after storing it.
Dynamic defaultChart() {
    return Dynamic::record({{"song", Dynamic("Test")},
                            {"notes", Dynamic::array()},
                            {"events", Dynamic::array()},
                            {"bpm", Dynamic(150.0)},
                            {"needsVoices", Dynamic(true)},
                            {"arrowSkin", Dynamic("")},
                            {"splashSkin", Dynamic("noteSplashes")},
                            {"player1", Dynamic("bf")},
                            {"player2", Dynamic("dad")},
                            {"gfVersion", Dynamic("gf")},
                            {"speed", Dynamic(1)},
                            {"stage", Dynamic("stage")},
                            {"validScore", Dynamic(false)}});
}

// Sets up plain data and no visible objects; sprites, groups and widgets are built in create().
// The three fields filled here therefore hold usable values before create() runs.
ChartingState::ChartingState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {
    undos = Dynamic::array();
    redos = Dynamic::array();
    // Three levels of nesting: two outer entries, each with two inner ones, each of those a list
    // holding a single 0. Code that indexes down to wavData[1][1][0] finds a value even before any
    // waveform has been computed.
    wavData = Dynamic::array({Dynamic::array({Dynamic::array({Dynamic(0)}), Dynamic::array({Dynamic(0)})}),
                              Dynamic::array({Dynamic::array({Dynamic(0)}), Dynamic::array({Dynamic(0)})})});
    eventStuff = builtInEvents();
}

ChartingState::~ChartingState() = default;

// Builds the screen in dependency order: first the chart, then the section index and trailing
// section, then the song and grid, then the sprites placed relative to strumLine, then the tab box
// with its pages, and finally the calls that refresh what is displayed. Several steps read fields
// set by earlier ones, so moving a block means checking which members it dereferences.
void ChartingState::create() {
    // 1. The play screen's own chart, or a default one that becomes it.
    if (!PlayState::SONG.isNull()) {
        _song = PlayState::SONG;
    } else {
        // Works on a copy, so a later change to the current difficulty list does not alter the
        // defaults.
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
        _song = defaultChart();
        // Called after _song is assigned and before the chart is shared, so PlayState::SONG
        // receives a chart that already has its first section. The trailing section added further
        // down comes on top of this one.
        addSection();
        PlayState::SONG = _song;
    }
    // A chart without a song name gives an empty string here instead of the text form of a null
    // value. The result is used twice: with spaces for the presence text, and unchanged for
    // currentSongName.
    const std::string songName = rows::field(_song, "song").isNull() ? std::string() : rows::field(_song, "song").toString();
    DiscordClient::changePresence("Chart Editor", spacedName(songName));
    vortex = rows::savedFlag("chart_vortex");
    ignoreWarnings = rows::savedFlag("ignoreWarnings");

    auto bg = runtime::make<lumen::LumSprite>(0, 0);
    // If the picture cannot be found, the load is skipped and the sprite is still tinted and
    // added, so set-up carries on without it. The event icon below is handled the same way.
    if (Ref<lumen::LumGraphic> picture = Paths::image("menuDesat")) bg->loadGraphic(Dynamic(picture));
    // A scroll factor of 0 pins the sprite to the screen while the camera moves. The texts and the
    // tab box use 0 too, whereas the icons and the strum notes use 1 and move with the chart.
    bg->scrollFactor.set(0, 0);
    // The literal is too large for a signed 32-bit integer, so the cast states the conversion
    // openly and keeps the bits: full alpha with 0x22 in each colour channel, a dark grey.
    bg->set_color(int32_t(0xFF222222));
    add(bg.get());

    gridLayer = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(gridLayer.get());

    // Starts one cell in from the left, so column 0 of the grid stays uncovered.
    waveformSprite = runtime::make<lumen::LumSprite>(GRID_SIZE, 0);
    // Gives the sprite a screen-sized bitmap with zero alpha, so it is invisible yet already has
    // pixels when updateWaveform() is called near the end of set-up.
    waveformSprite->set_pixels(
        runtime::make<platform::BitmapData>(lumen::LumG::width, lumen::LumG::height, true, 0x00FFFFFF).get());
    add(waveformSprite.get());

    auto eventIcon = runtime::make<lumen::LumSprite>(0, 0);
    if (Ref<lumen::LumGraphic> picture = Paths::image("eventArrow")) eventIcon->loadGraphic(Dynamic(picture));
    leftIcon = runtime::make<HealthIcon>("bf");
    rightIcon = runtime::make<HealthIcon>("dad");
    eventIcon->scrollFactor.set(1, 1);
    leftIcon->scrollFactor.set(1, 1);
    rightIcon->scrollFactor.set(1, 1);
    eventIcon->setGraphicSize(30, 30);
    leftIcon->setGraphicSize(0, 45);
    rightIcon->setGraphicSize(0, 45);
    add(eventIcon.get());
    add(leftIcon.get());
    add(rightIcon.get());
    // The event icon sits to the left of x = 0. The left icon starts 10 pixels into column 1 and
    // the right icon a fifth of a cell into column 5, the columns where the first and second
    // groups of four strum notes begin.
    eventIcon->setPosition(-GRID_SIZE - 5, -90);
    leftIcon->setPosition(GRID_SIZE + 10, -100);
    rightIcon->setPosition(GRID_SIZE * 5.2, -100);

    // These groups are created here but added to the state much later, after the tab box. They
    // need to exist before the calls in between, such as changeSection(), and before the closing
    // updateGrid().
    curRenderedSustains = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    curRenderedNotes = runtime::make<lumen::LumTypedGroup<Note>>();
    curRenderedNoteType = runtime::make<lumen::LumTypedGroup<AttachedLumText>>();
    nextRenderedSustains = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    nextRenderedNotes = runtime::make<lumen::LumTypedGroup<Note>>();

    const int64_t sections = rows::length(rows::field(_song, "notes"));
    // curSec is static and may come from a longer chart. With curSec at 12 and 5 sections it
    // becomes 4; with no sections it becomes 0. The clamp runs before the trailing section is
    // added, so it lands on a section the chart already had. The narrowing cast loses nothing,
    // because this branch is taken when the count is no larger than curSec.
    if (curSec >= sections) curSec = sections > 0 ? int32_t(sections - 1) : 0;

    if (lumen::LumG::mouse) lumen::LumG::mouse->set_visible(true);
    tempBpm = rows::number(rows::field(_song, "bpm"));

    // The empty section every set-up offers at the end is made once: a chart that still ends
    // with the one made last time, still empty, is not grown again.
    const Dynamic notes = rows::field(_song, "notes");
    // The order of the tests matters: the length check must come before the index length - 1.
    // Identity is compared because another empty section could look the same. For example, a
    // 5-section chart grows to 6 on first opening, stays at 6 if reopened untouched, and grows to
    // 7 once the sixth section holds a note.
    const bool keptAppended = !appendedSection.isNull() && rows::length(notes) > 0 &&
                              rows::at(notes, rows::length(notes) - 1).identity() == appendedSection.identity() &&
                              rows::length(rows::field(appendedSection, "sectionNotes")) == 0;
    if (!keptAppended) {
        addSection();
        // Reads the chart's list again after addSection() and records its new last entry, which is
        // what the next set-up compares against. Skipping this would make the chart grow on every
        // opening.
        appendedSection = rows::at(rows::field(_song, "notes"), rows::length(rows::field(_song, "notes")) - 1);
    }

    // Set before loadSong() and compared with lastSong near the end of set-up to tell whether a
    // different song has been opened.
    currentSongName = Paths::formatToSongPath(songName);
    loadSong();
    reloadGridLayer();
    Conductor::changeBPM(rows::number(rows::field(_song, "bpm")));
    // Runs after the trailing section has been added, so the tempo map is built from the chart's
    // final list of sections.
    Conductor::mapBPMChanges(_song);

    bpmTxt = runtime::make<lumen::LumText>(1000, 50, 0, std::string(), 16);
    bpmTxt->scrollFactor.set(0, 0);
    add(bpmTxt.get());

    // Nine cells wide: column 0 plus the eight lanes filled below. The quant marker, the strum
    // notes and camPos all take their position from this sprite, so it has to be created first.
    strumLine = runtime::make<lumen::LumSprite>(0, 50);
    strumLine->makeGraphic(GRID_SIZE * 9, 4);
    add(strumLine.get());

    quant = runtime::make<AttachedSprite>(std::string("chart_quant"), std::string("chart_quant"));
    quant->animation->addByPrefix("q", "chart_quant", 0, false);
    quant->animation->play(std::string("q"), true, false, 0);
    // The marker follows the strum line, shifted 32 pixels left and 8 down, so code that moves the
    // line need not move the marker as well.
    quant->sprTracker = strumLine;
    quant->xAdd = -32;
    quant->yAdd = 8;
    quant->copyVisible = false;  // shown only in vortex mode, whatever the strum line does
    add(quant.get());

    strumLineNotes = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    // Lays out two sets of four directions side by side. The column is i + 1, which leaves column
    // 0 free, and the direction is i % 4: i = 5 gives column 6 and direction 1.
    for (int32_t i = 0; i < 8; ++i) {
        auto note = runtime::make<StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        // Has to follow setGraphicSize(), so that the hitbox is taken from the one-cell size and
        // not from the size of the source picture.
        note->updateHitbox();
        note->playAnim("static", true);
        strumLineNotes->add(note);
        note->scrollFactor.set(1, 1);
    }
    add(strumLineNotes.get());

    camPos = runtime::make<lumen::LumObject>(0, 0, 1, 1);
    // Reads strumLine, so it must come after the line is created. camPos itself is a 1 x 1
    // position holder and is not added to the state here.
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

    dummyArrow = runtime::make<lumen::LumSprite>(0, 0);
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow.get());

    std::vector<Dynamic> tabs;
    for (const char* name : {"Song", "Section", "Note", "Events", "Charting"})
        tabs.push_back(Dynamic::record({{"name", Dynamic(name)}, {"label", Dynamic(name)}}));
    UI_box = runtime::make<lumen::LumUITabMenu>(nullptr, std::nullopt, Dynamic::array(std::move(tabs)), nullptr, true);
    // The size and position are settled before the help text is built, because each help line is
    // placed from the box's y and height. The box itself is added after those lines.
    UI_box->resize(300, 400);
    UI_box->set_x(640 + GRID_SIZE / 2);
    UI_box->set_y(25);
    UI_box->scrollFactor.set(0, 0);

    // text is a member and the loop below appends to it, so it is emptied first; otherwise a
    // second call of create() would list the help twice.
    text.clear();
    for (size_t i = 0; i < std::size(kHelpLines); ++i) {
        // The separator holds two line breaks with tabs between them, so every join adds a
        // blank-looking piece. The 14 entries and 13 joins give the 27 pieces mentioned below, and
        // neighbouring entries end up 20 pixels apart.
        if (i > 0) text += "\n\t\t\n";
        text += kHelpLines[i];
    }
    const std::string font = Paths::font("vcr.ttf");
    // 27 pieces 12 pixels apart under a 400-high box would put the last lines below the
    // screen, and the widest line at size 14 runs past its right edge: 10 pixels a piece
    // at size 12 keep every line whole on a 1280 x 720 screen.
    constexpr int32_t kHelpStep = 10, kHelpSize = 12;
    size_t start = 0;
    // The loop has no condition because the last piece has no line break after it. The exit test
    // comes after the piece has been added, so that final line is not dropped; putting it in the
    // loop header would lose "Space - Stop/Resume song".
    for (int32_t piece = 0;; ++piece) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto help = runtime::make<lumen::LumText>(UI_box->x, UI_box->y + UI_box->get_height() + 8, 0, line);
        // The constructor puts every piece 8 pixels below the box, at 25 + 400 + 8 = 433, and this
        // moves it down by its index. The last piece, number 26, lands at 433 + 260 = 693.
        help->set_y(help->y + kHelpStep * piece);
        help->setFormat(font, kHelpSize, int32_t(0xFFFFFFFF), lumen::LumTextAlign::LEFT,
                        lumen::LumTextBorderStyle::NONE);
        help->scrollFactor.set(0, 0);
        add(help.get());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    add(UI_box.get());

    // The tab builders run once UI_box exists and the chart is loaded. Keep them ahead of
    // updateHeads() and the later refresh calls, which run when the widgets are already in place.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addEventsUI();
    addChartingUI();
    updateHeads();
    updateWaveform();

    add(curRenderedSustains.get());
    add(curRenderedNotes.get());
    add(curRenderedNoteType.get());
    add(nextRenderedSustains.get());
    add(nextRenderedNotes.get());

    // Opening a different song goes back to section 0 through changeSection()'s default argument.
    // Reopening the same song skips the call, so the editor stays at the section kept in curSec.
    if (lastSong != currentSongName) changeSection();
    lastSong = currentSongName;

    zoomTxt = runtime::make<lumen::LumText>(10, 10, 0, std::string("Zoom: 1 / 1"), 16);
    zoomTxt->scrollFactor.set(0, 0);
    add(zoomTxt.get());

    // Drawn from the chart after the note groups have been added and any section change has been
    // made, so the grid reflects the final curSec.
    updateGrid();
    MusicBeatState::create();
}

}  // namespace editors

namespace {

using editors::ChartingState;

// Puts the references into a new runtime array. A script that adds to or removes from the result
// leaves the C++ list alone, but the elements are still the editor's own widgets.
template <class T>
Dynamic refList(const std::vector<Ref<T>>& list) {
    std::vector<Dynamic> out(list.begin(), list.end());
    return Dynamic::array(std::move(out));
}

// Converts the table cell by cell into nested runtime arrays. Because the result is detached, an
// edited table takes effect once it is assigned back through setEventRows().
Dynamic eventRows(const ChartingState& s) {
    std::vector<Dynamic> rows;
    for (const auto& row : s.eventStuff) {
        std::vector<Dynamic> cells(row.begin(), row.end());
        rows.push_back(Dynamic::array(std::move(cells)));
    }
    return Dynamic::array(std::move(rows));
}

// Replaces the whole table and does not merge. Every cell is turned into text, so a row holding
// "A" and 5 is stored as "A" and "5". A value that is not a list leaves the table empty.
void setEventRows(ChartingState& s, const Dynamic& v) {
    s.eventStuff.clear();
    if (const auto* table = editors::rows::items(v))
        for (const Dynamic& row : *table) {
            std::vector<std::string> cells;
            if (const auto* list = editors::rows::items(row))
                for (const Dynamic& c : *list) cells.push_back(c.toString());
            // Reached even when the row is not a list, in which case an empty row is stored. This
            // keeps later rows at the same index they had in the incoming table.
            s.eventStuff.push_back(std::move(cells));
        }
}

}  // namespace

// Fields whose C++ form is not a runtime value (maps, lists of rows, widget lists) read as a
// fresh copy; the lists scripts are meant to edit in place are runtime arrays.
RT_REFLECT(editors::ChartingState, "editors.ChartingState", MusicBeatState) {
    using C = editors::ChartingState;
    using runtime::arg;
    // Names the members that scripts can reach; a new field or method needs its own entry here.
    // Defaults given with arg() are separate literals from the C++ default arguments, so a change
    // to one must be repeated in the other. Where a getter is followed by nullptr, no setter is
    // registered.
    b.constructor<>()
        // state, set-up, sections and grid
        .staticField("noteTypeList", &C::noteTypeList)
        .staticField("GRID_SIZE", &C::GRID_SIZE)
        .staticField("quantization", &C::quantization)
        .staticField("curQuant", &C::curQuant)
        .staticField("curSec", &C::curSec)
        .staticField("vortex", &C::vortex)
        .staticField("lastSong", &C::lastSong)
        .staticField("goToPlayState", &C::goToPlayState)
        .staticField("lastSection", &C::lastSection)
        .field("_song", &C::_song)
        .field("currentSongName", &C::currentSongName)
        .field("tempBpm", &C::tempBpm)
        .field("vocals", &C::vocals)
        .field("playbackSpeed", &C::playbackSpeed)
        .field("_file", &C::_file)
        .field("ignoreWarnings", &C::ignoreWarnings)
        .field("undos", &C::undos)
        .field("redos", &C::redos)
        .field("curUndoIndex", &C::curUndoIndex)
        .field("curRedoIndex", &C::curRedoIndex)
        .field("gridLayer", &C::gridLayer)
        .field("gridBG", &C::gridBG)
        .field("nextGridBG", &C::nextGridBG)
        .field("waveformSprite", &C::waveformSprite)
        .field("wavData", &C::wavData)
        .field("waveformPrinted", &C::waveformPrinted)
        .field("dummyArrow", &C::dummyArrow)
        .field("strumLine", &C::strumLine)
        .field("strumLineNotes", &C::strumLineNotes)
        .field("quant", &C::quant)
        .field("camPos", &C::camPos)
        .field("CAM_OFFSET", &C::CAM_OFFSET)
        .field("zoomList", &C::zoomList)
        .field("curZoom", &C::curZoom)
        .field("quantizations", &C::quantizations)
        .field("mouseQuant", &C::mouseQuant)
        .field("lastSecBeats", &C::lastSecBeats)
        .field("lastSecBeatsNext", &C::lastSecBeatsNext)
        .field("lastConductorPos", &C::lastConductorPos)
        .field("colorSine", &C::colorSine)
        .field("curRenderedNotes", &C::curRenderedNotes)
        .field("curRenderedSustains", &C::curRenderedSustains)
        .field("curRenderedNoteType", &C::curRenderedNoteType)
        .field("nextRenderedNotes", &C::nextRenderedNotes)
        .field("nextRenderedSustains", &C::nextRenderedSustains)
        .field("curSelectedNote", &C::curSelectedNote)
        .field("curEventSelected", &C::curEventSelected)
        .field("currentType", &C::currentType)
        .field(
            "noteTypeMap",
            [](C& c) {
                // A new map is filled on each read, so writing to it from a script does not change
                // noteTypeMap. Hold on to the result when reading several entries, as each access
                // copies the whole map.
                Dynamic m = Dynamic::stringMap();
                for (const auto& [k, v] : c.noteTypeMap) m.smap().items[k] = Dynamic(v);
                return m;
            },
            nullptr)
        .field(
            "noteTypeIntMap",
            [](C& c) {
                // Same copying as above but with integer keys, hence the integer map type in place
                // of the string one.
                Dynamic m = Dynamic::intMap();
                for (const auto& [k, v] : c.noteTypeIntMap) m.imap().items[k] = Dynamic(v);
                return m;
            },
            nullptr)
        .field("eventStuff", [](C& c) { return eventRows(c); }, [](C& c, const Dynamic& v) { setEventRows(c, v); })
        .field("sectionToCopy", &C::sectionToCopy)
        .field("notesCopied", &C::notesCopied)
        .field("UI_box", &C::UI_box)
        .field("bpmTxt", &C::bpmTxt)
        .field("zoomTxt", &C::zoomTxt)
        .field("leftIcon", &C::leftIcon)
        .field("rightIcon", &C::rightIcon)
        .field("text", &C::text)
        .field("blockPressWhileTypingOn", [](C& c) { return refList(c.blockPressWhileTypingOn); }, nullptr)
        .field("blockPressWhileTypingOnStepper", [](C& c) { return refList(c.blockPressWhileTypingOnStepper); },
               nullptr)
        .field("blockPressWhileScrolling", [](C& c) { return refList(c.blockPressWhileScrolling); }, nullptr)
        .method("create", &C::create)
        .method("addSection", &C::addSection, arg("sectionBeats", 4.0))
        .method("changeSection", &C::changeSection, arg("sec", 0), arg("updateMusic", true))
        .method("getSectionBeats", &C::getSectionBeats, arg("section", Dynamic()))
        .method("getNotes", &C::getNotes)
        .method("getStrumTime", &C::getStrumTime, arg("yPos"), arg("doZoomCalc", true))
        .method("getYfromStrum", &C::getYfromStrum, arg("strumTime"), arg("doZoomCalc", true))
        .method("getYfromStrumNotes", &C::getYfromStrumNotes, arg("strumTime"), arg("beats"))
        .method("reloadGridLayer", &C::reloadGridLayer)
        .method("updateGrid", &C::updateGrid)
        .method("setupNoteData", &C::setupNoteData, arg("i"), arg("isNextSection"))
        .method("setupSusNote", &C::setupSusNote, arg("note"), arg("beats", 0.0))
        .method("sectionStartTime", &C::sectionStartTime, arg("add", 0))
        .method("recalculateSteps", &C::recalculateSteps, arg("add", 0.0))
        .method("resetSection", &C::resetSection, arg("songBeginning", false))
        .staticMethod("sortByTime", &C::sortByTime, arg("Obj1"), arg("Obj2"))
        // frame update, playback, selection, note placing and controls
        .method("update", &C::update, arg("elapsed"))
        .method("addNote", &C::addNote, arg("strum", Dynamic()), arg("data", Dynamic()), arg("type", Dynamic()))
        .method("deleteNote", &C::deleteNote, arg("note"))
        .method("doANoteThing", &C::doANoteThing, arg("cs"), arg("d"), arg("style"))
        .method("changeNoteSustain", &C::changeNoteSustain, arg("value"))
        .method("redo", &C::redo)
        .method("undo", &C::undo)
        .method("selectNote", &C::selectNote, arg("note"))
        .method("updateHeads", &C::updateHeads)
        .method("strumLineUpdateY", &C::strumLineUpdateY)
        .method("updateZoom", &C::updateZoom)
        .method("loadHealthIconFromCharacter", &C::loadHealthIconFromCharacter, arg("char"))
        .staticMethod("setAllLabelsOffset", &C::setAllLabelsOffset, arg("button"), arg("x"), arg("y"))
        // Song, Section and Charting tabs
        .field("UI_songTitle", &C::UI_songTitle)
        .field("noteSkinInputText", &C::noteSkinInputText)
        .field("noteSplashesInputText", &C::noteSplashesInputText)
        .field("stageDropDown", &C::stageDropDown)
        .field("stepperBeats", &C::stepperBeats)
        .field("check_mustHitSection", &C::check_mustHitSection)
        .field("check_gfSection", &C::check_gfSection)
        .field("check_changeBPM", &C::check_changeBPM)
        .field("stepperSectionBPM", &C::stepperSectionBPM)
        .field("check_altAnim", &C::check_altAnim)
        .field("check_mute_inst", &C::check_mute_inst)
        .field("check_vortex", &C::check_vortex)
        .field("check_warnings", &C::check_warnings)
        .field("playSoundBf", &C::playSoundBf)
        .field("playSoundDad", &C::playSoundDad)
        .field("sliderRate", &C::sliderRate)
        .field("metronome", &C::metronome)
        .field("mouseScrollingQuant", &C::mouseScrollingQuant)
        .field("metronomeStepper", &C::metronomeStepper)
        .field("metronomeOffsetStepper", &C::metronomeOffsetStepper)
        .field("disableAutoScrolling", &C::disableAutoScrolling)
        .field("waveformUseInstrumental", &C::waveformUseInstrumental)
        .field("waveformUseVoices", &C::waveformUseVoices)
        .field("instVolume", &C::instVolume)
        .field("voicesVolume", &C::voicesVolume)
        .method("addSongUI", &C::addSongUI)
        .method("addSectionUI", &C::addSectionUI)
        .method("addChartingUI", &C::addChartingUI)
        .method("updateSectionUI", &C::updateSectionUI)
        // Note and Events tabs, widget events
        .field("stepperSusLength", &C::stepperSusLength)
        .field("strumTimeInputText", &C::strumTimeInputText)
        .field("noteTypeDropDown", &C::noteTypeDropDown)
        .field("eventDropDown", &C::eventDropDown)
        .field("descText", &C::descText)
        .field("selectedEventText", &C::selectedEventText)
        .field("value1InputText", &C::value1InputText)
        .field("value2InputText", &C::value2InputText)
        .method("addNoteUI", &C::addNoteUI)
        .method("addEventsUI", &C::addEventsUI)
        .method("changeEventSelected", &C::changeEventSelected, arg("change", 0))
        .staticMethod("getEventName", &C::getEventName, arg("names"))
        .method("updateNoteUI", &C::updateNoteUI)
        .method("getEvent", &C::getEvent, arg("id"), arg("sender"), arg("data"), arg("params", Dynamic()))
        // audio, waveform, chart-wide operations and files
        .method("loadSong", &C::loadSong)
        .method("generateSong", &C::generateSong)
        .method("autosaveSong", &C::autosaveSong)
        .method("clearEvents", &C::clearEvents)
        .method("clearSong", &C::clearSong)
        .method("updateWaveform", &C::updateWaveform)
        .method("loadJson", &C::loadJson, arg("song"))
        .method("saveLevel", &C::saveLevel)
        .method("saveEvents", &C::saveEvents)
        .method("onSaveComplete", &C::onSaveComplete, arg("_"))
        .method("onSaveCancel", &C::onSaveCancel, arg("_"))
        .method("onSaveError", &C::onSaveError, arg("_"));
    refuseUnlessRunning(editors::ChartingState::staticClass());
}
