#pragma once
// A frame's optional name, held as one pointer to text that copies share: every sprite's copy
// of its current frame takes the name of the frame it shows, so copying must not copy text.
// The text never changes once made; giving a frame another name makes new text.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/Object.hpp"

namespace lumen {

class LumFrameName {
public:
    LumFrameName() noexcept = default;
    LumFrameName(std::nullopt_t) noexcept {}
    LumFrameName(std::string text) : text_(runtime::make<Text>(std::move(text))) {}
    LumFrameName(const char* text) : LumFrameName(std::string(text)) {}
    LumFrameName(const std::optional<std::string>& text) {
        if (text) text_ = runtime::make<Text>(*text);
    }
    // The one text of these characters that every name made here shares, for names that many
    // objects carry alike (animation names): it goes with its last holder.
    static LumFrameName shared(std::string_view text);
    // This name as such a shared text.
    LumFrameName share() const { return text_ ? shared(text_->text) : LumFrameName(); }

    explicit operator bool() const noexcept { return bool(text_); }
    bool has_value() const noexcept { return bool(text_); }
    const std::string& operator*() const noexcept { return text_->text; }
    const std::string* operator->() const noexcept { return &text_->text; }
    std::string value_or(std::string fallback) const { return text_ ? text_->text : std::move(fallback); }
    void reset() noexcept { text_ = nullptr; }
    operator std::optional<std::string>() const {
        if (!text_) return std::nullopt;
        return text_->text;
    }

    friend bool operator==(const LumFrameName& a, const LumFrameName& b) noexcept {
        return a.text_ == b.text_ || (a.text_ && b.text_ && a.text_->text == b.text_->text);
    }
    friend bool operator==(const LumFrameName& a, const std::optional<std::string>& b) noexcept {
        return a.text_ ? b && a.text_->text == *b : !b;
    }
    // Against plain text (a literal, a string): a name of these characters.
    template <class S>
        requires std::is_convertible_v<const S&, std::string_view>
    friend bool operator==(const LumFrameName& a, const S& b) noexcept {
        return a.text_ && a.text_->text == std::string_view(b);
    }

private:
    struct Text : runtime::Object {
        explicit Text(std::string t) : text(std::move(t)) {}
        const std::string text;
    };
    struct SharedText;
    runtime::Ref<Text> text_;
};

}  // namespace lumen
