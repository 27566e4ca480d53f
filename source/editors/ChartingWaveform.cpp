// The waveform behind the shown section's lanes: the instrumental's and the voices' decoded
// samples reduced to one bar per pixel row, the largest negative swings left of the middle
// and the largest positive ones right of it.

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "source/Conductor.hpp"
#include "source/Song.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace editors {

namespace {

constexpr uint32_t kClear = 0x00FFFFFF;
constexpr uint32_t kBar = 0xFF0000FF;

// Nested as side, then kind, then rows. The lambda builds a new list on each call; one shared list
// would receive the values of all four.
Dynamic emptyWavData(bool withZero) {
    auto list = [withZero] { return withZero ? Dynamic::array({Dynamic(0)}) : Dynamic::array(); };
    return Dynamic::array({Dynamic::array({list(), list()}), Dynamic::array({list(), list()})});
}

// Adds v onto the row-th value of the list, or appends it as that row.
void put(std::vector<Dynamic>& list, size_t row, double v) {
    // Rows must arrive in order without gaps, so that a row not yet present is the list's end. An
    // instrumental value of 0.2 and a voices value of 0.1 for the same row add up to 0.3.
    if (list.size() > row) list[row] = Dynamic(list[row].toFloat() + v);
    else list.push_back(Dynamic(v));
}

// Nothing is checked here: the data has to come from emptyWavData or have passed wellFormed. The
// reference points into the data's own list, so writes through it change the data.
std::vector<Dynamic>& listAt(const Dynamic& data, int side, int kind) {
    return data.arr().items[size_t(side)].arr().items[size_t(kind)].arr().items;
}

// Checks the nesting that listAt depends on, not the row values themselves.
bool wellFormed(const Dynamic& data) {
    if (!data.isArray() || data.arr().length() < 2) return false;
    for (int side = 0; side < 2; ++side) {
        const Dynamic s = data.arr().get(side);
        if (!s.isArray() || s.arr().length() < 2 || !s.arr().get(0).isArray() || !s.arr().get(1).isArray()) return false;
    }
    return true;
}

}  // namespace

Dynamic ChartingState::waveformData(const Dynamic& buffer, const Dynamic&, double time, double endTime,
                                    double multiply, const Dynamic& array, const Dynamic& steps) {
    // Stays empty when the buffer is neither kind of sound, and waveformRows then answers with
    // single zero rows.
    platform::SampleBuffer samples;
    if (auto* sound = buffer.as<lumen::LumSound>()) samples = sound->decodedSamples();
    else if (auto* raw = buffer.as<platform::Sound>()) samples = raw->decodedSamples();
    return waveformRows(samples, time, endTime, multiply, array, steps.isNumber() ? steps.toInt() : 1280);
}

// A well-formed array is added to in place and returned itself; anything else is replaced by new
// data.
Dynamic ChartingState::waveformRows(const platform::SampleBuffer& buffer, double time, double endTime,
                                    double multiply, const Dynamic& array, int32_t rows) {
    // The passed array is not returned in this case, so a caller that is adding up tracks has to
    // test for empty samples first.
    if (buffer.empty()) return emptyWavData(true);
    const double khz = buffer.sampleRate / 1000.0;
    const int channels = buffer.channels;
    int64_t index = int64_t(time * khz);
    const double samples = (endTime - time) * khz;
    // Frames per row, rounded down: 2000 ms at 44.1 frames per ms over 640 rows is 88200 / 640, so
    // 137. At 0 no row is ever closed and the data comes back unchanged.
    const int64_t samplesPerRow = rows > 0 ? int64_t(samples / rows) : 0;
    const Dynamic data = wellFormed(array) ? array : emptyWavData(true);
    std::vector<Dynamic>* lists[4] = {&listAt(data, 0, 0), &listAt(data, 0, 1), &listAt(data, 1, 0), &listAt(data, 1, 1)};

    // Samples read as value / 65535 with negatives shifted by 65535, so full scale is about 0.5.
    auto level = [](int16_t s) { return (s < 0 ? double(s) + 1 : double(s)) / 65535.0; };
    double lmin = 0, lmax = 0, rmin = 0, rmax = 0;
    size_t gotIndex = 0;
    // Frames, not bytes, bound the scan: past the last frame there is nothing to read.
    while (index < buffer.frames) {
        // A start before the sound's first frame reads nothing, but its indices still close rows,
        // so the later rows keep their place.
        if (index >= 0) {
            const int16_t* frame = buffer.samples + size_t(index) * size_t(channels);
            const double left = level(frame[0]);
            if (left > 0) lmax = std::max(lmax, left);
            else if (left < 0) lmin = std::min(lmin, left);
            if (channels >= 2) {
                const double right = level(frame[1]);
                if (right > 0) rmax = std::max(rmax, right);
                else if (right < 0) rmin = std::min(rmin, right);
            }
        }
        // Row ends are multiples counted from the sound's start, not from time, so the first row
        // may cover fewer frames than the others.
        if (samplesPerRow > 0 && index % samplesPerRow == 0) {
            ++gotIndex;
            const double a = std::abs(lmin) * multiply, b = lmax * multiply;
            // A mono sound uses its one channel for both sides, which keeps the bars as wide as
            // for stereo.
            const double c = channels >= 2 ? std::abs(rmin) * multiply : a;
            const double d = channels >= 2 ? rmax * multiply : b;
            put(*lists[0], gotIndex - 1, a);
            put(*lists[1], gotIndex - 1, b);
            put(*lists[2], gotIndex - 1, c);
            put(*lists[3], gotIndex - 1, d);
            lmin = lmax = rmin = rmax = 0;
        }
        ++index;
        // The row count ends the scan; without this it would run on to the end of the song.
        if (int64_t(gotIndex) > rows) break;
    }
    return data;
}

