#pragma once
// Font-definition tests: the sprite fixture run inside a folder of its own that holds two
// font assets, assets/fonts/verdana.ttf (the engine's default font) and assets/fonts/verdanab.ttf
// (its debugger font), and a clean font-name registry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/text/text_fixture.hpp"
#include "runtime/Xml.hpp"
#include "support/TempFolder.hpp"

namespace uitext_test {

namespace fs = std::filesystem;

inline const std::string kRegular = "assets/fonts/verdana.ttf";
inline const std::string kBold = "assets/fonts/verdanab.ttf";
inline const std::string kRegularFamily = "Nokia Cellphone FC Small";
inline const std::string kBoldFamily = "Monsterrat";

class FontTest : public text_test::TextTest {
protected:
    void SetUp() override {
        text_test::TextTest::SetUp();
        std::string pattern = bmtest::makeTempFolder("bm_fonts");
        ASSERT_FALSE(pattern.empty());
        dir_ = pattern;
        fs::create_directories(dir_ / "assets" / "fonts");
        const fs::path fonts = fs::path(BM_SOURCE_DIR) / "assets" / "lumen" / "fonts";
        fs::copy_file(fonts / "nokiafc22.ttf", dir_ / kRegular);
        fs::copy_file(fonts / "monsterrat.ttf", dir_ / kBold);
        oldDir_ = fs::current_path();
        fs::current_path(dir_);
        if (lumen::FontFixer::name2File) lumen::FontFixer::name2File->clear();
    }
    void TearDown() override {
        if (lumen::FontFixer::name2File) lumen::FontFixer::name2File->clear();
        fs::current_path(oldDir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        text_test::TextTest::TearDown();
    }

    // The first element of a small XML text, kept alive by the fixture.
    pugi::xml_node element(const std::string& xml) {
        doc_ = runtime::parseXml(xml, "fixture");
        return doc_->document_element();
    }

private:
    fs::path dir_, oldDir_;
    runtime::XmlDocument doc_;
};

}  // namespace uitext_test
