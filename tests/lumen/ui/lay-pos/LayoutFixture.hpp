#pragma once
// A layout with an empty registry on a 1280 x 720 game, a fresh graphics cache, and helpers
// that register plain regions by name and parse inline elements.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <deque>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "runtime/Xml.hpp"
#include "lumen/test_sprite_fixture.hpp"

namespace laypos_test {

class LayoutTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedW_ = lumen::LumG::width;
        savedH_ = lumen::LumG::height;
        lumen::LumG::width = 1280;
        lumen::LumG::height = 720;
        ui = runtime::make<lumen::LumUI>();
        ui->load(nullptr);
    }
    void TearDown() override {
        if (ui) ui->destroy();
        ui = nullptr;
        lumen::LumG::width = savedW_;
        lumen::LumG::height = savedH_;
        SpriteTest::TearDown();
    }

    // A region registered (and added) under the name.
    lumen::LumUIRegion* region(const std::string& name, double x, double y, double w, double h) {
        auto r = runtime::make<lumen::LumUIRegion>(x, y, w, h);
        ui->addAsset(r.get(), name);
        return r.get();
    }

    // The first element of the text; it lives as long as the test.
    pugi::xml_node element(const std::string& xml) {
        docs_.push_back(runtime::parseXml(xml));
        return docs_.back().doc().first_child();
    }

    runtime::Ref<lumen::LumUI> ui;

private:
    std::deque<runtime::XmlDocument> docs_;
    int32_t savedW_ = 0, savedH_ = 0;
};

}  // namespace laypos_test
