#pragma once
// The layout tests' common ground plus a layout with an empty registry, and helpers that
// register plain regions by name and parse inline elements.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <deque>
#include <string>

#include "../lay-doc/LayoutFixture.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"

namespace laypos_test {

class Layouts : public laydoc::LayoutTest {
protected:
    void SetUp() override {
        laydoc::LayoutTest::SetUp();
        ui = keep(runtime::make<lumen::LumUI>());
        ui->load(nullptr);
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
};

}  // namespace laypos_test
