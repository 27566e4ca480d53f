#pragma once
// Shared by the tests of the layout's image and shape builders: a 1280 x 720 game size, a fresh
// bitmap cache, a working folder of the test's own (image ids are paths from it) with PNGs
// written on demand, a layout without a document, and elements parsed from inline XML.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/ui/ui-fx/GameSizeTest.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "support/TempFolder.hpp"

namespace laygfx_test {

class LayoutGfxTest : public fx_test::GameSizeTest<1280, 720> {
protected:
    void SetUp() override {
        GameSizeTest::SetUp();
        old_ = std::filesystem::current_path();
        dir_ = bmtest::makeTempFolder("lay_gfx");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        std::filesystem::create_directories("assets/gfx");
        ui = runtime::make<lumen::LumUI>();
    }
    void TearDown() override {
        if (ui) ui->destroy();
        ui = nullptr;
        docs_.clear();
        std::filesystem::current_path(old_);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        GameSizeTest::TearDown();
    }

    // The first element of the text; the tree lives until the test ends.
    pugi::xml_node el(const char* xml) {
        docs_.push_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(docs_.back()->load_string(xml)) << xml;
        return docs_.back()->document_element();
    }

    // Writes a w x h image of one colour as assets/gfx/<name>.png and returns its path.
    static std::string image(const std::string& name, int w, int h, uint32_t color = 0xFF336699) {
        auto b = runtime::make<platform::BitmapData>(w, h, true, color);
        return image(name, *b);
    }
    static std::string image(const std::string& name, const platform::BitmapData& b) {
        const std::string path = "assets/gfx/" + name + ".png";
        EXPECT_TRUE(b.savePng(path));
        return path;
    }

    static lumen::LumGraphic* cached(const std::string& key) { return lumen::BitmapFrontEnd::current().get(key); }

    static std::string errorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const runtime::Exception& e) {
            return e.value().toString();
        }
        return "(no error)";
    }

    runtime::Ref<lumen::LumUI> ui;

private:
    std::filesystem::path old_;
    std::string dir_;
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
};

}  // namespace laygfx_test
