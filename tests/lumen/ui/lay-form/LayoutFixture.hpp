#pragma once
// Builder tests on the layout tests' common ground: a layout loaded from a small document
// (its definitions are what the builders look up), and elements parsed from inline text
// handed straight to one builder.

#include <string>
#include <vector>

#include "../lay-doc/LayoutFixture.hpp"

namespace layform {

inline std::string fixture(const std::string& name) {
    return std::string(BM_FIXTURES) + "/layouts/lay-form/" + name;
}

class LayoutTest : public laydoc::LayoutTest {
protected:
    void SetUp() override {
        laydoc::LayoutTest::SetUp();
        loadLayout("<data/>");
    }

    // Loads `xml` (a whole document) into a new layout under test.
    void loadLayout(const std::string& xml) { ui = layout(xml); }
    // The root element of `xml`, kept alive for the test.
    pugi::xml_node el(const std::string& xml) {
        kept_.push_back(doc(xml));
        return kept_.back()->node();
    }

    runtime::Ref<lumen::LumUI> ui;

private:
    std::vector<lumen::LumUI::ElementRef> kept_;
};

}  // namespace layform
