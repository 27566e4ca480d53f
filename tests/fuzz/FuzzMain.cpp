// The one entry point of the fuzz targets: every fuzz_<name>.cpp is built into one program with
// its libFuzzer functions renamed (see CMakeLists.txt), and this picks the target by name.
// Under libFuzzer the name comes from BM_FUZZ_TARGET; in the normal build this is a test
// program, run as `fuzz_seeds <target> <seed file or folder>...`, that feeds every seed once,
// in name order. A crash, a failed check or a sanitizer report fails the run, and so do an
// unknown target and a missing or empty seed folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using OneInput = int (*)(const uint8_t*, size_t);
using Init = int (*)(int*, char***);
using Mutator = size_t (*)(uint8_t*, size_t, size_t, unsigned int);

#define BM_FUZZ_TARGET(n)                                                                        \
    extern "C" int bm_fuzz_one_##n(const uint8_t*, size_t);                                      \
    extern "C" __attribute__((weak)) int bm_fuzz_init_##n(int*, char***);                        \
    extern "C" __attribute__((weak)) size_t bm_fuzz_mutate_##n(uint8_t*, size_t, size_t, unsigned int);
#include "FuzzTargets.inc"
#undef BM_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    OneInput one;
    Init init;
    Mutator mutate;
};

#define BM_FUZZ_TARGET(n) {#n, bm_fuzz_one_##n, bm_fuzz_init_##n, bm_fuzz_mutate_##n},
const Target kTargets[] = {
#include "FuzzTargets.inc"
};
#undef BM_FUZZ_TARGET

const Target* chosen = nullptr;

const Target* find(const char* name) {
    for (const Target& t : kTargets)
        if (name && std::strcmp(t.name, name) == 0) return &t;
    std::fprintf(stderr, "no fuzz target \"%s\"; there are:", name ? name : "");
    for (const Target& t : kTargets) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return chosen->one(data, size); }

#ifdef BM_LIBFUZZER

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    chosen = find(std::getenv("BM_FUZZ_TARGET"));
    if (!chosen) std::exit(2);
    return chosen->init ? chosen->init(argc, argv) : 0;
}

// A target with a mutator of its own uses it; the others get libFuzzer's.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return chosen->mutate ? chosen->mutate(data, size, maxSize, seed) : LLVMFuzzerMutate(data, size, maxSize);
}

#else

// Only libFuzzer runs a target's own mutator; this stands in for the one it may call.
extern "C" size_t LLVMFuzzerMutate(uint8_t*, size_t size, size_t) { return size; }

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <seed file or folder>...\n", argv[0]);
        return 2;
    }
    chosen = find(argv[1]);
    if (!chosen) return 2;
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = fs::absolute(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file(ec)) files.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "no seed file or folder %s\n", arg.c_str());
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no seeds to run\n");
        return 2;
    }
    std::sort(files.begin(), files.end());
    // Read first: a target may change the working folder in its set-up.
    std::vector<std::string> inputs;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (chosen->init) chosen->init(&argc, &argv);
    for (size_t i = 0; i < files.size(); ++i) {
        std::printf("seed %s (%zu bytes)\n", files[i].filename().c_str(), inputs[i].size());
        std::fflush(stdout);
        // A buffer of the input's exact size, so that a read past its end is caught.
        const size_t size = inputs[i].size();
        auto copy = std::make_unique<uint8_t[]>(size ? size : 1);
        std::copy(inputs[i].begin(), inputs[i].end(), copy.get());
        chosen->one(copy.get(), size);
    }
    std::printf("%s: %zu seeds ran\n", chosen->name, files.size());
    return 0;
}

#endif
