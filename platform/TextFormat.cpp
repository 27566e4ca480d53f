/*
 * Overlays, copies and compares formats attribute by attribute. An unset attribute changes nothing
 * in a merge, which is why clone can merge its source into an empty format. A new attribute must
 * be added to both merge and sameAs: otherwise copies lose it, or TextField stores one entry for
 * formats that differ in it.
 */
#include "platform/TextFormat.hpp"

namespace platform {

namespace {
template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}
}  // namespace

void TextFormat::merge(const TextFormat& o) {
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(url, o.url);
    take(target, o.target);
    take(align, o.align);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(leading, o.leading);
    take(letterSpacing, o.letterSpacing);
}

// Two unset attributes are equal; an unset one differs from any set value.
bool TextFormat::sameAs(const TextFormat& o) const {
    return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
           underline == o.underline && url == o.url && target == o.target && align == o.align &&
           leftMargin == o.leftMargin && rightMargin == o.rightMargin && indent == o.indent &&
           leading == o.leading && letterSpacing == o.letterSpacing;
}

runtime::Ref<TextFormat> TextFormat::clone() const {
    runtime::Ref<TextFormat> c = runtime::make<TextFormat>();
    c->merge(*this);
    return c;
}

}  // namespace platform

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(platform::TextFormat, "openfl.text.TextFormat", void) { b.constructor<>(); }
