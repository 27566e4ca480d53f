#include "lumen/addons/ui/LumUI.hpp"

#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string LumUI::font(const std::string& name, const std::optional<std::string>& style,
                        const std::optional<std::string>& extension) {
    std::optional<std::string_view> styleView, extensionView;
    if (style) styleView = *style;
    if (extension) extensionView = *extension;
    return U::font(name, styleView, extensionView);
}

int32_t LumUI::fontSize(const std::string&, int32_t size) { return size; }

IEventGetter* LumUI::getLeafUIState() {
    IEventGetter* leaf = nullptr;
    if (!LumG::game) return nullptr;  // no game, no state to hear anything
    if (!LumG::game) return nullptr;
    for (LumState* s = LumG::game->_state.get(); s; s = s->subState.get())
        if (auto* getter = dynamic_cast<IEventGetter*>(s)) leaf = getter;
    return leaf;
}

void LumUI::event(const std::string& name, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) {
    if (IEventGetter* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
}

namespace {

// The clickables the current focus switched off, to be switched on again when it ends. Ones
// that were off already are the owner's and stay off.
struct HeldOff {
    runtime::Ref<runtime::Object> keep;
    ILumUIClickable* clickable;
};
std::vector<HeldOff>& heldOff() {
    static std::vector<HeldOff> list;
    return list;
}

void collectClickables(LumBasic* b, const LumBasic* except, std::vector<HeldOff>& out) {
    if (!b || b == except) return;
    if (auto* c = dynamic_cast<ILumUIClickable*>(b)) out.push_back({runtime::Ref<runtime::Object>(b), c});
    if (auto* g = dynamic_cast<LumTypedGroupBase*>(b)) {
        for (size_t i = 0; i < g->slotCount(); ++i) collectClickables(g->slotAt(i), except, out);
    } else if (auto* sg = dynamic_cast<LumTypedSpriteGroup*>(b)) {
        if (sg->group) collectClickables(sg->group.get(), except, out);
    }
}

}  // namespace

void LumUI::forceFocus(bool focused, runtime::Object* widget) {
    IEventGetter* leaf = getLeafUIState();
    if (!leaf) return;
    for (HeldOff& h : heldOff()) h.clickable->set_skipButtonUpdate(false);
    heldOff().clear();
    if (!focused) return;
    std::vector<HeldOff> found;
    collectClickables(dynamic_cast<LumBasic*>(leaf), dynamic_cast<LumBasic*>(widget), found);
    for (HeldOff& h : found) {
        if (h.clickable->skipButtonUpdate) continue;
        h.clickable->set_skipButtonUpdate(true);
        heldOff().push_back(std::move(h));
    }
}

}  // namespace lumen

RT_REFLECT(lumen::LumUI, "lumen.addons.ui.LumUI", void) {
    using lumen::LumUI;
    using runtime::arg;
    using runtime::opt;
    b.staticMethod("font", &LumUI::font, arg("str"), opt("style"), opt("extension"))
        .staticMethod("fontSize", &LumUI::fontSize, arg("str"), arg("size"))
        .rawStaticMethod("event", [](runtime::Args a) {
            auto at = [&](size_t i) { return i < a.size() ? a[i] : runtime::Dynamic(); };
            LumUI::event(at(0).isNull() ? std::string() : at(0).toString(), at(1).object(), at(2), at(3));
            return runtime::Dynamic();
        })
        .rawStaticMethod("forceFocus", [](runtime::Args a) {
            LumUI::forceFocus(a.size() > 0 && a[0].toBool(), a.size() > 1 ? a[1].object() : nullptr);
            return runtime::Dynamic();
        });
}
