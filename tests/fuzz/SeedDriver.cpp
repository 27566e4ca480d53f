// Runs a fuzz target as a plain test: every file under the folders (or the files) named on the
// command line goes once through LLVMFuzzerTestOneInput, in name order. A crash, a failed check
// or a sanitizer report fails the test; a missing or empty seed folder fails it too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

// Only libFuzzer runs a target's own mutator; this stands in for the one it may call.
extern "C" size_t LLVMFuzzerMutate(uint8_t*, size_t size, size_t) { return size; }

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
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
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    for (size_t i = 0; i < files.size(); ++i) {
        std::printf("seed %s (%zu bytes)\n", files[i].filename().c_str(), inputs[i].size());
        std::fflush(stdout);
        // A buffer of the input's exact size, so that a read past its end is caught.
        const size_t size = inputs[i].size();
        auto copy = std::make_unique<uint8_t[]>(size ? size : 1);
        std::copy(inputs[i].begin(), inputs[i].end(), copy.get());
        LLVMFuzzerTestOneInput(copy.get(), size);
    }
    std::printf("%zu seeds ran\n", files.size());
    return 0;
}
