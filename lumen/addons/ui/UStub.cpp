/*
 * Gives a set of U's operations bodies that do nothing but throw. Each passes its own name to
 * notBuilt, which raises a runtime::Exception with that name in the message. No body reads its
 * arguments or changes any state first, so a caller that catches the exception finds its lists,
 * documents and objects as they were. The operations can thus be linked and called, and a call
 * shows by its message which one was reached.
 */
#include "lumen/addons/ui/U.hpp"

#include <pugixml.hpp>

#include "lumen/addons/ui/UXml.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/LumSprite.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
// Builds the message from the bare operation name: "fs" gives "U.fs() is not built yet". The
// noreturn mark is what lets the bodies below that promise a value go without a return statement;
// this function must therefore never come back normally.
[[noreturn]] void notBuilt(const char* name) { throw runtime::Exception(std::string("U.") + name + "() is not built yet"); }
}

// The name is written by hand in each body, so it has to be changed together with the function's
// own name or the message will point to the wrong operation.
runtime::Ref<UXml> U::xml(std::string_view id, std::string_view extension, bool getAccess, std::string_view dir) { notBuilt("xml"); }
runtime::Ref<UXml> U::getXML(std::string_view id, std::string_view folder) { notBuilt("getXML"); }
runtime::Dynamic U::json(std::string_view id, std::string_view extension, std::string_view dir) { notBuilt("json"); }
runtime::Ref<UXml> U::readXml(const std::string& path) { notBuilt("readXml"); }
runtime::Ref<UXml> U::readAccess(const std::string& path) { notBuilt("readAccess"); }
void U::writeXml(const pugi::xml_node& data, const std::string& path, bool wrapData, bool addHeader) { notBuilt("writeXml"); }
// Called by name without an element, this is not reached: the argument reader raises the
// null-object error first.
runtime::Ref<UXml> U::copyXml(const pugi::xml_node& data) { notBuilt("copyXml"); }
runtime::Ref<UXml> U::copyAccess(const pugi::xml_node& data) { notBuilt("copyAccess"); }
runtime::Dynamic U::field(const runtime::Dynamic& object, std::string_view field_name, const runtime::Dynamic& default_) { notBuilt("field"); }
std::vector<U::PointRef> U::getLocList(int32_t ax, int32_t ay, int32_t bx, int32_t by) { notBuilt("getLocList"); }
std::string U::slash() { notBuilt("slash"); }
std::string U::endline() { notBuilt("endline"); }
std::string U::fixSlash(std::string_view str) { notBuilt("fixSlash"); }
void U::clearArraySoft(runtime::Dynamic& list) { notBuilt("clearArraySoft"); }
// Called by name during a script run, the check for game objects walks the list before this
// throws, so a refusal takes precedence over this message.
void U::clearArray(runtime::Dynamic& list) { notBuilt("clearArray"); }
void U::destroyThing(const runtime::Dynamic& thing) { notBuilt("destroyThing"); }
// Both overloads of destroyThing give the same message, so the text alone does not tell which one
// was called.
void U::destroyThing(runtime::Object* thing) { notBuilt("destroyThing"); }
std::string U::getShortTextFromLumKeyText(std::string_view str) { notBuilt("getShortTextFromLumKeyText"); }
std::string U::getLumKeyTextFromShortText(std::string_view str) { notBuilt("getLumKeyTextFromShortText"); }
std::string U::font(std::string_view str, std::optional<std::string_view> style, std::optional<std::string_view> extension) { notBuilt("font"); }
runtime::Ref<LumSprite> U::fs(const runtime::Dynamic& graphic) { notBuilt("fs"); }
runtime::Ref<LumUISprite> U::fsx(const runtime::Dynamic& graphic) { notBuilt("fsx"); }
bool U::aabb_test(const LumObject& obj1, const LumObject& obj2) { notBuilt("aabb_test"); }
bool U::aabb_test_mult(const LumObject& obj1, const LumObject& obj2, double mult1, double mult2) { notBuilt("aabb_test_mult"); }
bool U::circle_test(double x1, double y1, double r1, double x2, double y2, double r2) { notBuilt("circle_test"); }
bool U::point_circle_test(double px, double py, double cx, double cy, double r) { notBuilt("point_circle_test"); }
U::PointRef U::obj_direction(const LumObject& a, const LumObject& b) { notBuilt("obj_direction"); }
std::string U::dirStr(int32_t x, int32_t y) { notBuilt("dirStr"); }
U::PointRef U::bitStringDimensions(std::string_view str) { notBuilt("bitStringDimensions"); }
std::vector<int32_t> U::splitBitString(std::string_view str) { notBuilt("splitBitString"); }
std::vector<int32_t> U::bmpToArrayIntLayer(int32_t color, const platform::BitmapData& bmp) { notBuilt("bmpToArrayIntLayer"); }
std::string U::bmpToCSVLayer(int32_t color, const platform::BitmapData& bmp) { notBuilt("bmpToCSVLayer"); }
std::vector<int32_t> U::intStr_to_arr(std::string_view string) { notBuilt("intStr_to_arr"); }
U::StrList U::intStr_to_arrStr(std::string_view string) { notBuilt("intStr_to_arrStr"); }
// The operation of this name in the by-name table does not come here; it sends each row through
// copy_shallow_arr, so the message seen there names that function.
std::optional<std::vector<std::vector<int32_t>>> U::copy_arr_arr_i( const std::optional<std::vector<std::vector<int32_t>>>& src) { notBuilt("copy_arr_arr_i"); }
runtime::Dynamic U::copy_shallow_arr(const runtime::Dynamic& src) { notBuilt("copy_shallow_arr"); }
std::optional<std::vector<int32_t>> U::copy_shallow_arr_i(const std::optional<std::vector<int32_t>>& src) { notBuilt("copy_shallow_arr_i"); }
std::optional<U::StrList> U::copy_shallow_arr_str(const std::optional<StrList>& src) { notBuilt("copy_shallow_arr_str"); }
std::string U::formatXml(const pugi::xml_node& data) { notBuilt("formatXml"); }
std::string U::strCase(std::string_view str, std::string_view code) { notBuilt("strCase"); }
runtime::Ref<UXml> U::unparentXML(const runtime::Ref<UXml>& node) { notBuilt("unparentXML"); }
void U::setButtonLabel(runtime::Object* btn, std::string_view text) { notBuilt("setButtonLabel"); }


}  // namespace lumen

// The body is empty, so this registration adds no fields or operations to the class.
RT_REFLECT(lumen::U, "lumen.addons.ui.U", void) {}
