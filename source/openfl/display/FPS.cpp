/*
 * Counts the frames of the last second and writes that count and the memory in use into a text
 * field. listenTo turns stage events into millisecond steps, __enterFrame adds each step to a
 * running clock and counts the clock readings still inside the window, and rewrite redoes the text
 * when that count changes. times_, timesStart_ and cacheCount carry the state from one frame to
 * the next.
 */
#include "source/openfl/display/FPS.hpp"

#include <charconv>
#include <cmath>
#include <memory>

#include "lumen/math/LumMath.hpp"
#include "platform/Event.hpp"
#include "platform/Font.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/TextFormat.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

int64_t (*FPS::memoryReader)() = &platform::totalMemory;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

// The font's registered name; a font found under neither path leaves the default font.
std::optional<std::string> counterFont() {
    const std::string path = Paths::font("TY.ttf");
    if (path.empty()) return std::nullopt;
    std::string name = platform::Font::registeredName(path);
    if (name.empty()) name = platform::Font::registerFont(path);
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace

FPS::FPS(double x, double y, int32_t color) {
    this->x = x;
    this->y = y;
    selectable = false;
    // The mask keeps the low 24 bits, so 0xFF123456 becomes 0x123456.
    platform::TextFormat format(counterFont(), 16.0, static_cast<uint32_t>(color) & 0xFFFFFF);
    set_defaultTextFormat(format);
    set_autoSize(platform::TextFieldAutoSize::LEFT);
    multiline = true;
    set_text("FPS: ");
    times_.reserve(256);
    text_.reserve(64);
}

FPS::~FPS() {
    // The listener captures this, so it must not outlive the object.
    if (stage_ && listener_) stage_->removeEventListener(listener_);
}

std::vector<double> FPS::times() const {
    return std::vector<double>(times_.begin() + static_cast<std::ptrdiff_t>(timesStart_), times_.end());
}

runtime::Dynamic FPS::get_times() const {
    std::vector<runtime::Dynamic> items;
    for (double t : times()) items.emplace_back(t);
    return runtime::Dynamic::array(std::move(items));
}

// The new clock reading is pushed before the window is trimmed, so the trimming loop stops at that
// entry at the latest and cannot run past the end.
void FPS::__enterFrame(int32_t deltaTime) {
    currentTime += deltaTime;
    times_.push_back(currentTime);
    while (times_[timesStart_] < currentTime - 1000) ++timesStart_;
    // Keep the live window at the front now and then, so the buffer stops growing.
    if (timesStart_ > 0 && timesStart_ * 2 >= times_.size()) {
        times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(timesStart_));
        timesStart_ = 0;
    }

    const int32_t currentCount = static_cast<int32_t>(times_.size() - timesStart_);
    // Averages this frame's count with the previous one and rounds half up: 60 and 61 give
    // floor(60.5 + 0.5) = 61.
    currentFPS = static_cast<int32_t>(std::floor((currentCount + cacheCount) / 2.0 + 0.5));
    if (currentFPS > ClientPrefs::framerate) currentFPS = ClientPrefs::framerate;

    if (currentCount != cacheCount) rewrite();
    // Replaced last, because both the average and the comparison above need the previous count.
    cacheCount = currentCount;
}

void FPS::rewrite() {
    // Wider than 32 bits: a game past 2 GB still reads right, and the 3000 MB warning can show.
    const double megabytes =
        std::fabs(lumen::LumMath::roundDecimal(static_cast<double>(memoryReader()) / 1000000.0, 1));

    text_.assign("FPS: ");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, currentFPS).ptr;
    text_.append(digits, end);
    text_.append("\nMemory: ").append(runtime::formatFloat(megabytes)).append(" MB\n");

    // With a framerate setting of 60, a reading of 30 already turns the text red and 31 does not.
    const bool warn = megabytes > 3000 || ClientPrefs::framerate * 0.5 >= currentFPS;
    platform::TextFormat colour;
    colour.color = warn ? kRed : kWhite;
    runtime::Ref<platform::TextFormat> format = get_defaultTextFormat();
    format->merge(colour);
    set_defaultTextFormat(*format);
    set_text(text_);
}

void FPS::listenTo(platform::Stage& stage) {
    // A second call does nothing, so the object keeps one listener on one stage.
    if (stage_) return;
    stage_ = &stage;
    lastTimer_ = platform::getTimer();
    listener_ = stage.addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) {
        const int32_t now = platform::getTimer();
        // Unsigned subtraction stays right when the timer wraps: from 2147483647 to -2147483648 it
        // gives 1.
        const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(lastTimer_));
        lastTimer_ = now;
        __enterFrame(delta);
    });
}

RT_REFLECT(FPS, "openfl.display.FPS", platform::TextField) {
    using runtime::arg;
    b.constructor<double, double, int32_t>(arg("x", 10.0), arg("y", 10.0), arg("color", 0))
        .field("currentFPS", &FPS::currentFPS)
        .field("cacheCount", &FPS::cacheCount)
        .field("currentTime", &FPS::currentTime)
        .property("times", &FPS::get_times);
}
