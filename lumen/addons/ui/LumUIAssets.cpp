/*
 * Supplies the UI's built-in images and layout texts as embedded resources, and shows their ids to
 * scripts. During static initialisation one function registers a closure per resource; an image
 * closure paints the picture and encodes it as PNG when it is called, and a layout closure copies
 * its XML text into bytes. The id table drives the image registration and is also handed out to
 * callers. The reflection block at the end keeps its own list of names, so a new id has to be
 * entered in both places to be registered and seen by scripts.
 */
#include "lumen/addons/ui/LumUIAssets.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumen/system/EmbeddedResources.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

// Starts as an empty dynamic value. Unlike the ids, it is reflected as a field and not as a getter
// without a setter.
runtime::Dynamic LumUIAssets::index_size;

namespace {

// An id added here must be one that LumUIImages or LumUIFormImages can paint, or be skipped in
// provideBuiltIns() as the tooltip arrow is; otherwise its closure throws when the image is asked
// for.
const char* const kImageIds[] = {
    LumUIAssets::IMG_BUTTON,        LumUIAssets::IMG_BUTTON_ARROW_DOWN, LumUIAssets::IMG_BUTTON_ARROW_LEFT,
    LumUIAssets::IMG_BUTTON_ARROW_RIGHT, LumUIAssets::IMG_BUTTON_ARROW_UP, LumUIAssets::IMG_BUTTON_THIN,
    LumUIAssets::IMG_BUTTON_TOGGLE, LumUIAssets::IMG_CHECK_MARK,        LumUIAssets::IMG_CHECK_BOX,
    LumUIAssets::IMG_CHROME,        LumUIAssets::IMG_CHROME_LIGHT,      LumUIAssets::IMG_CHROME_FLAT,
    LumUIAssets::IMG_CHROME_INSET,  LumUIAssets::IMG_RADIO,             LumUIAssets::IMG_RADIO_DOT,
    LumUIAssets::IMG_TAB,           LumUIAssets::IMG_TAB_BACK,          LumUIAssets::IMG_BOX,
    LumUIAssets::IMG_DROPDOWN,      LumUIAssets::IMG_PLUS,              LumUIAssets::IMG_MINUS,
    LumUIAssets::IMG_HILIGHT,       LumUIAssets::IMG_INVIS,             LumUIAssets::IMG_SWATCH,
    LumUIAssets::IMG_TOOLTIP_ARROW, LumUIAssets::IMG_FINGER_SMALL,      LumUIAssets::IMG_FINGER_BIG,
};

// The pop-up: a dimmed screen, a centred panel with a title and a body, and up to three buttons
// whose number the modes choose.
constexpr const char* kPopupXml = R"(<?xml version="1.0" encoding="utf-8" ?>
<data>
	<sprite id="black" x="0" y="0" width="100%" height="100%" color="0x88000000"/>
	<chrome id="back" width="400" height="100" center_x="true" center_y="true"/>
	<text id="title" text="$POPUP_TITLE_DEFAULT" width="back.width" align="center">
		<anchor x="back.left" x-flush="left" y="back.top+5" y-flush="top"/>
	</text>
	<text id="body" text="$POPUP_BODY_DEFAULT" width="back.width-10" align="left">
		<anchor x="back.left+5" x-flush="left" y="title.bottom+5" y-flush="top"/>
	</text>
	<button id="btn0" label="$POPUP_YES">
		<param type="int" value="0"/>
		<anchor y="back.bottom-5" y-flush="bottom"/>
	</button>
	<button id="btn1" label="$POPUP_NO">
		<param type="int" value="1"/>
		<anchor y="btn0.top" y-flush="top"/>
	</button>
	<button id="btn2" label="$POPUP_CANCEL">
		<param type="int" value="2"/>
		<anchor y="btn0.top" y-flush="top"/>
	</button>
	<mode id="1btn" is_default="true">
		<show id="btn0"/>
		<hide id="btn1,btn2"/>
		<change id="btn0" label="$POPUP_OK" width="back.width*0.25"/>
		<position id="btn0" center_on_x="back"/>
	</mode>
	<mode id="2btn">
		<show id="btn0,btn1"/>
		<hide id="btn2"/>
		<align axis="horizontal" spacing="10" resize="true">
			<bounds left="back.left" right="back.right-10"/>
			<objects value="btn0,btn1"/>
		</align>
		<change id="btn0" label="$POPUP_OK"/>
		<change id="btn1" label="$POPUP_CANCEL"/>
	</mode>
	<mode id="3btn">
		<show id="btn0,btn1,btn2"/>
		<align axis="horizontal" spacing="5" resize="true">
			<bounds left="back.left+5" right="back.right-5"/>
			<objects value="btn0,btn1,btn2"/>
		</align>
		<change id="btn0" label="$POPUP_YES"/>
		<change id="btn1" label="$POPUP_NO"/>
		<change id="btn2" label="$POPUP_CANCEL"/>
	</mode>
</data>
)";

