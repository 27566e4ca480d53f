#pragma once
// Builder tests: a layout loaded from a small document (its definitions are what the builders
// look up) on a 1280 x 720 game, and elements parsed from inline text handed straight to one builder.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <list>
#include <string>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/text/text_fixture.hpp"

namespace layform {

inline std::string fixture(const std::string& name) {
    return std::string(BM_FIXTURES) + "/layouts/lay-form/" + name;
}

class LayoutTest : public text_test::TextTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `xml` (a whole document) into the layout under test.
    void loadLayout(const std::string& xml);
    // The root element of `xml`, kept alive for the test.
    pugi::xml_node el(const std::string& xml);

    runtime::Ref<lumen::LumUI> ui;

private:
    std::list<pugi::xml_document> docs_;
    int32_t savedW_ = 0, savedH_ = 0;
};

}  // namespace layform
