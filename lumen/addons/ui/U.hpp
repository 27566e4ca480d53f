#pragma once
// The UI toolkit's static helpers: layout attribute readers, documents and key-name texts,
// asset names, fonts and scaled images, geometry, bit strings and copies. Static only; every
// operation is also reachable by name through the class "lumen.addons.ui.U".
//
// Readers take an element of a parsed tree (pugi::xml_node; a UXml handle gives one) and an
// attribute name matched exactly. An absent attribute is never an error: the reader gives its
// default. Errors are raised as runtime::Exception carrying a text.
//
// Text to number: integers as the standard integer parse (leading white space, "0x" for hex,
// else sign and decimal digits up to the first other character); floats as the longest leading
// decimal number, NaN when there is none. Numbers written into keys use the "%.15g" form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumen/util/LumColor.hpp"
#include "runtime/Object.hpp"

namespace pugi {
class xml_node;
}
namespace platform {
class BitmapData;
enum class BlendMode : uint8_t;
}  // namespace platform
namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

namespace lumen {

class LumMatrix;
class LumObject;
class LumPoint;
class LumSprite;
class LumUISprite;
class UXml;

class U {
public:
    U() = delete;
    static runtime::ClassInfo& staticClass();

    using PointRef = runtime::Ref<LumPoint>;
    using BitmapRef = runtime::Ref<platform::BitmapData>;
    using StrList = std::vector<std::string>;

    // ---- layout attribute readers ----
    static std::string xml_str(const pugi::xml_node& data, std::string_view att, bool lower_case = false,
                               std::optional<std::string> default_str = std::nullopt);
    // "name", else "id", lower-cased; "" when both are absent or empty.
    static std::string xml_name(const pugi::xml_node& data);
    static bool xml_bool(const pugi::xml_node& data, std::string_view att, bool default_ = false);
    static int32_t xml_i(const pugi::xml_node& data, std::string_view att, int32_t default_ = 0);
    static double xml_f(const pugi::xml_node& data, std::string_view att, double default_ = 0.0);
    static PointRef xml_pt(const pugi::xml_node& data, std::string_view att, PointRef default_ = nullptr);
    // An empty value counts as absent; a value that is no colour raises.
    static std::optional<LumColor> xml_color(const pugi::xml_node& data, std::string_view att, bool cast32Bit = true,
                                             std::optional<LumColor> default_ = std::nullopt);
    static std::optional<StrList> xml_strArray(const pugi::xml_node& data, std::string_view att,
                                               bool lower_case = true,
                                               std::optional<StrList> default_ = std::nullopt);
    static std::optional<std::vector<int32_t>> xml_iArray(const pugi::xml_node& data, std::string_view att);
    static std::optional<std::vector<double>> xml_fArray(const pugi::xml_node& data, std::string_view att);
    static std::optional<std::vector<LumColor>> xml_colorArray(const pugi::xml_node& data, std::string_view att,
                                                               bool cast32Bit = true);

    // ---- value helpers ----
    static bool boolify(std::string_view str);
    // Two numbers separated by "," (or a lower-case "x"); "(", ")", " ", "=" and ":" ignored.
    // A new point (not pooled), or null.
    static PointRef pointify(std::optional<std::string_view> str);
    static double perc_to_float(std::string_view str);
    static bool isStrNum(std::optional<std::string_view> str);
    static bool isStrInt(std::optional<std::string_view> str);
    static bool isStrFloat(std::optional<std::string_view> str);
    static bool compareStringVars(std::optional<std::string_view> s1, std::optional<std::string_view> s2,
                                  std::string_view type, std::optional<std::string_view> op = std::nullopt);
    static bool test_int(int32_t a, std::string_view op, int32_t b);
    static bool test_float(double a, std::string_view op, int32_t b);
    static int32_t parseHex(std::string_view str, bool cast32Bit = false, bool safe = false, int32_t default_color = 0);
    static int32_t hexChar2dec(std::string_view hex_char);
    static int32_t hex2dec(std::string_view hex_str);
    static std::vector<int32_t> hex2rgb(int32_t hex);
    static int32_t rgb2hex(int32_t red, int32_t green, int32_t blue);
    static int32_t interpolate(int32_t color1, int32_t color2, double amount);
    static std::string padDigits(int32_t number, int32_t digits, std::string_view pad = "0");
    static void center(LumObject& obj1, LumObject& obj2, bool center_x = true, bool center_y = true);
    // `bounds` is any record with the optional numbers min_width, min_height, max_width,
    // max_height; null leaves the point alone.
    static LumPoint* conformToBounds(LumPoint* pt, const runtime::Dynamic& bounds);
    // Axis 1 derives the height, any other the width; sizes come out at least 1.
    static PointRef applyResize(double ratio, int32_t direction, double w, double h, PointRef pt = nullptr);