// A sample: three text styles and a tab menu whose tabs hold a radio group, two check boxes and
// nothing.
constexpr const char* kDefaultsXml = R"(<?xml version="1.0" encoding="utf-8" ?>
<data>
	<definition id="sans10" font="vera" size="10" style="bold" color="0xffffff" outline="0x000000" align="left"/>
	<definition id="sans12" font="vera" size="12" style="bold" color="0xffffff" outline="0x000000" align="left"/>
	<definition id="sans16" font="vera" size="16" style="bold" color="0xffffff" outline="0x000000" align="left"/>
	<tab_menu id="tab_menu" x="500" y="212" width="200" height="200">
		<tab id="tab_1" label="$MENU_TAB_1"/>
		<tab id="tab_2" label="$MENU_TAB_2"/>
		<tab id="tab_3" label="$MENU_TAB_3"/>
		<tab id="tab_4" label="$MENU_TAB_4"/>
		<group id="tab_1">
			<radio_group id="radio_group" x="10" y="10">
				<radio id="radio_1" label="$MENU_RADIO_1"/>
				<radio id="radio_2" label="$MENU_RADIO_2"/>
				<radio id="radio_3" label="$MENU_RADIO_3"/>
				<radio id="radio_4" label="$MENU_RADIO_4"/>
			</radio_group>
		</group>
		<group id="tab_2">
			<checkbox id="check_1" x="10" y="10" label="$MENU_CHECK_1"/>
			<checkbox id="check_2" x="10" y="30" label="$MENU_CHECK_2"/>
		</group>
		<group id="tab_3"/>
		<group id="tab_4"/>
	</tab_menu>
</data>
)";

// A progress box: the pop-up's frame with a bar under the body, and modes for a cancellable,
// an uncancellable and a finished task.
constexpr const char* kLoadingScreenXml = R"(<?xml version="1.0" encoding="utf-8" ?>
<data>
	<sprite id="black" x="0" y="0" width="100%" height="100%" color="0x88000000"/>
	<chrome id="back" width="400" height="100" center_x="true" center_y="true"/>
	<text id="title" text="$LOADING_TITLE" width="back.width" align="center">
		<anchor x="back.left" x-flush="left" y="back.top+5" y-flush="top"/>
	</text>
	<text id="body" text="$LOADING_BODY" width="back.width-10" align="center">
		<anchor x="back.left+5" x-flush="left" y="title.bottom+5" y-flush="top"/>
	</text>
	<chrome id="bar_back" src="RAW:lumen/lumen-ui/img/chrome_inset">
		<exact_size width="back.width*0.75" height="24"/>
		<anchor x="back.center" x-flush="center" y="body.bottom+5" y-flush="top"/>
	</chrome>
	<chrome id="bar" src="RAW:lumen/lumen-ui/img/chrome_light">
		<exact_size width="back.width*0.75" height="24"/>
		<anchor x="bar_back.left" x-flush="left" y="bar_back.top" y-flush="top"/>
	</chrome>
	<button id="cancel" label="$POPUP_CANCEL" width="back.width*0.25">
		<param type="string" value="cancel"/>
		<anchor x="back.center" x-flush="center" y="back.bottom-5" y-flush="bottom"/>
	</button>
	<button id="ok" label="$POPUP_OK" width="back.width*0.25">
		<param type="string" value="affirm"/>
		<anchor x="back.center" x-flush="center" y="back.bottom-5" y-flush="bottom"/>
	</button>
	<mode id="cancel" is_default="true">
		<show id="cancel"/>
		<hide id="ok"/>
	</mode>
	<mode id="no_cancel">
		<hide id="cancel,ok"/>
	</mode>
	<mode id="finished">
		<show id="ok"/>
		<hide id="cancel"/>
	</mode>
