#pragma once
// The game's own Rizavu chart cut to its first four sections (5,581 ms at 172 beats a minute)
// with one hold of 20 s at 4 s, as the chart editor leaves a hold stretched past the last
// section; the instrumental runs 168 s. Read from the game folder the test runs in.

#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"

namespace bmtest {

inline std::string cutRizavu(const std::string& song) {
    using runtime::Dynamic;
    const Dynamic root = runtime::parseJson(runtime::readWholeFile("assets/data/rizavu/rizavu.json"));
    const Dynamic chart = root.rec().get("song");
    auto& sections = chart.rec().get("notes").arr().items;
    sections.resize(4);
    sections[2]
        .rec()
        .get("sectionNotes")
        .arr()
        .items.push_back(Dynamic::array({Dynamic(4000), Dynamic(1), Dynamic(20000)}));
    chart.rec().set("song", Dynamic(song));
    return runtime::stringifyJson(root);
}

}  // namespace bmtest
