#pragma once
// Tiny note, receptor and splash sheets made in code: Sparrow atlases of solid red frames whose
// sizes tell the frames apart, and the pixel-stage grids, written below a game folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/BitmapData.hpp"
#include "runtime/Object.hpp"

namespace notetest {

struct Frame {
    std::string name;
    int w, h;
};

// Frames side by side in one row of a red sheet, each at the given size.
inline void writeSparrow(const std::filesystem::path& dir, const std::string& sheet, const std::vector<Frame>& frames,
                         uint32_t color = 0xFFFF0000) {
    std::filesystem::create_directories(dir);
    int w = 0, h = 1;
    for (const Frame& f : frames) {
        w += f.w;
        h = std::max(h, f.h);
    }
    runtime::make<platform::BitmapData>(std::max(w, 1), h, true, color)->savePng((dir / (sheet + ".png")).string());
    std::ofstream xml(dir / (sheet + ".xml"));
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << sheet << ".png\">\n";
    int x = 0;
    for (const Frame& f : frames) {
        xml << "  <SubTexture name=\"" << f.name << "\" x=\"" << x << "\" y=\"0\" width=\"" << f.w << "\" height=\""
            << f.h << "\"/>\n";
        x += f.w;
    }
    xml << "</TextureAtlas>\n";
}

// Heads 100 x 100 ("purple0000"...), hold pieces 50 x 44, ends 50 x 64 (purple's end only as
// "pruple end hold"), receptors 100 x 100 with two-frame presses 90 x 90 and confirms 120 x 120.
inline std::vector<Frame> noteFrames() {
    std::vector<Frame> f;
    const char* colours[] = {"purple", "blue", "green", "red"};
    const char* dirs[] = {"LEFT", "DOWN", "UP", "RIGHT"};
    const char* lower[] = {"left", "down", "up", "right"};
    for (int lane = 0; lane < 4; ++lane) {
        const std::string c = colours[lane];
        f.push_back({c + "0000", 100, 100});
        f.push_back({c + " hold piece0000", 50, 44});
        if (lane != 0) f.push_back({c + " hold end0000", 50, 64});
        f.push_back({std::string("arrow") + dirs[lane] + "0000", 100, 100});
        for (int i = 0; i < 2; ++i) {
            f.push_back({std::string(lower[lane]) + " press000" + std::to_string(i), 90, 90});
            f.push_back({std::string(lower[lane]) + " confirm000" + std::to_string(i), 120, 120});
        }
    }
    f.push_back({"pruple end hold0000", 50, 64});
    return f;
}

// Two variants of four frames for each lane, 60 x 60.
inline std::vector<Frame> splashFrames() {
    std::vector<Frame> f;
    for (const char* c : {"purple", "blue", "green", "red"})
        for (int v = 1; v <= 2; ++v)
            for (int i = 0; i < 4; ++i) f.push_back({std::string("note splash ") + c + " " + std::to_string(v) + "000" + std::to_string(i), 60, 60});
    return f;
}

// A pixel grid of `cols` x `rows` cells of cw x ch pixels.
inline void writeGrid(const std::filesystem::path& file, int cols, int rows, int cw, int ch) {
    std::filesystem::create_directories(file.parent_path());
    runtime::make<platform::BitmapData>(cols * cw, rows * ch, true, 0xFFFF0000)->savePng(file.string());
}

// Every sheet the note sprites look for by default, below `root`/assets/images.
inline void writeDefaultSheets(const std::filesystem::path& root) {
    const auto images = root / "assets" / "images";
    writeSparrow(images, "NOTE_assets", noteFrames());
    writeSparrow(images, "HURTNOTE_assets", noteFrames());
    writeSparrow(images, "noteSplashes", splashFrames());
    writeGrid(images / "pixelUI" / "NOTE_assets.png", 4, 5, 17, 17);
    writeGrid(images / "pixelUI" / "NOTE_assetsENDS.png", 4, 2, 7, 6);
}

}  // namespace notetest