</data>
)";

// The length stops before the terminating zero, so the XML parser gets the text alone. Each call
// makes a fresh copy.
std::vector<uint8_t> bytesOf(const char* text) { return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)); }

// The painted images and the layout texts, stored with the program under their asset ids.
bool provideBuiltIns() {
    // Registering does no painting. A painting or encoding error therefore shows up when a closure
    // runs, not while the loop does.
    for (const char* id : kImageIds) {
        // The string_view makes this a comparison of characters; two const char* would be compared
        // by address. The id stays in the table, so imageIds() still lists it.
        if (std::string_view(id) == LumUIAssets::IMG_TOOLTIP_ARROW) continue;  // the tooltip provides its own
        // The closure outlives this loop, so it owns a copy of the id as a string.
        EmbeddedResources::provide(id, [name = std::string(id)] {
            // The two painters share the ids between them, and a null picture from the first means
            // the second is to be tried. Only when both return null is the id an error.
            runtime::Ref<platform::BitmapData> image = LumUIImages::paint(name);
            if (!image) image = LumUIFormImages::paint(name);
            if (!image) throw runtime::Exception("Built-in image not painted: " + name);
            std::string error;
            std::vector<uint8_t> png = image->encodePng(&error);
            // An empty result is the sign of a failed encoding, and the reason is then in error.
            // Throwing here keeps an empty file from being served as an image.
            if (png.empty()) throw runtime::Exception("Built-in image not encoded: " + error);
            return png;
        });
    }
    // Layout ids are registered with .xml added, whereas image ids are used as they stand. The
    // closures capture nothing because the texts have static storage. In this sample a tab and the
    // group with its content carry the same id, such as tab_1, so renaming one means renaming the
    // other.
    EmbeddedResources::provide(std::string(LumUIAssets::XML_DEFAULTS_ID) + ".xml", [] { return bytesOf(kDefaultsXml); });
    // The modes of this layout each set the labels of the buttons they show, because a label
    // changed by one mode stays until another change. With the panel 400 wide, 1btn makes btn0 100
    // wide, and 2btn then spreads two buttons over 390 with a gap of 10, which makes each 190.
    EmbeddedResources::provide(std::string(LumUIAssets::XML_DEFAULT_POPUP_ID) + ".xml", [] { return bytesOf(kPopupXml); });
    // Here bar and bar_back have the same exact size, 300 by 24 for a panel 400 wide, and bar is
    // anchored to the left top of bar_back, so at full width it covers it. The buttons carry the
    // strings cancel and affirm as parameters, where the pop-up's carry the integers 0 to 2.
    EmbeddedResources::provide(std::string(LumUIAssets::XML_DEFAULT_LOADING_SCREEN_ID) + ".xml",
                               [] { return bytesOf(kLoadingScreenXml); });
    // The result says nothing about success; it exists so that the call can initialise a constant.
    return true;
}

// Initialising this constant is what runs the registration, with no call from elsewhere. The order
// of such initialisation between source files is not fixed by the language, so provideBuiltIns()
// should do no more than register and leave the real work to the closures. The attribute silences
// the warning about a constant that is not read.
[[maybe_unused]] const bool kProvided = provideBuiltIns();

}  // namespace

// The array has no end marker, so a caller that walks it needs the count; passing null for count
// is allowed. The array is static and must not be freed. It holds 27 ids, one more than the images
// registered above, because of the tooltip arrow.
const char* const* LumUIAssets::imageIds(int32_t* count) {
    if (count) *count = int32_t(std::size(kImageIds));
    return kImageIds;
}

}  // namespace lumen