    // ---- documents, lists and key names ----
    // The first element of "folder + id + '.' + extension" (a "raw:"/"RAW:" id drops the folder),
    // or null when the asset is missing or has no element. Malformed XML raises.
    static runtime::Ref<UXml> xml(std::string_view id, std::string_view extension = "xml", bool getAccess = true,
                                  std::string_view dir = "assets/xml/");
    static runtime::Ref<UXml> getXML(std::string_view id, std::string_view folder = "");
    // Null for a missing or empty asset; malformed JSON raises.
    static runtime::Dynamic json(std::string_view id, std::string_view extension = "json",
                                 std::string_view dir = "assets/json/");
    static runtime::Ref<UXml> readXml(const std::string& path);
    static runtime::Ref<UXml> readAccess(const std::string& path);
    static void writeXml(const pugi::xml_node& data, const std::string& path, bool wrapData = true,
                         bool addHeader = true);
    static runtime::Ref<UXml> copyXml(const pugi::xml_node& data);
    static runtime::Ref<UXml> copyAccess(const pugi::xml_node& data);
    static void disposeXML(const runtime::Dynamic& thing) {}
    static runtime::Dynamic field(const runtime::Dynamic& object, std::string_view field_name,
                                  const runtime::Dynamic& default_);
    static std::vector<PointRef> getLocList(int32_t ax, int32_t ay, int32_t bx, int32_t by);
    static std::string slash();
    static std::string endline();
    static std::string fixSlash(std::string_view str);
    // Empties a dynamic list (null is left alone); clearArray destroys each entry first.
    static void clearArraySoft(runtime::Dynamic& list);
    static void clearArray(runtime::Dynamic& list);
    template <class T>
    static void clearArraySoft(std::vector<runtime::Ref<T>>& list) {
        while (!list.empty()) list.pop_back();
    }
    template <class T>
    static void clearArray(std::vector<runtime::Ref<T>>& list) {
        while (!list.empty()) {
            runtime::Ref<T> last = std::move(list.back());
            list.pop_back();
            destroyThing(static_cast<runtime::Object*>(last.get()));
        }
    }
    static void destroyThing(const runtime::Dynamic& thing);
    static void destroyThing(runtime::Object* thing);
    static std::string getShortTextFromLumKeyText(std::string_view str);
    static std::string getLumKeyTextFromShortText(std::string_view str);

    // ---- asset names, fonts and scaled images ----
    // Shared by every scaling operation; made on first use, then kept for the run.
    static runtime::Ref<LumMatrix> _matrix;

