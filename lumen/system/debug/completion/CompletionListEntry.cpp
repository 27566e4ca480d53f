/*
 * Draws one candidate as a text label over a background image, with highlighting done by swapping
 * the image rather than redrawing. The first row built fills the two static images, and later rows
 * point at the same ones. The list reuses its rows, so setItem and set_selected are called again
 * and again on the same object as the list scrolls.
 */
#include "lumen/system/debug/completion/CompletionListEntry.hpp"

#include "lumen/system/debug/DebuggerUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<platform::BitmapData> CompletionListEntry::normalBitmapData;
runtime::Ref<platform::BitmapData> CompletionListEntry::highlightBitmapData;

CompletionListEntry::CompletionListEntry() {
    // Has to come before the background takes normalBitmapData, which is null until the first row
    // is built.
    initBitmapDatas();
    background = runtime::make<platform::DisplayBitmap>();
    // Added before the label, so the text is drawn on top of it.
    addChild(background.get());
    background->bitmapData = normalBitmapData;
    label = DebuggerUtil::createTextField();
    label->x = GUTTER;
    addChild(label.get());
}

CompletionListEntry::~CompletionListEntry() = default;

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData) normalBitmapData = runtime::make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = runtime::make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& item) {
    // Set first, so that the width test below measures the new text.
    label->set_text(item);
    // Once cut, the label keeps its fixed width for shorter texts too.
    if (label->get_width() > WIDTH) {
        label->set_width(WIDTH);
        label->set_autoSize(platform::TextFieldAutoSize::NONE);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    // The list clears the selection of its rows on each refresh, so rows that were not selected
    // skip the image swap.
    if (value != selected) {
        background->bitmapData = value ? highlightBitmapData : normalBitmapData;
        selected = value;
    }
    return value;
}

}  // namespace lumen

using lumen::CompletionListEntry;

RT_REFLECT(CompletionListEntry, "lumen.system.debug.completion.CompletionListEntry", lumen::DisplaySprite) {
    b.field("selected", &CompletionListEntry::selected)
        .property("selected", nullptr, &CompletionListEntry::set_selected)
        .field("background", &CompletionListEntry::background)
        .field("label", &CompletionListEntry::label)
        .method("initBitmapDatas", &CompletionListEntry::initBitmapDatas)
        .method("setItem", &CompletionListEntry::setItem, runtime::arg("item"))
        .method("set_selected", &CompletionListEntry::set_selected, runtime::arg("selected"))
        .staticField("normalBitmapData", &CompletionListEntry::normalBitmapData)
        .staticField("highlightBitmapData", &CompletionListEntry::highlightBitmapData);
}
