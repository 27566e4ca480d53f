// Buttons, check boxes and radio groups built from layout elements: the widget kind, the
// graphic slots and frame settings handed to the skin, label colours per state, offsets,
// parameters, and the faults a document can hold.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/ButtonLabelStyle.hpp"
#include "lumen/addons/ui/CheckStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIList.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/ui/lay-form/LayoutFixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUIButton;
using lumen::LumUICheckBox;
using lumen::LumUIRadioGroup;
using lumen::LumUISpriteButton;
using lumen::LumUITypedButton;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Every test builds widgets from inline text and then reads back what the builder handed to them,
// such as image keys, slices, frame sizes and colours.
class ButtonBuilders : public layform::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // Images the documents below name, in the cache under the paths their ids resolve to.
        image("assets/gfx/up.png", 30, 12, 0xFF0000FF);
        image("assets/gfx/over.png", 30, 12, 0xFF00FF00);
        // Sixty pixels divide evenly into three frames of 20 or six of 10, which is what the strip
        // tests count on.
        image("assets/gfx/strip.png", 40, 60, 0xFF808080);
    }
    // Puts a flat-coloured bitmap into the cache under the resolved path, so the builders find
    // their images without files on disk.
    void image(const std::string& key, int w, int h, uint32_t argb) {
        auto bmp = runtime::make<platform::BitmapData>(w, h, true, argb);
        lumen::LumG::bitmap->add(Dynamic(bmp), false, key)->persist = true;
    }
    // The fixed true is the argument that ParamsAndResizeSettings turns off to leave params unset.
    // A code such as "tab_menu" selects another default skin.
    Ref<LumUITypedButton> button(const std::string& xml, bool toggle = false, const std::string& code = "") {
        return ui->_loadButton(el(xml), true, toggle, code);
    }
    // Flattens the skin's image list for comparison. A null entry becomes the word null, so an
    // unfilled slot shows in a failure message, and a button without a list gives an empty vector.
    static std::vector<std::string> slots(const LumUITypedButton& b) {
        std::vector<std::string> out;
        if (b._slice9_assets)
            for (const Dynamic& a : *b._slice9_assets) out.push_back(a.isNull() ? "null" : a.toString());
        return out;
    }
};

