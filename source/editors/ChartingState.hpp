#pragma once
// The chart editor: one section of the play screen's own chart at a time on a grid of an
// event column and eight lanes, edited with the mouse, the keys and five tabs, played back
// with hit sounds, a metronome and a waveform, autosaved and saved as files.
//
// The class is written in several files, one per concern; each keeps its own members in its
// own block below so that the blocks can grow independently.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"
#include "source/MusicBeatState.hpp"

class AttachedSprite;
class HealthIcon;
class LumUIDropDownMenuCustom;
class Note;
class StrumNote;
namespace platform {
class FileReference;
struct SampleBuffer;
}
namespace lumen {
class LumObject;
class LumSound;
class LumSprite;
class LumText;
class LumUICheckBox;
class LumUIInputText;
class LumUINumericStepper;
class LumUISlider;
class LumUITabMenu;
class LumUIButton;
class LumTypedButton;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace editors {

class AttachedLumText;

class ChartingState : public MusicBeatState {
    RT_CLASS(ChartingState)
public:
    explicit ChartingState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~ChartingState() override;

    // ---- state, set-up, sections, grid and drawn notes (ChartingState.cpp, ChartingGrid.cpp) ----
    // Scripts and the play screen read these lists by name, so they are runtime arrays.
    static runtime::TypedArray<std::string> noteTypeList;
    static const int32_t GRID_SIZE = 40;
    static int32_t quantization;
    static int32_t curQuant;
    static int32_t curSec;
    static bool vortex;
    static std::string lastSong;
    static bool goToPlayState;
    static int32_t lastSection;

    runtime::Dynamic _song;  // the very record PlayState::SONG holds
    std::string currentSongName;
    double tempBpm = 0;
    runtime::Ref<lumen::LumSound> vocals;
    double playbackSpeed = 1;
    runtime::Ref<platform::FileReference> _file;
    bool ignoreWarnings = false;
    runtime::Dynamic undos;
    runtime::Dynamic redos;
    int32_t curUndoIndex = 0;
    int32_t curRedoIndex = 0;

    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> gridLayer;
    runtime::Ref<lumen::LumSprite> gridBG;
    runtime::Ref<lumen::LumSprite> nextGridBG;
    runtime::Ref<lumen::LumSprite> waveformSprite;
    runtime::Dynamic wavData;
    bool waveformPrinted = true;
    runtime::Ref<lumen::LumSprite> dummyArrow;
    runtime::Ref<lumen::LumSprite> strumLine;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> strumLineNotes;
    runtime::Ref<AttachedSprite> quant;
    runtime::Ref<lumen::LumObject> camPos;
    int32_t CAM_OFFSET = 360;
    runtime::TypedArray<double> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
    int32_t curZoom = 2;
    runtime::TypedArray<int32_t> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
    bool mouseQuant = false;
    double lastSecBeats = 0;
    double lastSecBeatsNext = 0;
    double lastConductorPos = 0;
    double colorSine = 0;

    runtime::Ref<lumen::LumTypedGroup<Note>> curRenderedNotes;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> curRenderedSustains;
    runtime::Ref<lumen::LumTypedGroup<AttachedLumText>> curRenderedNoteType;
    runtime::Ref<lumen::LumTypedGroup<Note>> nextRenderedNotes;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> nextRenderedSustains;
    runtime::Dynamic curSelectedNote;  // the chart's own row, not a copy
    int32_t curEventSelected = 0;
    int32_t currentType = 0;
    std::map<std::string, int32_t> noteTypeMap;
    std::map<int32_t, std::string> noteTypeIntMap;
    std::vector<std::vector<std::string>> eventStuff;
    int32_t sectionToCopy = 0;
    runtime::Dynamic notesCopied;

    runtime::Ref<lumen::LumUITabMenu> UI_box;
    runtime::Ref<lumen::LumText> bpmTxt;
    runtime::Ref<lumen::LumText> zoomTxt;
    runtime::Ref<HealthIcon> leftIcon;
    runtime::Ref<HealthIcon> rightIcon;
    std::string text;

    std::vector<runtime::Ref<lumen::LumUIInputText>> blockPressWhileTypingOn;
    std::vector<runtime::Ref<lumen::LumUINumericStepper>> blockPressWhileTypingOnStepper;
    std::vector<runtime::Ref<LumUIDropDownMenuCustom>> blockPressWhileScrolling;

