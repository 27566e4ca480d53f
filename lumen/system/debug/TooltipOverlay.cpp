/*
 * Shows a small text box beside the pointer while it hovers over an owner object. The overlay
 * listens to its owner's mouse events, places itself at the pointer, then rises above its siblings
 * and moves back inside the stage. Its box is sized from maxSize or, where that is 0, from the
 * measured text. Tooltip is the static registry that creates overlays, puts them into a shared
 * container and destroys them by owner.
 */
#include "lumen/system/debug/TooltipOverlay.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/system/debug/DebuggerUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using platform::DisplayBitmap;
using runtime::make;

// The colour and the text opacity are read when an overlay is built, so a change affects later
// overlays only. The margins are read at each hover and take effect at once.
uint32_t TooltipOverlay::BG_COLOR = 0xFF3A3A3A;
double TooltipOverlay::TEXT_ALPHA = 0.8;
int32_t TooltipOverlay::MARGIN_X = 10;
double TooltipOverlay::MARGIN_Y = 10.0;

runtime::Ref<platform::DisplaySprite> Tooltip::_container;
std::vector<runtime::Ref<TooltipOverlay>> Tooltip::_tooltips;

TooltipOverlay::TooltipOverlay(platform::DisplaySprite* owner_, const std::string& text, double width, double height) {
    owner = owner_;
    maxSize = make<LumPoint>(width, height);
    // Scaled only in width and placed at the bottom of the box, this forms a shadow line two
    // pixels high.
    _shadow = make<DisplayBitmap>(make<BitmapData>(1, 2, true, 0xFF000000));
    _background = make<DisplayBitmap>(make<BitmapData>(1, 1, true, BG_COLOR));
    textField = DebuggerUtil::createTextField(2, 1);
    // Replaces the opacity that createTextField took from its default colour.
    textField->set_alpha(TEXT_ALPHA);
    textField->set_text(text);
    textField->set_wordWrap(true);
    addChild(_shadow.get());
    addChild(_background.get());
    addChild(textField.get());
    updateSize();
    setVisible(false);
    if (owner) {
        // The listeners capture a bare this, so they must be gone before the overlay is. Both
        // destroy and the destructor see to that.
        overListener_ = owner->addEventListener("mouseOver", [this](platform::Event& e) { handleMouseEvents(e); });
        outListener_ = owner->addEventListener("mouseOut", [this](platform::Event& e) { handleMouseEvents(e); });
    }
}

TooltipOverlay::~TooltipOverlay() { stopListening(); }

void TooltipOverlay::stopListening() {
    if (owner) {
        if (overListener_) owner->removeEventListener(overListener_);
        if (outListener_) owner->removeEventListener(outListener_);
    }
    // Zeroed ids make a second call harmless, as when the destructor follows destroy.
    overListener_ = outListener_ = 0;
}

void TooltipOverlay::updateSize() {
    if (!maxSize || !textField) return;
    // A positive maxSize is taken as the size itself, not as a limit. The fraction is dropped
    // before the 8 pixels of padding are added: a text 52.7 wide gives 60, and a maxSize of 100
    // gives 108.
    _width = int32_t(std::trunc(maxSize->x > 0 ? maxSize->x : textField->get_textWidth())) + 8;
    _height = int32_t(std::trunc(maxSize->y > 0 ? maxSize->y : textField->get_textHeight())) + 8;
    _background->scaleX = _width;
    _background->scaleY = _height;
    _shadow->scaleX = _width;
    _shadow->y = _height;
    textField->set_width(_width);
}

void TooltipOverlay::resize(double width, double height) {
    if (!maxSize) return;
    // Signs and fractions are dropped, so -40.7 becomes 40. Passing 0 returns that dimension to
    // following the text.
    maxSize->set(debuggerPixelSize(width), debuggerPixelSize(height));
    updateSize();
}

void TooltipOverlay::setText(const std::string& text) {
    if (!textField) return;
    textField->set_text(text);
    updateSize();
    // A longer text may have pushed the box past the stage edge.
    ensureOnScreen();
}

void TooltipOverlay::setVisible(bool value) {
    visible = value;
    if (visible) {
        putOnTop();
        ensureOnScreen();
    }
}

void TooltipOverlay::toggleVisible() { setVisible(!visible); }

// An overlay outside any container has no siblings to rise above.
void TooltipOverlay::putOnTop() {
    if (DisplaySprite* p = parent()) p->addChild(this);
}

void TooltipOverlay::reposition(double nx, double ny) {
    x = nx;
    y = ny;
    ensureOnScreen();
}

void TooltipOverlay::ensureOnScreen() {
    // The left and top limits come first and the right and bottom ones last, so the latter win for
    // a box larger than the stage. On a stage 800 wide, a box 100 wide at x = 750 moves to 700.
    // The comparison treats x and y as stage coordinates.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    const platform::Stage* stage = LumG::get_stage();
    if (!stage) return;
    const double w = get_width(), h = get_height();
    const int32_t sw = stage->stageWidth(), sh = stage->stageHeight();
    if (x + w >= sw) x += sw - (x + w);
    if (y + h >= sh) y += sh - (y + h);
}

