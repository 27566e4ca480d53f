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
[[noreturn]] void notBuilt(const char* name) { throw runtime::Exception(std::string("U.") + name + "() is not built yet"); }
}

std::string U::xml_str(const pugi::xml_node& data, std::string_view att, bool lower_case, std::optional<std::string> default_str) { notBuilt("xml_str"); }
std::string U::xml_name(const pugi::xml_node& data) { notBuilt("xml_name"); }
bool U::xml_bool(const pugi::xml_node& data, std::string_view att, bool default_) { notBuilt("xml_bool"); }
int32_t U::xml_i(const pugi::xml_node& data, std::string_view att, int32_t default_) { notBuilt("xml_i"); }
double U::xml_f(const pugi::xml_node& data, std::string_view att, double default_) { notBuilt("xml_f"); }
U::PointRef U::xml_pt(const pugi::xml_node& data, std::string_view att, PointRef default_) { notBuilt("xml_pt"); }
std::optional<LumColor> U::xml_color(const pugi::xml_node& data, std::string_view att, bool cast32Bit, std::optional<LumColor> default_) { notBuilt("xml_color"); }
std::optional<U::StrList> U::xml_strArray(const pugi::xml_node& data, std::string_view att, bool lower_case, std::optional<StrList> default_) { notBuilt("xml_strArray"); }
std::optional<std::vector<int32_t>> U::xml_iArray(const pugi::xml_node& data, std::string_view att) { notBuilt("xml_iArray"); }
std::optional<std::vector<double>> U::xml_fArray(const pugi::xml_node& data, std::string_view att) { notBuilt("xml_fArray"); }
std::optional<std::vector<LumColor>> U::xml_colorArray(const pugi::xml_node& data, std::string_view att, bool cast32Bit) { notBuilt("xml_colorArray"); }
bool U::boolify(std::string_view str) { notBuilt("boolify"); }
U::PointRef U::pointify(std::optional<std::string_view> str) { notBuilt("pointify"); }
double U::perc_to_float(std::string_view str) { notBuilt("perc_to_float"); }
bool U::isStrNum(std::optional<std::string_view> str) { notBuilt("isStrNum"); }
bool U::isStrInt(std::optional<std::string_view> str) { notBuilt("isStrInt"); }
bool U::isStrFloat(std::optional<std::string_view> str) { notBuilt("isStrFloat"); }
bool U::compareStringVars(std::optional<std::string_view> s1, std::optional<std::string_view> s2, std::string_view type, std::optional<std::string_view> op) { notBuilt("compareStringVars"); }
bool U::test_int(int32_t a, std::string_view op, int32_t b) { notBuilt("test_int"); }
bool U::test_float(double a, std::string_view op, int32_t b) { notBuilt("test_float"); }
int32_t U::parseHex(std::string_view str, bool cast32Bit, bool safe, int32_t default_color) { notBuilt("parseHex"); }
int32_t U::hexChar2dec(std::string_view hex_char) { notBuilt("hexChar2dec"); }
int32_t U::hex2dec(std::string_view hex_str) { notBuilt("hex2dec"); }
std::vector<int32_t> U::hex2rgb(int32_t hex) { notBuilt("hex2rgb"); }
int32_t U::rgb2hex(int32_t red, int32_t green, int32_t blue) { notBuilt("rgb2hex"); }
int32_t U::interpolate(int32_t color1, int32_t color2, double amount) { notBuilt("interpolate"); }
std::string U::padDigits(int32_t number, int32_t digits, std::string_view pad) { notBuilt("padDigits"); }
void U::center(LumObject& obj1, LumObject& obj2, bool center_x, bool center_y) { notBuilt("center"); }
LumPoint* U::conformToBounds(LumPoint* pt, const runtime::Dynamic& bounds) { notBuilt("conformToBounds"); }
U::PointRef U::applyResize(double ratio, int32_t direction, double w, double h, PointRef pt) { notBuilt("applyResize"); }
runtime::Ref<UXml> U::xml(std::string_view id, std::string_view extension, bool getAccess, std::string_view dir) { notBuilt("xml"); }
runtime::Ref<UXml> U::getXML(std::string_view id, std::string_view folder) { notBuilt("getXML"); }
runtime::Dynamic U::json(std::string_view id, std::string_view extension, std::string_view dir) { notBuilt("json"); }
runtime::Ref<UXml> U::readXml(const std::string& path) { notBuilt("readXml"); }
runtime::Ref<UXml> U::readAccess(const std::string& path) { notBuilt("readAccess"); }
void U::writeXml(const pugi::xml_node& data, const std::string& path, bool wrapData, bool addHeader) { notBuilt("writeXml"); }
runtime::Ref<UXml> U::copyXml(const pugi::xml_node& data) { notBuilt("copyXml"); }
runtime::Ref<UXml> U::copyAccess(const pugi::xml_node& data) { notBuilt("copyAccess"); }
runtime::Dynamic U::field(const runtime::Dynamic& object, std::string_view field_name, const runtime::Dynamic& default_) { notBuilt("field"); }
std::vector<U::PointRef> U::getLocList(int32_t ax, int32_t ay, int32_t bx, int32_t by) { notBuilt("getLocList"); }
std::string U::slash() { notBuilt("slash"); }
std::string U::endline() { notBuilt("endline"); }
std::string U::fixSlash(std::string_view str) { notBuilt("fixSlash"); }
void U::clearArraySoft(runtime::Dynamic& list) { notBuilt("clearArraySoft"); }
void U::clearArray(runtime::Dynamic& list) { notBuilt("clearArray"); }
void U::destroyThing(const runtime::Dynamic& thing) { notBuilt("destroyThing"); }
void U::destroyThing(runtime::Object* thing) { notBuilt("destroyThing"); }
std::string U::getShortTextFromLumKeyText(std::string_view str) { notBuilt("getShortTextFromLumKeyText"); }
std::string U::getLumKeyTextFromShortText(std::string_view str) { notBuilt("getLumKeyTextFromShortText"); }
std::string U::gfx(std::optional<std::string_view> id, std::optional<std::string_view> dir1, std::optional<std::string_view> dir2, std::optional<std::string_view> dir3, std::optional<std::string_view> dir4, bool suppressError) { notBuilt("gfx"); }
std::string U::get_gfx(std::string_view str) { notBuilt("get_gfx"); }
std::string U::sfx(std::string_view str) { notBuilt("sfx"); }
std::string U::fontStr(std::string_view str, std::optional<std::string_view> style) { notBuilt("fontStr"); }
std::string U::_font(std::string_view str, std::optional<std::string_view> style) { notBuilt("_font"); }
std::string U::font(std::string_view str, std::optional<std::string_view> style, std::optional<std::string_view> extension) { notBuilt("font"); }
std::string U::FU(std::string_view str) { notBuilt("FU"); }
std::string U::FUL(std::string_view str) { notBuilt("FUL"); }
std::string U::FU_(std::string_view str) { notBuilt("FU_"); }
bool U::checkHaxedef(std::string_view str) { notBuilt("checkHaxedef"); }
U::BitmapRef U::getBmp(const runtime::Dynamic& asset) { notBuilt("getBmp"); }
LumMatrix* U::getMatrix() { notBuilt("getMatrix"); }
std::optional<std::string> U::loadScaledImage(std::string_view src, double W, double H, bool smooth) { notBuilt("loadScaledImage"); }
std::optional<std::string> U::loadMonoScaledImage(std::string_view src, double Scale, bool smooth, bool checkFlxBitmap, bool solidBlack) { notBuilt("loadMonoScaledImage"); }
std::optional<std::string> U::loadImageScaleToHeight(std::string_view src, double Height, bool smooth, bool checkFlxBitmap) { notBuilt("loadImageScaleToHeight"); }
U::BitmapRef U::scaleTileBmp(const std::string& orig_id, double scale, int32_t origW, int32_t origH, int32_t W, int32_t H, bool smooth) { notBuilt("scaleTileBmp"); }
std::string U::scaleAndStoreTileset(const std::string& orig_id, double scale, int32_t origW, int32_t origH, int32_t W, int32_t H, bool smooth) { notBuilt("scaleAndStoreTileset"); }
platform::BlendMode U::blendModeFromString(std::string_view str) { notBuilt("blendModeFromString"); }
platform::BlendMode U::xml_blend(const pugi::xml_node& x, std::string_view att) { notBuilt("xml_blend"); }
std::string U::xml_gfx(const pugi::xml_node& data, std::string_view att, bool test) { notBuilt("xml_gfx"); }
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
std::optional<std::vector<std::vector<int32_t>>> U::copy_arr_arr_i( const std::optional<std::vector<std::vector<int32_t>>>& src) { notBuilt("copy_arr_arr_i"); }
runtime::Dynamic U::copy_shallow_arr(const runtime::Dynamic& src) { notBuilt("copy_shallow_arr"); }
std::optional<std::vector<int32_t>> U::copy_shallow_arr_i(const std::optional<std::vector<int32_t>>& src) { notBuilt("copy_shallow_arr_i"); }
std::optional<U::StrList> U::copy_shallow_arr_str(const std::optional<StrList>& src) { notBuilt("copy_shallow_arr_str"); }
std::string U::formatXml(const pugi::xml_node& data) { notBuilt("formatXml"); }
std::string U::strCase(std::string_view str, std::string_view code) { notBuilt("strCase"); }
runtime::Ref<UXml> U::unparentXML(const runtime::Ref<UXml>& node) { notBuilt("unparentXML"); }
void U::setButtonLabel(runtime::Object* btn, std::string_view text) { notBuilt("setButtonLabel"); }

LumMatrix* U::_matrix = nullptr;

}  // namespace lumen

RT_REFLECT(lumen::U, "lumen.addons.ui.U", void) {}
