#include "lumen/addons/ui/LumUI.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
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
    if (!LumG::game) return nullptr;
    for (LumState* s = LumG::game->_state.get(); s; s = s->subState.get())
        if (auto* getter = dynamic_cast<IEventGetter*>(s)) leaf = getter;
    return leaf;
}

void LumUI::event(const std::string& name, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) {
    if (IEventGetter* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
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
        });
}