void ChartingState::updateWaveform() {
    if (!waveformSprite || !gridBG) return;
    // One row per pixel row of the grid; a grid taller than a bitmap can be (a long section at
    // a high zoom) gets a row per few pixels, the picture stretched back to the grid's height.
    const int64_t gridRows = std::max<int64_t>(1, int64_t(gridBG->height));
    // Rounded up: a grid 2.5 times the bitmap limit gets a shrink of 3, so one bitmap row stands
    // for 3 grid pixels and the height stays within the limit.
    const int64_t shrink = (gridRows + platform::BitmapData::kMaxSide - 1) / platform::BitmapData::kMaxSide;
    const int gridHeight = int((gridRows + shrink - 1) / shrink);
    // The flag says the bitmap may hold bars. It starts true, so the first call makes the bitmap,
    // and a blank one is not made again on each call.
    if (waveformPrinted) {
        waveformSprite->makeGraphic(GRID_SIZE * 8, gridHeight, int32_t(kClear), true);
        if (auto pixels = waveformSprite->get_pixels())
            pixels->fillRect(platform::Rect{0, 0, int(gridBG->width), gridHeight}, kClear);
        waveformSprite->scale.setY(double(shrink));
        waveformSprite->updateHitbox();
    }
    waveformPrinted = false;
    const bool inst = rows::savedFlag("chart_waveformInst"), voices = rows::savedFlag("chart_waveformVoices");
    if (!inst && !voices) return;

    // Lists without a zero row, so that the first track appends from row 0. The second track then
    // adds onto the same rows.
    wavData = emptyWavData(false);
    const int32_t steps = Song::sectionSteps(getSectionBeats());
    const double start = sectionStartTime();
    const double end = start + Conductor::stepCrochet * steps;
    if (lumen::LumSound* music = rows::music(); inst && music) {
        const platform::SampleBuffer samples = music->decodedSamples();
        if (!samples.empty()) wavData = waveformRows(samples, start, end, 1, wavData, gridHeight);
    }
    if (voices && vocals) {
        const platform::SampleBuffer samples = vocals->decodedSamples();
        if (!samples.empty()) wavData = waveformRows(samples, start, end, 1, wavData, gridHeight);
    }

    const auto pixels = waveformSprite->get_pixels();
    if (!pixels) return;
    const int width = GRID_SIZE * 8;
    const double half = double(width / 2);
    // Taken after both tracks are in, because waveformRows may hand back other data than it was
    // given.
    const std::vector<Dynamic>* lists[4] = {&listAt(wavData, 0, 0), &listAt(wavData, 0, 1), &listAt(wavData, 1, 0),
                                            &listAt(wavData, 1, 1)};
    size_t rows = 0;
    // The longest list sets the count, and shorter ones read as 0 past their end.
    for (const auto* list : lists) rows = std::max(rows, list->size());
    for (size_t i = 0; i < rows; ++i) {
        double v[4];
        for (int k = 0; k < 4; ++k) {
            const double raw = i < lists[k]->size() ? (*lists[k])[i].toFloat() : 0;
            // Each value is held to half the width and then halved, so the two channels together
            // reach at most the bitmap's edge. At width 320 a raw 0.5 becomes 142.9, then 71.4;
            // with all four equal the bar runs from x 17 to 303.
            v[k] = std::clamp(raw * width / 1.12, -half, half) / 2;
        }
        const double left = v[0] + v[2], right = v[1] + v[3];
        const int x0 = int(std::lround(half - left)), x1 = int(std::lround(half + right));
        // A silent row has both ends at the middle and draws nothing.
        if (x1 > x0) pixels->fillRect(platform::Rect{x0, int(i), x1 - x0, 1}, kBar);
    }
    // Set just when the drawing was reached, so that the next call wipes these bars first.
    waveformPrinted = true;
}

}  // namespace editors
