// Loading a 4096 x 4096 PNG with a 2,000-frame Sparrow atlas through the graphics cache,
// against the bare work under it: decoding the same PNG and parsing the same XML. Both files
// are generated into a temporary folder first. Prints the two times and their ratio.
//
//   graphics_bench [repetitions]   (default 5; the median of each is compared)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "lumen/LumG.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Xml.hpp"

namespace {

constexpr int kSide = 4096;
// With 90-pixel cells a row holds 4096 / 90 = 45 frames, so the 2,000 frames end in row 1999 / 45
// = 44, at y = 3960. More than 45 * 45 = 2,025 frames would run off the bottom of the sheet.
constexpr int kFrames = 2000;
constexpr int kCell = 90;  // 45 x 45 cells cover the sheet

using Clock = std::chrono::steady_clock;

// Flat-coloured cells with a gradient stripe, roughly what a packed sheet compresses like.
bool writeSheet(const std::string& path) {
    platform::BitmapData sheet(kSide, kSide, true, 0);
    // The fixed start value makes the same picture on every run; the unsigned multiplication
    // simply wraps.
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; y += 32)
        for (int x = 0; x < kSide; x += 32) {
            seed = seed * 1103515245u + 12345u;
            // The shift leaves 24 bits of colour, so the alpha byte stays 0xFF and each cell is
            // opaque.
            sheet.fillRect(platform::Rect{x, y, 32, 32}, 0xFF000000u | (seed >> 8));
        }
    // Every seventh row is drawn over with a red ramp that climbs from 0 at the left edge to 4095
    // * 255 / 4096 = 254 at the right.
    for (int y = 0; y < kSide; y += 7)
        for (int x = 0; x < kSide; ++x) sheet.setPixel32(x, y, 0xFF000000u | uint32_t(x * 255 / kSide) << 16);
    std::string error;
    if (!sheet.savePng(path, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool writeAtlas(const std::string& path) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    const int perRow = kSide / kCell;
    for (int i = 0; i < kFrames; ++i) {
        // Frames fill the sheet row by row: frame 46 is column 1 of row 1, at x = 90, y = 90.
        const int x = (i % perRow) * kCell, y = (i / perRow) * kCell;
        char name[32];
        // Two animations interleave: frames 0, 1 and 2 are "dance right0000", "dance left0000" and
        // "dance right0001".
        std::snprintf(name, sizeof name, "dance%s%04d", i % 2 ? " left" : " right", i / 2);
        xml += "\t<SubTexture name=\"" + std::string(name) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + std::to_string(kCell - 2) + "\" height=\"" +
               std::to_string(kCell - 4) + "\"";
        // Trimmed and rotated entries are mixed in so that the parser meets those attributes too;
        // frames 0, 15, 30 and so on carry both.
        if (i % 3 == 0) xml += " frameX=\"-3\" frameY=\"-5\" frameWidth=\"96\" frameHeight=\"100\"";
        if (i % 5 == 0) xml += " rotated=\"true\"";
        xml += "/>\n";
    }
    xml += "</TextureAtlas>\n";
    std::ofstream out(path, std::ios::binary);
    out << xml;
    return bool(out);
}

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty;
// an even count gives the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so the medians have at least one
    // sample.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumen_graphics_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "sheet.png").string();
    const std::string xml = (dir / "sheet.xml").string();
    std::printf("generating %dx%d PNG and %d-frame Sparrow XML in %s\n", kSide, kSide, kFrames, dir.c_str());
    if (!writeSheet(png) || !writeAtlas(xml)) return 1;

    lumen::LumG::renderTile = true;
    lumen::LumG::renderBlit = false;
    std::vector<double> bare, cached;
    for (int r = 0; r <= repetitions; ++r) {  // run 0 warms the file cache and is not counted
        auto t0 = Clock::now();
        runtime::Ref<platform::BitmapData> decoded = platform::BitmapData::loadPng(png);
        runtime::XmlDocument parsed = runtime::loadXmlFile(xml);
        auto t1 = Clock::now();
        if (!decoded) return 1;
        // Lets go of the bare picture before the cached load, outside both timed spans.
        decoded = nullptr;

        // A new front end each round, made before t2, keeps an earlier round's cached picture from
        // turning the load into a lookup.
        lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
        auto t2 = Clock::now();
        runtime::Ref<lumen::LumAtlasFrames> atlas =
            lumen::LumAtlasFrames::fromSparrow(runtime::Dynamic(png), std::optional<std::string>(xml));
        auto t3 = Clock::now();
        // The frame count is checked after t3, so a short or failed atlas ends the run without
        // adding to the time.
        if (!atlas || atlas->get_numFrames() != kFrames) {
            std::fprintf(stderr, "atlas load failed\n");
            return 1;
        }
        atlas = nullptr;
        lumen::LumG::bitmap->reset();
        // Skipping only here lets run 0 go through the same loading, checking and resetting as the
        // counted runs.
        if (r == 0) continue;
        bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cached.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    // The error_code form does not throw for a file it cannot remove, so the results still get
    // printed.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    const double b = median(bare), c = median(cached);
    std::printf("bare PNG decode + XML parse: %.1f ms (median of %d)\n", b, repetitions);
    std::printf("LumAtlasFrames.fromSparrow through the cache: %.1f ms (median of %d)\n", c, repetitions);
    // A ratio of 1.100 means the way through the cache took a tenth longer than the bare work.
    std::printf("ratio: %.3f\n", c / b);
    return 0;
}