void TooltipOverlay::handleMouseEvents(platform::Event& event) {
    // destroy clears maxSize, which makes a late event do nothing.
    if (!maxSize) return;
    const auto* mouse = event.as<platform::MouseEvent>();
    // A further mouseOver while the box is shown leaves it where it is.
    if (event.type == "mouseOver" && !visible) {
        // An event that is not a mouse event counts as position 0, leaving just the margins.
        x = (mouse ? mouse->stageX : 0) + MARGIN_X;
        y = (mouse ? mouse->stageY : 0) + MARGIN_Y;
        setVisible(true);
    } else if (event.type == "mouseOut") {
        setVisible(false);
    }
}

void TooltipOverlay::destroy() {
    for (runtime::Ref<DisplayBitmap>* piece : {&_shadow, &_background}) {
        // Only pieces that are still children of this overlay are removed from it.
        if (*piece && (*piece)->parent() == this) removeChild(piece->get());
        *piece = nullptr;
    }
    if (textField && textField->parent() == this) removeChild(textField.get());
    textField = nullptr;
    maxSize = nullptr;
    // Must run before owner is cleared, because the listeners are removed through it.
    stopListening();
    owner = nullptr;
}

void Tooltip::init(platform::DisplaySprite* container) { _container = container; }

TooltipOverlay* Tooltip::add(platform::DisplaySprite* element, const std::string& text) {
    // Sizes of 0 make the box fit its text.
    runtime::Ref<TooltipOverlay> overlay = make<TooltipOverlay>(element, text, 0, 0);
    if (_container) _container->addChild(overlay.get());
    // This reference keeps the returned pointer valid, even when there is no container.
    _tooltips.push_back(overlay);
    return overlay.get();
}

bool Tooltip::remove(platform::DisplaySprite* element) {
    const size_t n = _tooltips.size();
    for (size_t i = 0; i < n && i < _tooltips.size(); ++i) {
        // A reference of its own keeps the overlay alive between the erase and destroy. Only the
        // first match goes, so an element added twice needs two calls.
        runtime::Ref<TooltipOverlay> t = _tooltips[i];
        if (!t || t->owner.get() != element) continue;
        _tooltips.erase(_tooltips.begin() + ptrdiff_t(i));
        t->destroy();
        return true;
    }
    return false;
}

}  // namespace lumen

using lumen::Tooltip;
using lumen::TooltipOverlay;
using runtime::arg;

// The argument defaults repeat those of the constructor's declaration and have to change with
// them.
RT_REFLECT(TooltipOverlay, "lumen.system.debug.TooltipOverlay", platform::DisplaySprite) {
    b.constructor<platform::DisplaySprite*, std::string, double, double>(runtime::opt("Owner"), arg("Text", std::string()),
                                                                          arg("Width", 0.0), arg("Height", 0.0))
        .staticField("BG_COLOR", &TooltipOverlay::BG_COLOR)
        .staticField("TEXT_ALPHA", &TooltipOverlay::TEXT_ALPHA)
        .staticField("MARGIN_X", &TooltipOverlay::MARGIN_X)
        .staticField("MARGIN_Y", &TooltipOverlay::MARGIN_Y)
        .field("_width", &TooltipOverlay::_width)
        .field("_height", &TooltipOverlay::_height)
        .field("_background", &TooltipOverlay::_background)
        .field("_shadow", &TooltipOverlay::_shadow)
        .field("textField", &TooltipOverlay::textField)
        .field("owner", &TooltipOverlay::owner)
        .field("maxSize", &TooltipOverlay::maxSize)
        .method("setText", &TooltipOverlay::setText, arg("Text"))
        .method("setVisible", &TooltipOverlay::setVisible, arg("Value"))
        .method("toggleVisible", &TooltipOverlay::toggleVisible)
        .method("putOnTop", &TooltipOverlay::putOnTop)
        .method("reposition", &TooltipOverlay::reposition, arg("X"), arg("Y"))
        .method("resize", &TooltipOverlay::resize, arg("Width"), arg("Height"))
        .method("updateSize", &TooltipOverlay::updateSize)
        .method("ensureOnScreen", &TooltipOverlay::ensureOnScreen)
        .method("update", &TooltipOverlay::update)
        .method("destroy", &TooltipOverlay::destroy);
}

RT_REFLECT(Tooltip, "lumen.system.debug.Tooltip", void) {
    b.staticMethod("init", &Tooltip::init, arg("Container"))
        .staticMethod("add", &Tooltip::add, arg("Element"), arg("Text"))
        .staticMethod("remove", &Tooltip::remove, arg("Element"));
}
