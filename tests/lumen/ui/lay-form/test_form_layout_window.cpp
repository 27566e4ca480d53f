// A layout of every form widget kind, loaded by the layout loader into a running game: the
// widgets are built, named and placed, they draw where the document puts them, and clicks
// pushed into the window come back as widget events carrying the layout's parameters.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/ui/lay-form/LayoutFixture.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Xml.hpp"

using lumen::LumUI;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Runs one layout document through a real window game and checks it from three sides: the widget
// objects, the pixels on the screen and the events sent back. loadFixture parses the document,
// builds the layout from it, adds it to the game and runs a frame, so the tests start from a
// layout that is already in play. The pixel checks rely on the plain red and green images that
// gameMade puts in the bitmap cache.
class FormLayoutWindow : public wbutton::WidgetWindow {
protected:
    void gameMade() override {
        // Only the first entry spells out std::pair; it fixes the element type that the second
        // braced entry is converted to.
        for (auto [key, argb] : {std::pair{"assets/gfx/red.png", 0xFFFF0000u}, {"assets/gfx/green.png", 0xFF00FF00u}}) {
            // At 30 x 12 the images are smaller than the 60 x 20 button, so solid colour near the
            // button's far corner shows that the image was stretched.
            auto bmp = runtime::make<platform::BitmapData>(30, 12, true, argb);
            lumen::LumG::bitmap->add(Dynamic(bmp), false, std::string(key))->persist = true;
        }
    }
    Ref<LumUI> loadFixture() {
        // The document is kept in the fixture because a pugixml element is only a handle into its
        // document's tree, and would dangle if the document died when this method returned.
        doc_ = runtime::loadXmlFile(layform::fixture("form_widgets.xml"));
        auto ui = runtime::make<LumUI>();
        ui->load(lumen::LumUI::borrowElement(doc_->document_element()));
        add(ui.get());
        frame();
        return ui;
    }
    // The mask drops alpha, so an opaque red pixel 0xFFFF0000 compares as 0xFF0000.
    static uint32_t rgb(const platform::BitmapData& b, int x, int y) { return b.getPixel32(x, y) & 0xFFFFFF; }

private:
    runtime::XmlDocument doc_;
};

TEST_F(FormLayoutWindow, EveryKindIsBuiltNamedAndPlaced) {
    Ref<LumUI> ui = loadFixture();
    struct Expect {
        const char* name;
        // A type cannot be stored in a table, so each row carries its own cast as a lambda without
        // captures, which converts to this plain function pointer.
        bool (*kind)(runtime::Object*);
        double x, y;
    };
    const Expect expected[] = {
        {"ok", [](runtime::Object* o) { return dynamic_cast<lumen::LumUIButton*>(o) != nullptr; }, 10, 10},
        {"toggle", [](runtime::Object* o) { return dynamic_cast<lumen::LumUITypedButton*>(o) != nullptr; }, 100, 10},
        {"sound", [](runtime::Object* o) { return dynamic_cast<lumen::LumUICheckBox*>(o) != nullptr; }, 10, 50},
        {"speed", [](runtime::Object* o) { return dynamic_cast<lumen::LumUIRadioGroup*>(o) != nullptr; }, 10, 140},
        {"name", [](runtime::Object* o) { return dynamic_cast<lumen::LumUIInputText*>(o) != nullptr; }, 10, 80},
        {"count", [](runtime::Object* o) { return dynamic_cast<lumen::LumUINumericStepper*>(o) != nullptr; }, 10, 110},
        {"pick", [](runtime::Object* o) { return dynamic_cast<lumen::LumUIDropDownMenu*>(o) != nullptr; }, 190, 10},
        {"tabs", [](runtime::Object* o) { return dynamic_cast<lumen::LumUITabMenu*>(o) != nullptr; }, 190, 120},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        Ref<lumen::LumSprite> w(ui->getAsset(e.name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(e.kind(w.get()));
        EXPECT_EQ(w->x, e.x);
        EXPECT_EQ(w->y, e.y);
    }
}

TEST_F(FormLayoutWindow, WidgetsDrawWhereTheDocumentPutsThem) {
    loadFixture();
    Ref<platform::BitmapData> shot = screen();
    // The button's up image, stretched to 60 x 20 at (10, 10); the label is in the middle.
    EXPECT_EQ(rgb(*shot, 12, 12), 0xFF0000u);
    // The button covers x 10 to 69 and y 10 to 29: this point lies just inside the far corner, and
    // x 72 below is just past the right edge.
    EXPECT_EQ(rgb(*shot, 67, 27), 0xFF0000u);
    EXPECT_NE(rgb(*shot, 72, 12), 0xFF0000u);
    // The input field's blue background, 80 wide at (10, 80).
    EXPECT_EQ(rgb(*shot, 85, 82), 0x0000FFu);
    EXPECT_NE(rgb(*shot, 95, 82), 0x0000FFu);
}

TEST_F(FormLayoutWindow, HoverAndClickAreRealPointerEvents) {
    Ref<LumUI> ui = loadFixture();
    moveTo(40, 12);
    frame();
    EXPECT_EQ(rgb(*screen(), 12, 12), 0x00FF00u);  // the over image
    // Events sent while the pointer moved in are taken and dropped here, so the loop below looks
    // at those of the click.
    take();
    click(40, 12);
    // The checks in the loop run only for a matching event; without this flag the test would pass
    // when none arrived.
    bool clicked = false;
    for (const wbutton::SentEvent& e : take()) {
        if (e.name != "click_button") continue;
        clicked = true;
        EXPECT_EQ(e.sender, ui->getAsset("ok"));
        ASSERT_TRUE(e.params.isArray());
        ASSERT_EQ(e.params.arr().length(), 1);
        EXPECT_EQ(e.params.arr().get(0).toString(), "ok_pressed");
    }
    EXPECT_TRUE(clicked);

    auto* box = dynamic_cast<lumen::LumUICheckBox*>(ui->getAsset("sound"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->checked);
    // The point is taken from the widget's own position, 5 pixels in: for a box at (10, 50) the
    // click lands on (15, 55).
    click(int(box->x) + 5, int(box->y) + 5);
    EXPECT_FALSE(box->checked);
    bool reported = false;
    for (const wbutton::SentEvent& e : take())
        if (e.name == "click_check_box") reported = e.data.isBool() && !e.data.toBool();
    EXPECT_TRUE(reported);
}

}  // namespace
