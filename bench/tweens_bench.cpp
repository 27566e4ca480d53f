// 10,000 property tweens stepped frame after frame through the tween manager, each moving a
// sprite's "x" and "scale.x" by name, against a hand-written loop that runs the same clock
// and ease and writes the same two fields through their typed setters. Prints the time per
// frame of each and their ratio, from the same run.
//
//   tweens_bench [frames]   (default 600; the median of five rounds is compared)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/Dynamic.hpp"

namespace {

constexpr int kTweens = 10000;
constexpr double kStep = 1.0 / 60;
using Clock = std::chrono::steady_clock;
using lumen::LumSprite;
using runtime::Ref;

double duration(int i) { return 1.5 + (i % 7) * 0.25; }

// The same work without names: a looping clock, the ease, two typed writes.
struct Typed {
    LumSprite* sprite;
    double seconds = 0, length, x0, dx, s0, ds;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    lumen::LumG::staticInit();
    std::vector<Ref<LumSprite>> byName, byHand;
    for (int i = 0; i < kTweens; ++i) {
        byName.push_back(runtime::make<LumSprite>(i % 640, 0));
        byHand.push_back(runtime::make<LumSprite>(i % 640, 0));
    }

    auto manager = runtime::make<lumen::LumTweenManager>();
    lumen::TweenOptions options;
    options.type = lumen::LumTween::LOOPING;
    options.ease = &lumen::LumEase::quadInOut;
    for (int i = 0; i < kTweens; ++i)
        manager->tween(runtime::Dynamic::instance(byName[size_t(i)].get()),
                       runtime::Dynamic::record({{"x", 600.5}, {"scale.x", 2.5}}), duration(i), options);

    std::vector<Typed> typed;
    for (int i = 0; i < kTweens; ++i) {
        LumSprite* s = byHand[size_t(i)].get();
        typed.push_back({s, 0, duration(i), s->x, 600.5 - s->x, s->scale.x(), 2.5 - s->scale.x()});
    }
    const lumen::EaseFunction ease = &lumen::LumEase::quadInOut;
    auto handFrame = [&] {
        for (Typed& t : typed) {
            t.seconds += kStep;
            if (t.seconds >= t.length) t.seconds = std::fmod(t.seconds, t.length);
            const double k = ease(t.seconds / t.length);
            t.sprite->set_x(t.x0 + t.dx * k);
            t.sprite->scale->set_x(t.s0 + t.ds * k);
        }
    };

    auto timeFrames = [frames](auto&& frame) {
        const auto start = Clock::now();
        for (int f = 0; f < frames; ++f) frame();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    };
    timeFrames([&] { manager->update(kStep); });  // warm-up: start values taken, storage sized
    timeFrames(handFrame);

    std::vector<double> named, hand;
    for (int round = 0; round < 5; ++round) {
        named.push_back(timeFrames([&] { manager->update(kStep); }));
        hand.push_back(timeFrames(handFrame));
    }
    const double n = median(named), h = median(hand);
    std::printf("%d property tweens (x, scale.x), %d frames a round, median of 5 rounds\n", kTweens, frames);
    std::printf("by name through the manager: %.1f us/frame\n", n);
    std::printf("hand-written typed loop:     %.1f us/frame\n", h);
    std::printf("ratio (by name / typed): %.2f\n", n / h);
    manager->clear();
    lumen::LumG::staticInit();
    return 0;
}
