// Cost of a property read and write by name through the class registry,
// against the same accessor called directly, measured in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace {

// Times a read and a write of alpha on one shared object, through its C++ accessors and by name
// through runtime::Reflect. The RT_REFLECT block ties the name to the getter and setter, and
// direct() and boxed() hand both paths the same instance. RatioReporter keeps each benchmark's CPU
// time as results arrive and divides them in Finalize, after the runs.
class Sprite : public runtime::Object {
    RT_CLASS(Sprite)
public:
    double get_alpha() const { return alpha_; }
    double set_alpha(double v) {
        // Clamps to 0..1, so 1.5 is stored and returned as 1.
        alpha_ = v < 0 ? 0 : v > 1 ? 1 : v;
        return alpha_;
    }
    double x = 0;

private:
    double alpha_ = 1;
};

}  // namespace

RT_REFLECT(Sprite, "bench.Sprite", void) {
    b.field("x", &Sprite::x).property("alpha", &Sprite::get_alpha, &Sprite::set_alpha);
}

namespace {

// The static Ref is made on the first call and keeps the object alive; callers only borrow the
// pointer.
Sprite* direct() {
    static runtime::Ref<Sprite> s = runtime::make<Sprite>();
    return s.get();
}
runtime::Dynamic boxed() {
    static runtime::Dynamic d = runtime::Dynamic::instance(direct());
    return d;
}

void BM_DirectRead(benchmark::State& st) {
    Sprite* s = direct();
    // The volatile pointer is reloaded on each iteration, so the compiler can't assume it stays
    // the same and lift the read out of the loop.
    Sprite* volatile vs = s;
    for (auto _ : st) benchmark::DoNotOptimize(vs->get_alpha());
}
void BM_ReflectRead(benchmark::State& st) {
    runtime::Dynamic d = boxed();
    for (auto _ : st) benchmark::DoNotOptimize(runtime::Reflect::getProperty(d, "alpha"));
}
void BM_DirectWrite(benchmark::State& st) {
    Sprite* volatile vs = direct();
    double v = 0.5;
    for (auto _ : st) benchmark::DoNotOptimize(vs->set_alpha(v));
}
void BM_ReflectWrite(benchmark::State& st) {
    runtime::Dynamic d = boxed();
    // Boxed once before the loop, so wrapping the double isn't timed.
    runtime::Dynamic v(0.5);
    for (auto _ : st) benchmark::DoNotOptimize(runtime::Reflect::setProperty(d, "alpha", v));
}
BENCHMARK(BM_DirectRead);
BENCHMARK(BM_ReflectRead);
BENCHMARK(BM_DirectWrite);
BENCHMARK(BM_ReflectWrite);

// Collects the per-iteration times to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* a, const char* b) {
            // A benchmark that was filtered out reads as 0 here, and its ratio prints as 0.0.
            double x = times_[a], y = times_[b];
            return y > 0 ? x / y : 0.0;
        };
        std::printf("reflective read / direct read:   %.1fx\n", ratio("BM_ReflectRead", "BM_DirectRead"));
        std::printf("reflective write / direct write: %.1fx\n", ratio("BM_ReflectWrite", "BM_DirectWrite"));
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
