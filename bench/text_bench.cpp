// A 200-character text whose content changes every frame, against the same text drawn
// unchanged: each frame sets the text and draws the sprite (which regenerates its bitmap
// only when the text changed). Glyphs come from the cache after the first frame, so the
// changed text pays for layout and pixel drawing, not for rendering its font again.
// Prints the time per frame of each and their ratio, from the same run.
//
//   text_bench [frames]   (default 2000; the median of five rounds is compared)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Font.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string line(int frame) {
    std::string s;
    const char* words[] = {"score", "misses", "accuracy", "combo", "rating", "health"};
    while (s.size() < 200) {
        s += words[(frame + s.size()) % 6];
        s += ' ';
        s += std::to_string(frame % 1000);
        s += ' ';
    }
    s.resize(200);
    return s;
}

double run(lumen::LumText& text, int frames, bool change) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        text.set_text(line(change ? i : 0));
        text.regenGraphic();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
    auto text = runtime::make<lumen::LumText>(0, 0, 640, line(0), 16);
    run(*text, 50, true);  // warm the glyph cache
    std::vector<double> changed, unchanged;
    for (int round = 0; round < 5; ++round) {
        unchanged.push_back(run(*text, frames, false));
        changed.push_back(run(*text, frames, true));
    }
    const double c = median(changed), u = median(unchanged);
    std::printf("text changed every frame: %.2f us/frame\n", c);
    std::printf("text unchanged:           %.2f us/frame\n", u);
    std::printf("ratio changed/unchanged:  %.1f\n", c / u);
    std::printf("glyph pictures rendered:  %llu\n", static_cast<unsigned long long>(platform::Font::glyphsRendered()));
    return 0;
}