    void create() override;
    void addSection(double sectionBeats = 4);
    void changeSection(int32_t sec = 0, bool updateMusic = true);
    double getSectionBeats(const runtime::Dynamic& section = runtime::Dynamic()) const;
    runtime::Dynamic getNotes() const;
    double getStrumTime(double y, bool doZoomCalc = true) const;
    double getYfromStrum(double strumTime, bool doZoomCalc = true) const;
    double getYfromStrumNotes(double strumTime, double beats) const;
    void reloadGridLayer();
    void updateGrid();
    runtime::Ref<Note> setupNoteData(const runtime::Dynamic& row, bool isNextSection);
    runtime::Ref<lumen::LumSprite> setupSusNote(Note* note, double beats = 0);  // beats unused
    double sectionStartTime(int32_t add = 0) const;
    int32_t recalculateSteps(double add = 0);
    void resetSection(bool songBeginning = false);
    static int32_t sortByTime(const runtime::Dynamic& a, const runtime::Dynamic& b);
    // The empty section the last set-up appended, while it is the chart's last and still
    // empty: set-ups don't append another and saved text leaves it out, so visits don't grow a chart.
    static runtime::Dynamic appendedSection;
    // The chart as it is to be written: the same record, or a shallow copy without appendedSection.
    runtime::Dynamic savedChart() const;

    // ---- frame update, playback, selection, note placing and controls
    //      (ChartingUpdate.cpp, ChartingNotes.cpp) ----
    void update(double elapsed) override;
    void addNote(const runtime::Dynamic& strum = runtime::Dynamic(), const runtime::Dynamic& data = runtime::Dynamic(),
                 const runtime::Dynamic& type = runtime::Dynamic());
    void deleteNote(Note* note);
    void doANoteThing(double cs, int32_t d, int32_t style);
    void changeNoteSustain(double value);
    void redo();
    void undo();
    void selectNote(Note* note);
    void updateHeads();
    void strumLineUpdateY();
    void updateZoom();
    // The health-icon name in the character's file (mods first), the default character's without one.
    std::string loadHealthIconFromCharacter(const std::string& character);
    // Any button with label offsets: the Events tab passes plain text buttons (LumButton).
    static void setAllLabelsOffset(lumen::LumTypedButton* button, double x, double y);
    // A left click on a drawn note under the pointer (the caller tests that before the first
    // note's change redraws the grid): Ctrl selects, Alt selects and gives it the chosen type,
    // else delete.
    void onNoteClicked(Note* note);
    // Per frame: the selected note pulses, passed notes dim, and one passed while playing flashes
    // its receptor and may play a hit sound (at most one per direction and frame, `played`).
    void notePlaybackFeedback(Note* note, bool (&played)[4], double elapsed);

    // Steps of the frame update.
    void keepMusicInSong();
    void followMusic();
    void vocalsFollowMusic();
    void placeReceptors(bool showPlaying);
    bool mouseOnGrid() const;
    void placeCursor();
    void handleClick();
    bool inputBlocked();
    bool handleInput();  // false once the editor is being left for the editors menu
    void togglePlayback();
    double snappedBeat(bool back) const;
    void wheelSeek(int32_t wheel);
    void holdSeek();
    void beatStep(bool withTween);
    void updatePlaybackRate();
    void writeInfoText();
    void tickMetronome();

    // ---- Song, Section and Charting tabs, confirmation prompt (ChartingSongTab.cpp,
    //      ChartingSectionTab.cpp, ChartingChartingTab.cpp) ----
    runtime::Ref<lumen::LumUIInputText> UI_songTitle;
    runtime::Ref<lumen::LumUIInputText> noteSkinInputText;
    runtime::Ref<lumen::LumUIInputText> noteSplashesInputText;
    runtime::Ref<LumUIDropDownMenuCustom> stageDropDown;
    runtime::Ref<lumen::LumUINumericStepper> stepperBeats;
    runtime::Ref<lumen::LumUICheckBox> check_mustHitSection;
    runtime::Ref<lumen::LumUICheckBox> check_gfSection;
    runtime::Ref<lumen::LumUICheckBox> check_changeBPM;
    runtime::Ref<lumen::LumUINumericStepper> stepperSectionBPM;
    runtime::Ref<lumen::LumUICheckBox> check_altAnim;
    runtime::Ref<lumen::LumUICheckBox> check_mute_inst;
    runtime::Ref<lumen::LumUICheckBox> check_vortex;
    runtime::Ref<lumen::LumUICheckBox> check_warnings;
    runtime::Ref<lumen::LumUICheckBox> playSoundBf;
    runtime::Ref<lumen::LumUICheckBox> playSoundDad;
    runtime::Ref<lumen::LumUISlider> sliderRate;
    runtime::Ref<lumen::LumUICheckBox> metronome;
    runtime::Ref<lumen::LumUICheckBox> mouseScrollingQuant;
    runtime::Ref<lumen::LumUINumericStepper> metronomeStepper;
    runtime::Ref<lumen::LumUINumericStepper> metronomeOffsetStepper;
    runtime::Ref<lumen::LumUICheckBox> disableAutoScrolling;
    runtime::Ref<lumen::LumUICheckBox> waveformUseInstrumental;
    runtime::Ref<lumen::LumUICheckBox> waveformUseVoices;
    runtime::Ref<lumen::LumUINumericStepper> instVolume;
    runtime::Ref<lumen::LumUINumericStepper> voicesVolume;

