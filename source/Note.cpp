/*
 * Builds a note in its constructor and judges it anew in each update. Construction goes through
 * set_texture into reloadNote, which picks the sheet, calls one of the two animation loaders and
 * keeps a trail's vertical stretch. A trail piece starts out as the end cap; the next trail piece
 * made with it as predecessor turns it into a body piece and stretches it, so pieces have to be
 * made in order. Texture, type and speed go through setters because a change there reloads the
 * picture, sets flags or rescales the trail. Song position, preferences and the pixel switch are
 * shared static state.
 */
#include "source/Note.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ColorSwap.hpp"
#include "source/Conductor.hpp"
#include "source/GameClasses.hpp"
#include "source/NoteSkin.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/editors/EditorPlayState.hpp"

using runtime::Dynamic;

// Not const, since it is also offered by name as a static field. Lane 3 starts 3 * 112 = 336 to
// the right of lane 0, and NoteSplash places its sprites by the same measure.
double Note::swagWidth = 112.0;

namespace {

// Null becomes empty text, so callers need a single empty() test for "nothing given".
std::string textOf(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// The scroll speed of the screen that plays the notes: the chart editor's test play while it
// runs (the last play screen has gone by then, or plays at a speed of its own), else the play
// screen's; none without either.
std::optional<double> playScreenSpeed() {
    const lumen::LumGame* game = lumen::LumG::game.get();
    if (const auto* test = game ? dynamic_cast<const editors::EditorPlayState*>(game->_state.get()) : nullptr)
        return test->songSpeed();
    // Without a screen the result is no value, not 1: the constructor then leaves the speed factor
    // out of the trail's stretch.
    const Dynamic screen = gameStatic("PlayState", "instance");
    if (screen.isNull()) return std::nullopt;
    return runtime::Reflect::getProperty(screen, "songSpeed").toFloat();
}

}  // namespace

// `prev` is the note made just before this one, or null for the first. A negative `noteData_`
// makes a note without skin, colour swap or shader, which is why other methods test colorSwap
// before using it.
Note::Note(double strumTime_, int32_t noteData_, Note* prev, bool sustainNote, bool editor)
    : LumSprite(0, 0),
      colArray(Dynamic::array({Dynamic("purple"), Dynamic("blue"), Dynamic("green"), Dynamic("red")})),
      pixelInt(Dynamic::array({Dynamic(0), Dynamic(1), Dynamic(2), Dynamic(3)})) {
    // A first note points to itself, so the constructor can follow prevNote without a null check.
    // After destroy() the link is null, hence the test in update().
    prevNote = runtime::Ref<Note>(prev ? prev : this);
    isSustainNote = sustainNote;
    inEditor = editor;

    x += (ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X) + 50;
    y -= 2000;
    // The player's offset shifts notes in play only; the editor keeps the chart's own times.
    strumTime = strumTime_ + (inEditor ? 0 : ClientPrefs::noteOffset);
    noteData = noteData_;

    if (noteData > -1) {
        // The setter does the loading: texture is still null here, so this counts as a change and
        // runs reloadNote. isSustainNote and inEditor must be set by now, as reloadNote reads
        // both.
        set_texture(Dynamic(""));
        colorSwap = runtime::make<ColorSwap>();
        setShader(colorSwap->shader.get());
        x += swagWidth * noteData;
        if (!isSustainNote && noteData < 4) animation->play(colorWord(noteData % 4) + "Scroll");
    }

    // For a first note this sets its own nextNote to itself.
    prevNote->nextNote = runtime::Ref<Note>(this);

    if (isSustainNote && prevNote) {
        set_alpha(0.6);
        multAlpha = 0.6;
        hitsoundDisabled = true;
        if (ClientPrefs::downScroll) set_flipY(true);

        // Half the old width is added and, once the end cap has set the hitbox, half the new width
        // is taken off. That centres the narrower piece: from 100 to 40 wide gives 50 - 20 = 30.
        offsetX += width / 2;
        copyAngle = false;
        animation->play(colorWord(noteData % 4) + "holdend");
        updateHitbox();
        offsetX -= width / 2;
        if (PlayState::isPixelStage) offsetX += 30;

        // The piece before this one is no longer the last, so it changes from end cap to body. A
        // head as predecessor is left as it is.
        Note& prevPiece = *prevNote;
        if (prevPiece.isSustainNote) {
            prevPiece.animation->play(prevPiece.colorWord(prevPiece.noteData % 4) + "hold");
            // Stretches the body to cover one step, with 5% overlap against gaps. A step of 150 ms
            // gives 1.5 * 1.05 = 1.575, and a scroll speed of 2 doubles that to 3.15.
            prevPiece.scale.setY(prevPiece.scale.y() * (Conductor::stepCrochet / 100 * 1.05));
            if (const auto speed = playScreenSpeed()) prevPiece.scale.setY(prevPiece.scale.y() * *speed);
            if (PlayState::isPixelStage) {
                prevPiece.scale.setY(prevPiece.scale.y() * 1.19);
                // `height` is that of the new piece, not of prevPiece, and is read before the new
                // piece gets its own vertical zoom below.
                prevPiece.scale.setY(prevPiece.scale.y() * (6 / height));
            }
            prevPiece.updateHitbox();
        }
        if (PlayState::isPixelStage) {
            scale.setY(scale.y() * PlayState::daPixelZoom);
            updateHitbox();
        }
    } else if (!isSustainNote) {
        // Heads can be hit over the whole early window; trail pieces keep the default half.
        earlyHitMult = 1.0;
    }
    x += offsetX;
}

Note::~Note() = default;

// colArray can be replaced by name with something that is no list; the word is then empty.
std::string Note::colorWord(int32_t lane) const {
    if (!colArray.isArray() && !colArray.isList()) return {};
    return textOf(colArray.arr().get(lane));
}

std::string Note::currentAnimation() const { return noteskin::animationName(*this); }

// Loads the note's picture again and puts back what loading upsets: the running animation and a
// trail's stretch. An empty texture falls back to the chart's arrow skin, then to the stock sheet.
void Note::reloadNote(const Dynamic& prefixArg, const Dynamic& textureArg, const Dynamic& suffixArg) {
    const std::string prefix = textOf(prefixArg), suffix = textOf(suffixArg);
    std::string skin = textOf(textureArg);
    if (skin.empty()) skin = noteskin::chartArrowSkin();
    if (skin.empty()) skin = "NOTE_assets";

    // Has to be read before the new frames replace the animations. It is empty on the first load,
    // where the constructor picks the animation itself.
    const std::string playing = currentAnimation();

    // A skin inside a folder keeps its folder; only the last part takes prefix and suffix.
    const size_t slash = skin.rfind('/');
    // "skins/arrows" with the prefix "HURT" becomes "skins/HURTarrows".
    const std::string sheet = slash == std::string::npos
                                  ? prefix + skin + suffix
                                  : skin.substr(0, slash + 1) + prefix + skin.substr(slash + 1) + suffix;

    // setGraphicSize sets both scales, which would undo the stretch a body piece got when its
    // successor was made.
    const double keptScaleY = scale.y();
    if (PlayState::isPixelStage) {
        if (isSustainNote) {
            // The first load only measures the whole sheet; the second cuts it into cells. Trail
            // sheets have 4 columns and 2 rows, so 28 by 12 pixels gives cells of 7 by 6.
            const Dynamic image(Paths::image("pixelUI/" + sheet + "ENDS"));
            loadGraphic(image);
            width /= 4;
            height /= 2;
            originalHeightForCalcs = height;
            loadGraphic(image, true, int32_t(std::floor(width)), int32_t(std::floor(height)));
        } else {
            // Head sheets are cut into 4 columns and 5 rows.
            const Dynamic image(Paths::image("pixelUI/" + sheet));
            loadGraphic(image);
            width /= 4;
            height /= 5;
            loadGraphic(image, true, int32_t(std::floor(width)), int32_t(std::floor(height)));
        }
        setGraphicSize(int32_t(width * PlayState::daPixelZoom));
        loadPixelNoteAnims();
        set_antialiasing(false);
        if (isSustainNote) {
            // Takes back the shift of the last load before applying the new one, so repeated loads
            // don't add up. A width of 9 at zoom 6 gives (9 - 7) * 3 = 6.
            offsetX += lastNoteOffsetXForPixelAutoAdjusting;
            lastNoteOffsetXForPixelAutoAdjusting = (width - 7) * (PlayState::daPixelZoom / 2);
            offsetX -= lastNoteOffsetXForPixelAutoAdjusting;
        }
    } else {
        set_frames(Paths::getSparrowAtlas(sheet).get());
        loadNoteAnims();
        set_antialiasing(ClientPrefs::globalAntialiasing);
    }
    if (isSustainNote) scale.setY(keptScaleY);
    updateHitbox();

    if (!playing.empty()) animation->play(playing, true);

    // Comes last because a chart grid cell overrides every size set above, the kept stretch
    // included.
    if (inEditor) {
        setGraphicSize(editors::ChartingState::GRID_SIZE, editors::ChartingState::GRID_SIZE);
        updateHitbox();
    }
}

void Note::loadNoteAnims() {
    if (isDestroyed()) return;
    const std::string stem = colorWord(noteData);
    // The "0" starts the frame number, so "purple0" finds the head's frames and not "purple hold
    // piece".
    animation->addByPrefix(stem + "Scroll", stem + "0");
    if (isSustainNote) {
        // Prefixes are matched letter by letter against the atlas's frame names, so the spelling
        // decides which frames are found.
        animation->addByPrefix("purpleholdend", "pruple end hold");
        animation->addByPrefix(stem + "holdend", stem + " hold end");
        animation->addByPrefix(stem + "hold", stem + " hold piece");
    }
    // The size is cut to whole pixels: a width of 157 gives 109.9, so 109.
    setGraphicSize(int32_t(width * 0.7));
    updateHitbox();
}

void Note::loadPixelNoteAnims() {
    if (isDestroyed()) return;
    const std::string stem = colorWord(noteData);
    const Dynamic column = pixelInt.isArray() || pixelInt.isList() ? pixelInt.arr().get(noteData) : Dynamic();
    const int32_t cell = column.toInt();
    if (isSustainNote) {
        // With 4 cells to a row, adding 4 moves one row down: lane 2 has its body in cell 2 and
        // its end cap in cell 6. Heads skip the first row likewise.
        animation->add(stem + "holdend", lumen::LumFrameIndices{cell + 4});
        animation->add(stem + "hold", lumen::LumFrameIndices{cell});
    } else {
        animation->add(stem + "Scroll", lumen::LumFrameIndices{cell + 4});
    }
}

// Rescales body pieces only. An end cap keeps its size, recognised by its animation name:
// "purplehold" is scaled, "purpleholdend" is not.
void Note::resizeByRatio(double ratio) {
    if (!isSustainNote) return;
    const std::string name = currentAnimation();
    if (name.empty() || (name.size() >= 3 && name.compare(name.size() - 3, 3, "end") == 0)) return;
    scale.setY(scale.y() * ratio);
    updateHitbox();
}

Dynamic Note::set_texture(const Dynamic& value) {
    if (texture != value) reloadNote(Dynamic(""), value, Dynamic(""));
    texture = value;
    return value;
}

// The lane's colours are applied first, then a new type may override them. Needs noteData and, for
// hurt notes, mustPress to be set beforehand.
Dynamic Note::set_noteType(const Dynamic& value) {
    noteSplashTexture = noteskin::chartValue("splashSkin");
    if (noteData > -1 && colorSwap) {
        colorSwap->setFromLane(noteData);
        if (noteType != value) {
            const std::string type = textOf(value);
            if (value.isString() && type == "Hurt Note") {
                // Copies mustPress as it stands now; a later change of side does not reach
                // ignoreNote.
                ignoreNote = mustPress;
                reloadNote(Dynamic("HURT"), Dynamic(""), Dynamic(""));
                noteSplashTexture = Dynamic("HURTnoteSplashes");
                colorSwap->set_hue(0);
                colorSwap->set_saturation(0);
                colorSwap->set_brightness(0);
                lowPriority = true;
                missHealth = isSustainNote ? 0.1 : 0.3;
                hitCausesMiss = true;
            } else if (value.isString() && type == "Alt Animation") {
                animSuffix = "-alt";
            } else if (value.isString() && type == "No Animation") {
                noAnimation = true;
                noMissAnimation = true;
            } else if (value.isString() && type == "GF Sing") {
                gfNote = true;
            }
            noteType = value;
        }
    }
    // Must follow the type's changes, so that the splash gets the final colours;
    // NoteSplash::spawnInto reads these copies.
    if (colorSwap) {
        noteSplashHue = colorSwap->hue;
        noteSplashSat = colorSwap->saturation;
        noteSplashBrt = colorSwap->brightness;
    }
    return value;
}

double Note::set_multSpeed(double value) {
    // A trail's length goes with its speed, so it is scaled by new over old, before the old value
    // is lost: from 2 to 3 is a factor of 1.5. The old speed must not be 0.
    resizeByRatio(value / multSpeed);
    multSpeed = value;
    return value;
}

void Note::update(double elapsed) {
    LumSprite::update(elapsed);
    const double pos = Conductor::songPosition, safe = Conductor::safeZoneOffset;
    if (mustPress) {
        // Both ends are exclusive. With a safe zone of 160 ms and the song at 10000, a head can be
        // hit from 9840 to 10160, a trail piece with the default multiplier only up to 10080.
        canBeHit = strumTime > pos - safe * lateHitMult && strumTime < pos + safe * earlyHitMult;
        if (strumTime < pos - safe && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime < pos + safe * earlyHitMult) {
            // An opponent's trail piece counts as reached ahead of its time once its predecessor
            // was; other notes wait for their exact time.
            if (isSustainNote && prevNote && prevNote->wasGoodHit) wasGoodHit = true;
            else if (strumTime <= pos) wasGoodHit = true;
        }
    }
    // The test on alpha keeps a note that is already fainter from being brightened to 0.3.
    if (tooLate && !inEditor && alpha > 0.3) set_alpha(0.3);
}

void Note::destroy() {
    // The links are counted references, and a first note even holds one to itself, so they must be
    // released here for the notes to be freed.
    prevNote = nullptr;
    nextNote = nullptr;
    parent = nullptr;
    if (tail.isArray()) tail.arr().items.clear();
    LumSprite::destroy();
}

namespace {
// What the frame reads of every waiting note, written by name: a time in a song (no song lasts
// a day), a hold no longer than that, and a speed a note can be seen coming at.
constexpr double kLongestTime = 24 * 60 * 60 * 1000.0;
runtime::FieldRule noteTimes() { return runtime::within(-kLongestTime, kLongestTime); }
runtime::FieldRule holdLengths() { return runtime::within(0, kLongestTime); }
// The lower bound stays above 0 because set_multSpeed and notelayout::spawnDue divide by the
// speed.
runtime::FieldRule noteSpeeds() { return runtime::within(0.01, 100); }
}  // namespace

RT_REFLECT(Note, "Note", lumen::LumSprite) {
    using runtime::arg;
    // These defaults repeat those of the constructor in the header; change both together.
    b.constructor<double, int32_t, Note*, bool, bool>(arg("strumTime"), arg("noteData"), runtime::opt("prevNote"),
                                                      arg("sustainNote", false), arg("inEditor", false))
        .staticField("swagWidth", &Note::swagWidth)
        .field("extraData", &Note::extraData)
        .field("strumTime", &Note::strumTime, noteTimes())
        .field("mustPress", &Note::mustPress)
        .field("noteData", &Note::noteData)
        .field("canBeHit", &Note::canBeHit)
        .field("tooLate", &Note::tooLate)
        .field("wasGoodHit", &Note::wasGoodHit)
        .field("ignoreNote", &Note::ignoreNote)
        .field("hitByOpponent", &Note::hitByOpponent)
        .field("noteWasHit", &Note::noteWasHit)
        .field("prevNote", &Note::prevNote)
        .field("nextNote", &Note::nextNote)
        .field("spawned", &Note::spawned)
        .field("tail", &Note::tail)
        .field("parent", &Note::parent)
        .field("blockHit", &Note::blockHit)
        .field("sustainLength", &Note::sustainLength, holdLengths())
        .field("isSustainNote", &Note::isSustainNote)
        .field("noteType", &Note::noteType)
        .field("eventName", &Note::eventName)
        .field("eventLength", &Note::eventLength)
        .field("eventVal1", &Note::eventVal1)
        .field("eventVal2", &Note::eventVal2)
        .field("colorSwap", &Note::colorSwap)
        .field("inEditor", &Note::inEditor)
        .field("animSuffix", &Note::animSuffix)
        .field("gfNote", &Note::gfNote)
        .field("earlyHitMult", &Note::earlyHitMult)
        .field("lateHitMult", &Note::lateHitMult)
        .field("lowPriority", &Note::lowPriority)
        .field("colArray", &Note::colArray)
        .field("pixelInt", &Note::pixelInt)
        .field("noteSplashDisabled", &Note::noteSplashDisabled)
        .field("noteSplashTexture", &Note::noteSplashTexture)
        .field("noteSplashHue", &Note::noteSplashHue)
        .field("noteSplashSat", &Note::noteSplashSat)
        .field("noteSplashBrt", &Note::noteSplashBrt)
        .field("offsetX", &Note::offsetX)
        .field("offsetY", &Note::offsetY)
        .field("offsetAngle", &Note::offsetAngle)
        .field("multAlpha", &Note::multAlpha)
        .field("multSpeed", &Note::multSpeed, noteSpeeds())
        .field("copyX", &Note::copyX)
        .field("copyY", &Note::copyY)
        .field("copyAngle", &Note::copyAngle)
        .field("copyAlpha", &Note::copyAlpha)
        .field("hitHealth", &Note::hitHealth)
        .field("missHealth", &Note::missHealth)
        .field("rating", &Note::rating)
        .field("ratingMod", &Note::ratingMod)
        .field("ratingDisabled", &Note::ratingDisabled)
        .field("texture", &Note::texture)
        .field("noAnimation", &Note::noAnimation)
        .field("noMissAnimation", &Note::noMissAnimation)
        .field("hitCausesMiss", &Note::hitCausesMiss)
        .field("distance", &Note::distance)
        .field("hitsoundDisabled", &Note::hitsoundDisabled)
        .field("lastNoteOffsetXForPixelAutoAdjusting", &Note::lastNoteOffsetXForPixelAutoAdjusting)
        .field("lastNoteScaleToo", &Note::lastNoteScaleToo)
        .field("originalHeightForCalcs", &Note::originalHeightForCalcs)
        .property("texture", nullptr, &Note::set_texture)
        .property("noteType", nullptr, &Note::set_noteType)
        .property("multSpeed", nullptr, &Note::set_multSpeed, noteSpeeds())
        .method("reloadNote", &Note::reloadNote, runtime::opt("prefix"), runtime::opt("texture"), runtime::opt("suffix"))
        .method("loadNoteAnims", &Note::loadNoteAnims)
        .method("loadPixelNoteAnims", &Note::loadPixelNoteAnims)
        .method("resizeByRatio", &Note::resizeByRatio, arg("ratio"))
        .method("set_texture", &Note::set_texture, arg("value"))
        .method("set_noteType", &Note::set_noteType, arg("value"))
        .method("set_multSpeed", &Note::set_multSpeed, arg("value"))
        .method("update", &Note::update, arg("elapsed"));
}
