#include "lumen/graphics/frames/LumFrameName.hpp"

#include <unordered_map>

namespace lumen {

namespace {

// Keys view the texts' own characters, which never change while the text lives.
using SharedTexts = std::unordered_map<std::string_view, runtime::Object*>;

SharedTexts& sharedTexts() {
    static auto* texts = new SharedTexts();  // never destroyed: texts may go after static teardown
    return *texts;
}

}  // namespace

struct LumFrameName::SharedText : LumFrameName::Text {
    explicit SharedText(std::string_view t) : Text(std::string(t)) {}
    ~SharedText() override { sharedTexts().erase(text); }
};

LumFrameName LumFrameName::shared(std::string_view text) {
    LumFrameName name;
    SharedTexts& texts = sharedTexts();
    if (auto it = texts.find(text); it != texts.end()) {
        name.text_ = runtime::Ref<Text>(static_cast<Text*>(it->second));
        return name;
    }
    auto made = runtime::make<SharedText>(text);
    texts.emplace(std::string_view(made->text), made.get());
    name.text_ = std::move(made);
    return name;
}

}  // namespace lumen