    // The Section tab's own widgets: what "Paste Section" and "Clear" act on, and how many
    // sections back "Copy last section" copies from.
    runtime::Ref<lumen::LumUICheckBox> check_notesSec;
    runtime::Ref<lumen::LumUICheckBox> check_eventsSec;
    runtime::Ref<lumen::LumUINumericStepper> stepperCopy;

    void addSongUI();
    void addSectionUI();
    void addChartingUI();
    void updateSectionUI();

    // Song tab buttons without a confirmation.
    void reloadAudio();
    void loadAutosave();
    void loadEvents();
    // Song tab buttons that ask first (unless ignoreWarnings is set).
    void confirmReloadJson();
    void confirmClearEvents();
    void confirmClearNotes();
    // Section tab buttons.
    void copySection();
    void pasteSection();
    void clearSection();
    void swapSection();
    void copyLastSection();
    void duetNotes();
    void mirrorNotes();

    // ---- Note and Events tabs, widget events (ChartingNoteTab.cpp, ChartingEventsTab.cpp,
    //      ChartingWidgetEvents.cpp) ----
    runtime::Ref<lumen::LumUINumericStepper> stepperSusLength;
    runtime::Ref<lumen::LumUIInputText> strumTimeInputText;
    runtime::Ref<LumUIDropDownMenuCustom> noteTypeDropDown;
    runtime::Ref<LumUIDropDownMenuCustom> eventDropDown;
    runtime::Ref<lumen::LumText> descText;
    runtime::Ref<lumen::LumText> selectedEventText;
    runtime::Ref<lumen::LumUIInputText> value1InputText;
    runtime::Ref<lumen::LumUIInputText> value2InputText;

    void addNoteUI();
    void addEventsUI();
    void changeEventSelected(int32_t change = 0);
    static std::string getEventName(const runtime::Dynamic& names);
    void updateNoteUI();
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    // The 16 built-in [name, description] rows the constructor puts into eventStuff.
    static std::vector<std::vector<std::string>> builtInEvents();
    // The folders the note-type and event lists come from: "mods/" + sub, then the current mod's
    // and every global mod's sub-folder, in that order (the base assets are not searched).
    static std::vector<std::string> customFolders(const std::string& sub);
    // The names of the files (not folders) of a folder that end in `ext`, sorted; none when
    // the folder is missing.
    static std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& ext);
    // The selection is an event row: its element 2 holds nothing.
    bool eventRowSelected() const;
    // The handlers of the two tabs' drop-downs (given the chosen row's id) and buttons.
    void onNoteTypeChosen(const std::string& id);
    void onEventChosen(const std::string& id);
    void removeShownEvent();
    void addEventToRow();

    // ---- audio, waveform, chart-wide operations and files (ChartingAudio.cpp,
    //      ChartingWaveform.cpp, ChartingFiles.cpp) ----
    void loadSong();
    void generateSong();
    // The music's end: back to section 0, both tracks on from the start (the music loops).
    void onMusicComplete();
    void autosaveSong();
    void clearEvents();
    void clearSong();
    void updateWaveform();
    // Per channel side (0 left, 1 right) and kind (0 largest negative swing, 1 largest positive)
    // one value per row of `steps` rows (1280 when none) over time..endTime ms, added onto
    // `array`. `buffer` is the sound (a LumSound or a platform sound) whose decoded samples are
    // read; they come with their rate and channels, so `bytes` is not needed and is ignored.
    runtime::Dynamic waveformData(const runtime::Dynamic& buffer, const runtime::Dynamic& bytes, double time,
                                  double endTime, double multiply = 1, const runtime::Dynamic& array = runtime::Dynamic(),
                                  const runtime::Dynamic& steps = runtime::Dynamic());
    static runtime::Dynamic waveformRows(const platform::SampleBuffer& samples, double time, double endTime,
                                         double multiply, const runtime::Dynamic& array, int32_t steps);
    void loadJson(const std::string& song);
    void saveLevel();
    void saveEvents();
    void onSaveComplete(const runtime::Dynamic& event);
    void onSaveCancel(const runtime::Dynamic& event);
    void onSaveError(const runtime::Dynamic& event);

private:
    // Offers the text through a new save dialog (the one `_file` tracks) under the proposed name.
    void offerFile(const std::string& text, const std::string& proposedName);
    // Takes the dialog's three listeners off `_file` and clears it.
    void releaseFile();
    uint64_t fileListeners_[3] = {0, 0, 0};
};

// The chart a new editor starts from when the play screen has none: no sections, no events.
runtime::Dynamic defaultChart();

}  // namespace editors