    static std::string gfx(std::optional<std::string_view> id, std::optional<std::string_view> dir1 = std::nullopt,
                           std::optional<std::string_view> dir2 = std::nullopt,
                           std::optional<std::string_view> dir3 = std::nullopt,
                           std::optional<std::string_view> dir4 = std::nullopt, bool suppressError = false);
    static std::string get_gfx(std::string_view str);
    static std::string sfx(std::string_view str);
    static std::string fontStr(std::string_view str, std::optional<std::string_view> style = std::nullopt);
    static std::string _font(std::string_view str, std::optional<std::string_view> style = std::nullopt);
    static std::string font(std::string_view str, std::optional<std::string_view> style = std::nullopt,
                            std::optional<std::string_view> extension = std::nullopt);
    static std::string FU(std::string_view str);
    static std::string FUL(std::string_view str);
    static std::string FU_(std::string_view str);
    static bool checkHaxedef(std::string_view str);
    // A bitmap as it is, or the bitmap cached under a text key or a graphic's key, or the
    // asset's bitmap (uncached); null when there is none.
    static BitmapRef getBmp(const runtime::Dynamic& asset);
    static LumMatrix* getMatrix();
    static std::optional<std::string> loadScaledImage(std::string_view src, double W, double H, bool smooth = true);
    static std::optional<std::string> loadMonoScaledImage(std::string_view src, double Scale, bool smooth = true,
                                                          bool checkFlxBitmap = false, bool solidBlack = false);
    static std::optional<std::string> loadImageScaleToHeight(std::string_view src, double Height, bool smooth = true,
                                                             bool checkFlxBitmap = false);
    static BitmapRef scaleTileBmp(const std::string& orig_id, double scale, int32_t origW, int32_t origH,
                                  int32_t W = -1, int32_t H = -1, bool smooth = true);
    static std::string scaleAndStoreTileset(const std::string& orig_id, double scale, int32_t origW, int32_t origH,
                                            int32_t W = -1, int32_t H = -1, bool smooth = true);
    static platform::BlendMode blendModeFromString(std::string_view str);
    static platform::BlendMode xml_blend(const pugi::xml_node& x, std::string_view att);
    static std::string xml_gfx(const pugi::xml_node& data, std::string_view att, bool test = true);

    // ---- sprites, geometry, bit strings and copies ----
    static runtime::Ref<LumSprite> fs(const runtime::Dynamic& graphic);
    static runtime::Ref<LumUISprite> fsx(const runtime::Dynamic& graphic);
    static bool aabb_test(const LumObject& obj1, const LumObject& obj2);
    static bool aabb_test_mult(const LumObject& obj1, const LumObject& obj2, double mult1 = 1.0, double mult2 = 1.0);
    static bool circle_test(double x1, double y1, double r1, double x2, double y2, double r2);
    static bool point_circle_test(double px, double py, double cx, double cy, double r);
    // A pooled point; the caller puts it back.
    static PointRef obj_direction(const LumObject& a, const LumObject& b);
    static std::string dirStr(int32_t x, int32_t y);
    // (row length, row count) as a new point; a single row gives (0, 0).
    static PointRef bitStringDimensions(std::string_view str);
    static std::vector<int32_t> splitBitString(std::string_view str);
    static std::vector<int32_t> bmpToArrayIntLayer(int32_t color, const platform::BitmapData& bmp);
    static std::string bmpToCSVLayer(int32_t color, const platform::BitmapData& bmp);
    static std::vector<int32_t> intStr_to_arr(std::string_view string);
    static StrList intStr_to_arrStr(std::string_view string);
    static std::optional<std::vector<std::vector<int32_t>>> copy_arr_arr_i(
        const std::optional<std::vector<std::vector<int32_t>>>& src);
    static runtime::Dynamic copy_shallow_arr(const runtime::Dynamic& src);
    static std::optional<std::vector<int32_t>> copy_shallow_arr_i(const std::optional<std::vector<int32_t>>& src);
    static std::optional<StrList> copy_shallow_arr_str(const std::optional<StrList>& src);
    static std::string formatXml(const pugi::xml_node& data);
    static std::string strCase(std::string_view str, std::string_view code);
    // The node taken out of its parent. The tree cannot hand a node over, so the result is a
    // new handle on a copy that is the root of a tree of its own; the old tree no longer has
    // the node, and other handles into the detached part no longer point anywhere.
    static runtime::Ref<UXml> unparentXML(const runtime::Ref<UXml>& node);
    static void setButtonLabel(runtime::Object* btn, std::string_view text);
};

}  // namespace lumen
