// Fuzz target for the menu-character editor's check and writer: the input is a menu-character
// file's text. A record the editor would open (both animation keys, and its check passed) is
// written as the editor saves it and read back, which must give the same value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "RoundTrip.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "source/MenuCharacter.hpp"
#include "source/editors/MenuCharacterEditorState.hpp"

using editors::MenuCharacterEditorState;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<runtime::Dynamic> record = fuzzing::jsonInput(data, size);
    if (!record || !record->isRecord() || !record->rec().has("idle_anim") || !record->rec().has("confirm_anim"))
        return 0;
    if (!MenuCharacterEditorState::recordProblem(*record).empty()) return 0;
    const std::optional<std::string> text = fuzzing::writtenBy([&] { return MenuCharacter::characterFileText(*record); });
    if (!text) return 0;
    fuzzing::requireSame(*record, runtime::parseJson(*text, "menu character"), "menu character");
    return 0;
}
