// libFuzzer target for character files (scripts/fuzz.sh builds and runs it): the input is the
// text of a character file in a scratch game folder beside a small Sparrow sheet; the figure
// built from it sings, dances and updates. Any input must build a figure without a crash: a
// file that cannot be used falls back to the default character.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/BitmapData.hpp"
#include "runtime/Trace.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"

namespace {

void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto dir = std::filesystem::temp_directory_path() / ("bm-fuzz-character-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets/images/characters");
    std::filesystem::current_path(dir);
    runtime::make<platform::BitmapData>(32, 8, true, 0xFFFF0000)->savePng("assets/images/characters/sheet.png");
    std::string xml = "<TextureAtlas imagePath=\"sheet.png\">";
    const char* names[] = {"BF idle dance0000", "BF idle dance0001", "sing0000", "sing0001"};
    for (int i = 0; i < 4; ++i)
        xml += "<SubTexture name=\"" + std::string(names[i]) + "\" x=\"" + std::to_string(i * 8) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
    writeText("assets/images/characters/sheet.xml", xml + "</TextureAtlas>");
    writeText("assets/characters/bf.json", R"({"image": "characters/sheet"})");
    runtime::setTraceHook(runtime::Dynamic::function([](runtime::Args) { return runtime::Dynamic(); }));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeText("assets/characters/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    const bool player = size > 0 && (data[0] & 1);
    auto c = player ? runtime::Ref<Character>(runtime::make<Boyfriend>(0, 0, "fuzz"))
                    : runtime::make<Character>(0, 0, "fuzz", false);
    for (const char* anim : {"singLEFT", "singLEFTmiss", "idle", "hey"}) {
        c->playAnim(anim, true);
        c->dance();
        c->recalculateDanceIdle();
        c->update(0.05);
        c->update(1);
    }
    c->destroy();
    return 0;
}
