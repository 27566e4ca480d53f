// Fuzz target for Ogg Vorbis decoding: the input is decoded whole from memory, and opened as a
// stream from a file in a scratch folder. Bytes that are no playable stream are refused with a
// reason, never crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ScratchFolder.hpp"
#include "platform/Sound.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("ogg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto sound = runtime::make<platform::Sound>();
    std::string error;
    if (sound->loadCompressedDataFromByteArray(data, size, &error)) {
        (void)sound->length();
        (void)sound->sampleRate();
        (void)sound->channels();
    } else if (error.empty()) {
        std::fprintf(stderr, "bytes were refused without a reason\n");
        std::abort();
    }
    fuzzing::writeText("sound.ogg", std::string_view(reinterpret_cast<const char*>(data), size));
    error.clear();
    if (runtime::Ref<platform::Sound> stream = platform::Sound::openStream("sound.ogg", &error)) {
        (void)stream->length();
        (void)stream->title();
        (void)stream->artist();
    } else if (error.empty()) {
        std::fprintf(stderr, "a stream was refused without a reason\n");
        std::abort();
    }
    return 0;
}
