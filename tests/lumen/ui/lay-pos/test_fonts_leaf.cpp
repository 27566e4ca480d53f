// Font names and sizes that layouts and font definitions ask for pass through the tongue of
// the innermost UI state; shown texts use the layout's own tongue only.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "../ui-states/UIStateHarness.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "platform/TextField.hpp"
#include "runtime/Xml.hpp"

using lumen::LumUI;

namespace {

class RenamingTongue : public runtime::Object, public lumen::IFireTongue {
public:
    std::string get(const std::string& flag, const std::string&, bool) override { return "tongue:" + flag; }
    std::string getFont(const std::string& font) override { return "mapped_" + font; }
    int32_t getFontSize(const std::string&, int32_t size) override { return size == 10 ? 12 : size; }
    std::string get_locale() const override { return "xx"; }
};

class LeafTongue : public ui_states_test::UIStateHarness {};

TEST_F(LeafTongue, FontsAndSizesGoThroughTheInnermostUIState) {
    ui_states_test::Screen& screen = begin();
    auto tongue = runtime::make<RenamingTongue>();
    screen._tongue = tongue.get();

    EXPECT_EQ(LumUI::fontStr("vera", "bold"), "assets/fonts/mapped_verab");
    EXPECT_EQ(LumUI::font("vera", "italic"), "assets/fonts/mapped_verai.ttf");
    EXPECT_EQ(LumUI::fontSize("vera", 10), 12);
    EXPECT_EQ(LumUI::fontSize("vera", 9), 9);

    runtime::XmlDocument doc = runtime::parseXml("<e font='vera' size='10'/>");
    auto ui = runtime::make<LumUI>();
    auto def = ui->_loadFontDef(doc.doc().first_child());
    EXPECT_EQ(def->get_size(), 12);
    EXPECT_EQ(def->format->size, 12);
    // Shown texts do not consult the state's tongue, only the layout's.
    EXPECT_EQ(ui->getText("$TITLE"), "$TITLE");
    ui->destroy();

    // A plain sub-state over the screen leaves no innermost UI state: names stay as written.
    open(runtime::make<lumen::LumSubState>().get());
    EXPECT_EQ(LumUI::fontStr("vera"), "assets/fonts/vera");
    EXPECT_EQ(LumUI::fontSize("vera", 10), 10);
    screen._tongue = nullptr;
}

}  // namespace
