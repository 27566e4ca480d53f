#pragma once
// Host-function bodies kept in files of their own, by family; the host registers them with
// its own.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.hpp"

class PlayState;
namespace lumen {
class LumRuntimeShader;
}
class TambleLua;

namespace tamblelua {

using Body = runtime::Dynamic (*)(runtime::Args);
using BodyTable = std::unordered_map<std::string_view, Body>;

// Adds every family's bodies to the table.
void addFamilyBodies(BodyTable& into);

// Each family's own table.
const BodyTable& fileBodies();
const BodyTable& gameplayBodies();
const BodyTable& inputBodies();
const BodyTable& soundBodies();
const BodyTable& scriptBodies();
const BodyTable& spriteBodies();
const BodyTable& textBodies();
const BodyTable& tweenBodies();

// The host that serves host-function calls (the one created last), or none.
TambleLua* servingHost();
// The host whose Lua code is running now (the script that made the current call), or none.
TambleLua* callingHost();
// The running play screen's script maps (variables, tags, saves, sounds, shader texts).
// Without a play screen a read sees an empty map and there is nothing to change: the host
// functions then answer their failure values.
using ScreenMap = runtime::Dynamic PlayState::*;
const runtime::Dynamic& screenMap(ScreenMap map);
runtime::Dynamic* screenMapToChange(ScreenMap map);
// The entry under the key of a string map, or null.
runtime::Dynamic mapEntry(const runtime::Dynamic& map, const std::string& key);
// What a host function reaches by a tag or a name: an object whose destroy let go of its parts
// (see runtime::markEnded) is refused, "<function>: the <Class> was destroyed", as calls by name
// refuse it, but to a function that lets go of it or asks whether it is there (remove…, …Exists).
// Outside a host function it passes.
const runtime::Dynamic& reached(const runtime::Dynamic& found);
// The entry under the tag in one of the play screen's tag maps, reached as above; null when none.
runtime::Dynamic byTag(ScreenMap map, const std::string& tag);

// A script message through the serving host (shown only in its debug mode).
void trace(const std::string& text, uint32_t color = 0xFFFFFFFF, bool deprecated = false);

// Whether a regular file is at the path (an empty path has none).
bool fileAt(const std::string& path);

// Argument i as text (nil gives ""), and as it came.
std::string argText(runtime::Args a, size_t i);
runtime::Dynamic arg(runtime::Args a, size_t i);

// The pieces between the separators, empty ones kept; the text without white space
// (blank, tab, line feed, vertical tab, form feed, carriage return) at either end.
std::vector<std::string> splitText(const std::string& text, char sep);
std::string trimText(const std::string& text);

// Builds the program at once when a GL context exists, so a text the driver refuses is told
// (trace and red script line, with the driver's log) and the caller can leave it off the
// sprite. Without a context the program is built at the first draw and this answers true.
bool compilesOrTells(lumen::LumRuntimeShader& shader, const std::string& name, const char* caller);
// The shader of the texts, built as `compilesOrTells` does; null, told the same way, when a
// text is refused (too long) or does not compile.
runtime::Ref<lumen::LumRuntimeShader> makeShaderOrTell(const std::optional<std::string>& fragment,
                                                      const std::optional<std::string>& vertex,
                                                      const std::string& name, const char* caller);

// A script's colour text as ARGB: "0x" carries its own alpha, anything else is opaque; the
// hexadecimal digits are read up to the first other character, none gives 0, and a value
// past 32 bits gives 0xFFFFFFFF.
int32_t colorFromText(const std::string& text);

constexpr uint32_t kRed = 0xFFFF0000;

}  // namespace tamblelua
