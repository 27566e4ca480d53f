/*
 * Pins the screen at 1280 by 720 around each test, gives the test a fresh layout, and keeps parsed
 * documents until TearDown, because the elements handed to builders are only handles into them.
 */
#include "lumen/ui/lay-form/LayoutFixture.hpp"

#include "lumen/LumG.hpp"
#include "runtime/Xml.hpp"

namespace layform {

void LayoutTest::SetUp() {
    TextTest::SetUp();
    savedW_ = lumen::LumG::width;
    savedH_ = lumen::LumG::height;
    lumen::LumG::width = 1280;
    lumen::LumG::height = 720;
    loadLayout("<data/>");
}

void LayoutTest::TearDown() {
    // The layout was loaded from a borrowed element, so it goes before the documents are cleared.
    if (ui) ui->destroy();
    ui = nullptr;
    docs_.clear();
    lumen::LumG::width = savedW_;
    lumen::LumG::height = savedH_;
    TextTest::TearDown();
}

void LayoutTest::loadLayout(const std::string& xml) {
    if (ui) ui->destroy();
    ui = runtime::make<lumen::LumUI>();
    ui->load(lumen::LumUI::borrowElement(el(xml)));
}

pugi::xml_node LayoutTest::el(const std::string& xml) {
    docs_.emplace_back();
    docs_.back().load_string(xml.c_str());
    return docs_.back().document_element();
}

}  // namespace layform