TEST_F(ButtonBuilders, PlainButtonGetsTheDefaultSkinAtItsDefaultSize) {
    Ref<LumUITypedButton> b = button(R"(<button label="Go"/>)");
    auto* text = dynamic_cast<LumUIButton*>(b.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_FALSE(b->_autoCleanup);
    ASSERT_NE(text->getLabel(), nullptr);
    EXPECT_EQ(text->getLabel()->text, "Go");
    // Centred: the label box spans the button.
    EXPECT_NEAR(text->getLabel()->x + text->getLabel()->get_width() / 2, b->x + 40, 1);
    EXPECT_TRUE(b->params.isNull());
}

TEST_F(ButtonBuilders, GraphicChildrenFillTheirSlots) {
    struct Case {
        const char* xml;
        bool toggle;
        // The slot order is up, over, down, followed on toggle buttons by the toggled up, over and
        // down, so index 4 is the toggled over.
        std::vector<std::string> expected;
    };
    const std::string up = "assets/gfx/up.png", over = "assets/gfx/over.png";
    // Where the toggled "over" comes before "up", slot 4 is set while the others are still empty.
    // The later "up" then fills the other five and leaves slot 4 alone, so the result is the same
    // as with the children the other way round.
    const Case cases[] = {
        // One "up" image fills every slot, the toggled ones from the untoggled.
        {R"(<button_toggle><graphic name="up" image="up"/></button_toggle>)", true, {up, up, up, up, up, up}},
        // The fill-in runs after each child: a later "over" image does not reach "down".
        {R"(<b><graphic name="up" image="up"/><graphic name="over" image="over"/></b>)", false, {up, over, up}},
        // "toggle" counts only for toggle buttons.
        {R"(<b><graphic name="up" image="up"/><graphic name="over" image="over" toggle="true"/></b>)", true,
         {up, up, up, up, over, up}},
        {R"(<b><graphic name="up" image="up"/><graphic name="over" image="over" toggle="true"/></b>)", false,
         {up, over, up}},
        {R"(<b><graphic name="over" image="over" toggle="true"/><graphic name="up" image="up"/></b>)", true,
         {up, up, up, up, over, up}},
        // Names are compared lower-cased; "highlight" is an over name for images.
        {R"(<b><graphic name="up" image="up"/><graphic name="Hover" image="over"/></b>)", false, {up, over, up}},
        {R"(<b><graphic name="up" image="up"/><graphic name="highlight" image="over"/></b>)", false,
         {up, over, up}},
        // Unknown names are ignored.
        {R"(<b><graphic name="up" image="up"/><graphic name="sideways" image="over"/></b>)", false, {up, up, up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Ref<LumUITypedButton> b = button(c.xml, c.toggle);
        EXPECT_EQ(slots(*b), c.expected);
    }
}

TEST_F(ButtonBuilders, AnImagelessStateChildSlicesTheFilledInImage) {
    Ref<LumUITypedButton> b =
        button(R"(<b><graphic name="up" image="up"/><graphic name="down" slice9="2,2,8,8"/></b>)");
    // The down child names no image of its own, but the up child has already filled its slot, so
    // the slices apply to up.png.
    EXPECT_EQ(slots(*b), (std::vector<std::string>{"assets/gfx/up.png", "assets/gfx/up.png", "assets/gfx/up.png"}));
    ASSERT_TRUE(b->_slice9_arrays);
    ASSERT_EQ(b->_slice9_arrays->size(), 3u);
    EXPECT_FALSE((*b->_slice9_arrays)[0]);
    EXPECT_FALSE((*b->_slice9_arrays)[1]);  // slices are never filled in
    ASSERT_TRUE((*b->_slice9_arrays)[2]);
    EXPECT_EQ(*(*b->_slice9_arrays)[2], (std::vector<int32_t>{2, 2, 8, 8}));
}

TEST_F(ButtonBuilders, StripImageFrames) {
    // 60 pixels high in frames of 20: three frames; src_w is the image width.
    Ref<LumUITypedButton> b = button(R"(<b><graphic name="all" image="strip" src_h="20"/></b>)");
    EXPECT_EQ(b->_src_h, 20);
    EXPECT_EQ(b->_src_w, 40);
    // One key is enough for a strip, since all the frames are cut from the same image.
    EXPECT_EQ(slots(*b), (std::vector<std::string>{"assets/gfx/strip.png"}));
    // Without src_h: three frames, or six for a toggle button.
    EXPECT_EQ(button(R"(<b><graphic name="all" image="strip"/></b>)")->_src_h, 20);
    EXPECT_EQ(button(R"(<b><graphic name="all" image="strip"/></b>)", true)->_src_h, 10);
    // Frame indices: a piece that is no number reads 0.
    Ref<LumUITypedButton> f = button(R"(<b><graphic name="all" image="strip" frames="0,1,x"/></b>)");
    ASSERT_TRUE(f->_frame_indeces);
    EXPECT_EQ(*f->_frame_indeces, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(ButtonBuilders, StripFaultsDoNotBreakTheBuild) {
    // A frame taller than the image would give zero frames and a division by zero.
    Ref<LumUITypedButton> tall = button(R"(<b><graphic name="all" image="strip" src_h="100"/></b>)");
    // Integer division makes 60 / 100 zero frames, so the height is held to the image's 60, which
    // leaves one frame.
    EXPECT_EQ(tall->_src_h, 60);
    // A state child after "all" grows the shortened lists instead of writing past them.
    Ref<LumUITypedButton> mixed = button(R"(<b><graphic name="all" image="strip"/><graphic name="down" image="over"/></b>)");
    std::vector<std::string> s = slots(*mixed);
    // "all" leaves a single entry, while "down" writes to index 2, so the list has to grow to
    // three. The assertion stops the test before s[2] could read past a shorter list.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2], "assets/gfx/over.png");
    // A strip image that is missing is no load error: the button is built without a skin.
    Ref<LumUITypedButton> missing;
    EXPECT_NO_THROW(missing = button(R"(<b label="A"><graphic name="all" image="nothing_here"/></b>)"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(dynamic_cast<LumUIButton*>(missing.get())->getLabel()->text, "A");
}

TEST_F(ButtonBuilders, BlankAndTabSkins) {
    // blank wins over the image named by the same child, and the one child fills all three slots.
    Ref<LumUITypedButton> blank = button(R"(<b width="50" height="10"><graphic blank="true" name="up" image="up"/></b>)");
    EXPECT_EQ(slots(*blank), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(blank->get_width(), 50);

    // No graphic child is present, so the whole skin comes from the "tab_menu" code: tab_back.png
    // for the three untoggled slots and tab.png for the three toggled ones, with the same slices
    // for each.
    Ref<LumUITypedButton> tab = button(R"(<tab label="One"/>)", true, "tab_menu");
    EXPECT_EQ(slots(*tab), (std::vector<std::string>{"lumen/lumen-ui/img/tab_back.png", "lumen/lumen-ui/img/tab_back.png",
                                                     "lumen/lumen-ui/img/tab_back.png", "lumen/lumen-ui/img/tab.png",
                                                     "lumen/lumen-ui/img/tab.png", "lumen/lumen-ui/img/tab.png"}));
    ASSERT_TRUE(tab->_slice9_arrays);
    for (const auto& g : *tab->_slice9_arrays) EXPECT_EQ(g, (std::vector<int32_t>{6, 6, 11, 11}));
    // These default colours carry no alpha byte, unlike those parsed from a document, where
    // "0xff0000" comes out as 0xFFFF0000.
    EXPECT_EQ(tab->up_color, 0xFFFFFFu);
    EXPECT_EQ(tab->over_toggle_color, 0xFFFFFFu);
}

TEST_F(ButtonBuilders, LabelColoursPerState) {
    // One colour: the fallbacks copy it to over and down; toggled colours stay absent.
    Ref<LumUITypedButton> b = button(R"(<b label="A"><text color="0xff0000"/></b>)");
    EXPECT_EQ(b->up_color, 0xFFFF0000u);
    EXPECT_EQ(b->over_color, 0xFFFF0000u);
    EXPECT_EQ(b->down_color, 0xFFFF0000u);
    EXPECT_FALSE(b->up_toggle_color);
    EXPECT_FALSE(b->down_toggle_color);

    // "hilight" sets the over colour; "highlight" sets nothing for labels.
    Ref<LumUITypedButton> c = button(R"(<b label="A"><text color="0xff0000">
        <color name="highlight" value="0x0000ff"/>
        <color name="down" value="0x00ff00" visible="false"/>
        <color name="up" value="0x112233" toggle="true"/></text></b>)");
    // Graphics accept "highlight" but labels do not, so the blue entry is dropped and over falls
    // back to the red of the text element.
    EXPECT_EQ(c->over_color, 0xFFFF0000u);
    // An explicit entry is kept: the fallback only fills states that were not given a colour.
    EXPECT_EQ(c->down_color, 0xFF00FF00u);
    EXPECT_FALSE(c->down_visible);
    EXPECT_EQ(c->up_toggle_color, 0xFF112233u);
    Ref<LumUITypedButton> d = button(R"(<b label="A"><text><color name="hilight" value="0x0000ff"/></text></b>)");
    EXPECT_EQ(d->over_color, 0xFF0000FFu);

    // The label shows the up colour.
    auto* text = dynamic_cast<LumUIButton*>(c.get());
    ASSERT_NE(text, nullptr);
    // Only the toggled up state was given an entry of its own, so the untoggled label stays red.
    // The mask drops the alpha byte before comparing.
    EXPECT_EQ(uint32_t(text->getLabel()->color) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ButtonBuilders, BadColourStopsWithTheParseText) {
    // A colour can stand on the button, on its text element or on a single state, and each place
    // has to report the fault the same way.
    for (const char* xml : {R"(<b color="zz"/>)", R"(<b label="A"><text color="zz"/></b>)",
                            R"(<b label="A"><text><color name="up" value="zz"/></text></b>)"}) {
        SCOPED_TRACE(xml);
        try {
            button(xml);
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "U.parseHex() unable to parse hex String zz");
        }
    }
}

TEST_F(ButtonBuilders, LabelOffsets) {
    // This button gives the baseline, so the checks depend only on the differences and not on how
    // the label is centred.
    Ref<LumUITypedButton> plain = button(R"(<b label="A"/>)");
    Ref<LumUITypedButton> moved = button(R"(<b label="A" text_x="5" text_y="3"/>)");
    Ref<LumUITypedButton> viaLabel = button(R"(<b label="A" label_x="5" label_y="3"/>)");
    // An offset runs against the movement: a text_x of 5 takes 5 off offset->x, and a text_y of 3
    // takes 3 off offset->y.
    EXPECT_EQ(moved->label->offset->x, plain->label->offset->x - 5);
    EXPECT_EQ(moved->label->offset->y, plain->label->offset->y - 3);
    EXPECT_EQ(viaLabel->label->offset->x, moved->label->offset->x);
    // A present "text_x", even empty, hides "label_x".
    Ref<LumUITypedButton> emptyText = button(R"(<b label="A" text_x="" label_x="5"/>)");
    EXPECT_NE(emptyText->label->offset->x, moved->label->offset->x);
}

TEST_F(ButtonBuilders, SpriteLabels) {
    loadLayout(R"(<data/>)");
    Ref<LumUITypedButton> s = button(R"(<b><sprite src="up"/></b>)");
    ASSERT_NE(dynamic_cast<LumUISpriteButton*>(s.get()), nullptr);
    EXPECT_NE(dynamic_cast<lumen::LumUISprite*>(s->label.get()), nullptr);

    // Sprite and label text: a group of the sprite and a caption.
    Ref<LumUITypedButton> both = button(R"(<b label="Play"><sprite src="up"/></b>)");
    auto* group = dynamic_cast<lumen::LumTypedSpriteGroup*>(both->label.get());
    ASSERT_NE(group, nullptr);
    // The sprite comes first and the caption second. The length is asserted so that index 1 below
    // exists.
    ASSERT_EQ(group->get_length(), 2);
    auto* caption = dynamic_cast<lumen::LumUIText*>(group->get_members()[1].get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Play");

    // Toggled sprite: kept as the toggle label.
    Ref<LumUITypedButton> t = button(R"(<b><sprite src="up"/><sprite src="over" toggle="true"/></b>)", true);
    ASSERT_NE(t->toggle_label, nullptr);
    EXPECT_NE(t->toggle_label.get(), t->label.get());
}

TEST_F(ButtonBuilders, ParamsAndResizeSettings) {
    Ref<LumUITypedButton> b = ui->_loadButton(
        el(R"(<b resize_ratio="2" resize_label="true" resize_point="center"><param type="string" value="x"/></b>)"));
    ASSERT_TRUE(b->params.isArray());
    EXPECT_EQ(b->params.arr().length(), 1);
    EXPECT_EQ(b->resize_ratio, 2);
    EXPECT_TRUE(b->autoResizeLabel);
    // The param child is still in the document; false as the second argument is what keeps it off
    // the button.
    Ref<LumUITypedButton> noParams = ui->_loadButton(el(R"(<b><param type="string" value="x"/></b>)"), false);
    EXPECT_TRUE(noParams->params.isNull());
}

TEST_F(ButtonBuilders, CheckBox) {
    Ref<LumUICheckBox> c = ui->_loadCheckBox(
        el(R"(<checkbox label="Sound" checked="true" text_x="4" text_y="2"><text align="right"/></checkbox>)"));
    EXPECT_TRUE(c->checked);
    EXPECT_EQ(c->get_text(), "Sound");
    EXPECT_EQ(c->textX, 4);
    EXPECT_EQ(c->textY, 2);
    ASSERT_NE(c->getLabel(), nullptr);
    EXPECT_EQ(c->getLabel()->get_alignment(), "left");  // always left for check boxes
}

TEST_F(ButtonBuilders, CheckBoxImages) {
    // Names the image behind a sprite. A sprite without a graphic, or a graphic without a key,
    // gives "?", so the comparison fails readably instead of following a null.
    auto keyOf = [](const lumen::LumSprite& s) {
        return s.graphic && s.graphic->key ? *s.graphic->key : std::string("?");
    };
    // A named image wins over a child; a child is built as a sprite, or a panel with "slice9".
    Ref<LumUICheckBox> named = ui->_loadCheckBox(el(R"(<checkbox box_src="UP" check_src="over"><box src="strip"/></checkbox>)"));
    // The name is written UP and still finds up.png, so its case does not matter, and the strip
    // named by the box child is passed over.
    EXPECT_EQ(keyOf(*named->box), "assets/gfx/up.png");
    EXPECT_EQ(keyOf(*named->mark), "assets/gfx/over.png");
    Ref<LumUICheckBox> sprite = ui->_loadCheckBox(el(R"(<checkbox><box src="strip"/></checkbox>)"));
    EXPECT_NE(dynamic_cast<lumen::LumUISprite*>(sprite->box.get()), nullptr);
    // Sixty is the full height of the strip image: a sprite takes its size from the picture,
    // whereas the panel below takes 16 from its element.
    EXPECT_EQ(sprite->box->get_height(), 60);
    Ref<LumUICheckBox> panel =
        ui->_loadCheckBox(el(R"(<checkbox><box src="strip" slice9="2,2,8,8" width="16" height="16"/></checkbox>)"));
    EXPECT_NE(dynamic_cast<lumen::LumUI9SliceSprite*>(panel->box.get()), nullptr);
    EXPECT_EQ(panel->box->get_width(), 16);
    // Without either: the check box's own images.
    Ref<LumUICheckBox> plain = ui->_loadCheckBox(el(R"(<checkbox/>)"));
    EXPECT_EQ(keyOf(*plain->box), LumUICheckBox::DEFAULT_BOX);
}

TEST_F(ButtonBuilders, RadioGroupTakesItsItemsInReverse) {
    Ref<LumUIRadioGroup> g = ui->_loadRadioGroup(el(R"(<radio_group>
        <radio id="A" label="First"/><radio id="b" label="Second"/><radio id="c" label="Third"/>
        <text color="0x00ff00"/></radio_group>)"));
    // The ids are lower-cased ("A" becomes "a") while the labels keep their capitals. Both lists
    // are reversed together, so an index still pairs an id with its label.
    EXPECT_EQ(g->_ids, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(g->_labels, (std::vector<std::string>{"Third", "Second", "First"}));
    ASSERT_EQ(g->getRadios().size(), 3u);
    ASSERT_NE(g->activeStyle, nullptr);
    EXPECT_EQ(uint32_t(g->activeStyle->color.value_or(0)) & 0xFFFFFF, 0x00FF00u);
    EXPECT_FALSE(g->fixedSize);
}

TEST_F(ButtonBuilders, RadioGroupSizesAndButtons) {
    // Percent widths are shares of the screen.
    Ref<LumUIRadioGroup> g = ui->_loadRadioGroup(el(R"(<radio_group width="50%" height="40">
        <radio id="a"/><radio id="b"/><button id="prev" x="3" y="4"/></radio_group>)"));
    EXPECT_TRUE(g->fixedSize);
    ASSERT_NE(g->_list, nullptr);
    EXPECT_EQ(g->_list->get_width(), 640);  // half of the 1280 wide screen
    EXPECT_EQ(g->_list->get_height(), 40);
}

TEST_F(ButtonBuilders, LabelStyles) {
    loadLayout(R"(<data><definition id="big" size="16" color="0x00ff00" align="right"/></data>)");
    // An unknown name is answered with null rather than an error, so callers have to check.
    EXPECT_EQ(ui->getLabelStyleFromDefinition("missing"), nullptr);
    Ref<lumen::ButtonLabelStyle> s = ui->getLabelStyleFromDefinition("big");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->align, "right");
    EXPECT_EQ(uint32_t(s->color.value_or(0)) & 0xFFFFFF, 0x00FF00u);
    ASSERT_NE(s->font, nullptr);
    // The one definition is split: alignment and colour sit in the style itself, the size in its
    // font.
    EXPECT_EQ(s->font->get_size(), 16);
}

TEST_F(ButtonBuilders, BuildersAnswerByName) {
    loadLayout(R"(<data><definition id="big" align="right"/></data>)");
    // Taken after loadLayout, which puts a new layout into ui; a handle taken earlier would still
    // refer to the one it replaced.
    const Dynamic self = Dynamic::instance(ui.get());
    const Dynamic missing[] = {Dynamic(std::string("missing"))};
    EXPECT_TRUE(runtime::Reflect::callMethod(self, "getLabelStyleFromDefinition", missing).isNull());
    const Dynamic big[] = {Dynamic(std::string("big"))};
    const Dynamic result = runtime::Reflect::callMethod(self, "getLabelStyleFromDefinition", big);
    auto* style = result.as<lumen::ButtonLabelStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->align, "right");

    // Elements go over as element handles.
    Ref<lumen::UXml> element = lumen::LumUI::borrowElement(el(R"(<button_toggle label="T"/>)"));
    // In order: the element, the flag that allows params, and the toggle flag that has_toggle
    // reflects below.
    const Dynamic args[] = {Dynamic::instance(element.get()), Dynamic(true), Dynamic(true)};
    const Dynamic button = runtime::Reflect::callMethod(self, "_loadButton", args);
    auto* made = button.as<LumUIButton>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->has_toggle);
    for (const char* name : {"_loadCheckBox", "_loadRadioGroup", "_loadInputText", "_loadNumericStepper",
                             "_loadDropDownMenu", "_loadTabMenu"}) {
        SCOPED_TRACE(name);
        Ref<lumen::UXml> e = lumen::LumUI::borrowElement(el("<e/>"));
        const Dynamic one[] = {Dynamic::instance(e.get())};
        // Only the element is passed, so the remaining arguments must have defaults here too, and
        // an element without attributes or children must still give a widget.
        EXPECT_NE(runtime::Reflect::callMethod(self, name, one).as<lumen::LumSprite>(), nullptr);
    }
}

}  // namespace