RT_REFLECT(lumen::LumUIAssets, "lumen.addons.ui.LumUIAssets", void) {
    using A = lumen::LumUIAssets;
    // Read-only texts, in declaration order.
    const std::pair<const char*, const char*> texts[] = {
        {"IMG_BUTTON", A::IMG_BUTTON},
        {"IMG_BUTTON_ARROW_DOWN", A::IMG_BUTTON_ARROW_DOWN},
        {"IMG_BUTTON_ARROW_LEFT", A::IMG_BUTTON_ARROW_LEFT},
        {"IMG_BUTTON_ARROW_RIGHT", A::IMG_BUTTON_ARROW_RIGHT},
        {"IMG_BUTTON_ARROW_UP", A::IMG_BUTTON_ARROW_UP},
        {"IMG_BUTTON_THIN", A::IMG_BUTTON_THIN},
        {"IMG_BUTTON_TOGGLE", A::IMG_BUTTON_TOGGLE},
        {nullptr, nullptr},  // IMG_BUTTON_SIZE
        {"IMG_CHECK_MARK", A::IMG_CHECK_MARK},
        {"IMG_CHECK_BOX", A::IMG_CHECK_BOX},
        {"IMG_CHROME", A::IMG_CHROME},
        {"IMG_CHROME_LIGHT", A::IMG_CHROME_LIGHT},
        {"IMG_CHROME_FLAT", A::IMG_CHROME_FLAT},
        {"IMG_CHROME_INSET", A::IMG_CHROME_INSET},
        {"IMG_RADIO", A::IMG_RADIO},
        {"IMG_RADIO_DOT", A::IMG_RADIO_DOT},
        {"IMG_TAB", A::IMG_TAB},
        {"IMG_TAB_BACK", A::IMG_TAB_BACK},
        {"IMG_BOX", A::IMG_BOX},
        {"IMG_DROPDOWN", A::IMG_DROPDOWN},
        {"IMG_PLUS", A::IMG_PLUS},
        {"IMG_MINUS", A::IMG_MINUS},
        {"IMG_HILIGHT", A::IMG_HILIGHT},
        {"IMG_INVIS", A::IMG_INVIS},
        {"IMG_SWATCH", A::IMG_SWATCH},
        {"IMG_TOOLTIP_ARROW", A::IMG_TOOLTIP_ARROW},
        {"IMG_FINGER_SMALL", A::IMG_FINGER_SMALL},
        {"IMG_FINGER_BIG", A::IMG_FINGER_BIG},
        {"SLICE9_BUTTON", A::SLICE9_BUTTON},
        {"SLICE9_BUTTON_THIN", A::SLICE9_BUTTON_THIN},
        {"SLICE9_BUTTON_TOGGLE", A::SLICE9_BUTTON_TOGGLE},
        {"SLICE9_TAB", A::SLICE9_TAB},
        {"XML_DEFAULTS_ID", A::XML_DEFAULTS_ID},
        {"XML_DEFAULT_POPUP_ID", A::XML_DEFAULT_POPUP_ID},
        {"XML_DEFAULT_LOADING_SCREEN_ID", A::XML_DEFAULT_LOADING_SCREEN_ID},
    };
    for (const auto& [name, value] : texts) {
        // IMG_BUTTON_SIZE is not a text and cannot sit in this table, so a null name holds its
        // place. This keeps the properties in declaration order, and the continue keeps the null
        // value from reaching the std::string below.
        if (!name) {
            b.staticProperty("IMG_BUTTON_SIZE", [] { return A::IMG_BUTTON_SIZE; }, nullptr);
            continue;
        }
        // The getter outlives the local table, so it holds its own copy of the text and not a
        // reference to the pair. The null in the setter's place makes the property read-only.
        b.staticProperty(name, [v = std::string(value)] { return v; }, nullptr);
    }
    // Bound by address, so scripts and C++ code work on the same variable.
    b.staticField("index_size", &A::index_size);
}
