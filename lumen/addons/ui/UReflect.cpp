// The by-name face of U: every operation under its own name, arguments as a list. A missing
// or null argument takes the operation's default when it has one; other numbers read as 0.

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptEnds.hpp"

namespace {

using lumen::U;
using runtime::Args;
using runtime::Dynamic;

// Hands back argument i by reference. The readers below test it with isNull before converting,
// which is how a missing or null argument ends up as the operation's default.
const Dynamic& at(Args a, size_t i) { return lumen::scriptArg(a, i); }

// What U's destroyers end: a thing, or each item of a list, lists in it included (each once).
void refuseEndingGameItems(const Dynamic& thing, const char* method, std::vector<const void*>& seen) {
    // A list is recognised by the address of its array, so two values that hold the same array
    // count as one. Without the record, a list that contains itself would recurse without end: for
    // L = [s, L], L is noted, s is checked, and the inner L returns at once.
    if (thing.isArray() || thing.isList()) {
        const void* list = &thing.arr();
        if (std::find(seen.begin(), seen.end(), list) != seen.end()) return;
        // Noted before its items are walked, because a cycle leads back to the list during the
        // walk and not after it.
        seen.push_back(list);
        for (const Dynamic& item : thing.arr().items) refuseEndingGameItems(item, method, seen);
    } else if (thing.isInstance()) {
        // The call gives no result to test, so a refusal can stop the operation only by throwing.
        // Values that are neither list nor instance, such as numbers and null, pass without a
        // check.
        runtime::refuseEndingGameObjects(thing.object(), method);
    }
}
// Entry point for the destroying operations. Outside a running script it returns before any walk.
// Inside one, each call starts with an empty record, so a list checked by an earlier call is
// walked again, as its items may have changed since.
void refuseEndingGameItems(const Dynamic& thing, const char* method) {
    if (!runtime::ScriptRun::active()) return;
    std::vector<const void*> seen;
    refuseEndingGameItems(thing, method, seen);
}

// Only null or a missing argument gives the default; an empty text that was passed stays empty.
// For xml called with just an id, argument 1 becomes "xml" and argument 3 "assets/xml/", while an
// extension passed as "" stays "". Values that are not text are converted with toString.
std::string text(Args a, size_t i, const char* dflt = "") {
    const Dynamic& d = at(a, i);
    return d.isNull() ? std::string(dflt) : d.toString();
}
// Keeps "not given" apart from "given but empty", for operations whose parameter is optional. Use
// text() where the two may be treated alike or where there is a default.
std::optional<std::string> maybeText(Args a, size_t i) {
    const Dynamic& d = at(a, i);
    if (d.isNull()) return std::nullopt;
    return d.toString();
}
// The result borrows the characters of s and must not outlive it. Writing view(maybeText(a, 0))
// inside a call works because the temporary string lives until the whole expression ends; keeping
// such a view in a variable would leave it dangling.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
}
// There is no default for dflt itself, so each table entry has to state what a missing flag means;
// the entries differ, some taking true and some false.
bool flag(Args a, size_t i, bool dflt) {
    const Dynamic& d = at(a, i);
    return d.isNull() ? dflt : d.toBool();
}
// The default replaces null only. With whole(a, 4, -1), a missing argument gives -1 and a passed 0
// stays 0.
int32_t whole(Args a, size_t i, int32_t dflt = 0) {
    const Dynamic& d = at(a, i);
    return d.isNull() ? dflt : d.toInt();
}
double number(Args a, size_t i, double dflt = 0) {
    const Dynamic& d = at(a, i);
    return d.isNull() ? dflt : d.toFloat();
}
// Used for operations that need an element: when the argument yields no UXml, the null-object
// error is raised before U is called. The returned node owns nothing and relies on the UXml in the
// argument list to keep its document alive, so it must not be kept beyond the call.
pugi::xml_node node(Args a, size_t i) {
    lumen::UXml* x = at(a, i).as<lumen::UXml>();
    if (!x) runtime::throwNullObject();
    return x->node();
}
// Gives a reference to an object of the wanted class, or raises the null-object error when the
// argument yields none, so the operation behind it never sees a null. The reference is borrowed
// from the argument; nothing here takes ownership.
template <class T>
T& object(Args a, size_t i) {
    T* o = at(a, i).as<T>();
    if (!o) runtime::throwNullObject();
    return *o;
}

// Each item becomes one Dynamic, in the same order. An empty vector gives an empty list, not null.
template <class T>
Dynamic listOf(const std::vector<T>& items) {
    std::vector<Dynamic> out;
    out.reserve(items.size());
    for (const T& item : items) out.emplace_back(item);
    return Dynamic::array(std::move(out));
}
// Colours cross as their plain numbers, which is why they have their own overload. It has to stay
// above maybeList: a template finds this overload by ordinary lookup at the point where the
// template is written, so moved below it, xml_colorArray would pick the generic version.
Dynamic listOf(const std::vector<lumen::LumColor>& items) {
    std::vector<Dynamic> out;
    for (lumen::LumColor c : items) out.emplace_back(c.value);
    return Dynamic::array(std::move(out));
}
// No vector becomes null while an empty vector becomes an empty list, so a caller can still tell
// "nothing there" from "there, with no items".
template <class T>
Dynamic maybeList(const std::optional<std::vector<T>>& items) {
    return items ? listOf(*items) : Dynamic();
}
Dynamic maybe(const std::optional<std::string>& s) { return s ? Dynamic(*s) : Dynamic(); }

// Anything that is not a list, null included, means no list was given. A null item becomes an
// empty text and is not dropped, so positions hold: ["a", null, "b"] gives "a", "", "b".
std::optional<std::vector<std::string>> textList(const Dynamic& d) {
    if (!(d.isArray() || d.isList())) return std::nullopt;
    std::vector<std::string> out;
    for (const Dynamic& item : d.arr().items) out.push_back(item.isNull() ? std::string() : item.toString());
    return out;
}
// The three shallow copies by name share this path. The list stays a Dynamic throughout and is not
// turned into a typed vector, so no item is converted to a number or text on the way.
Dynamic copyList(const Dynamic& d) { return U::copy_shallow_arr(d); }

using Body = Dynamic (*)(Args);
// The body is a plain function pointer, so the lambdas in the table can't capture anything; all
// they work with has to come from their arguments.
struct Op {
    const char* name;
    Body body;
};

// One row for each name a caller can use; the index given to a reader is the argument's position
// in the call. Defaults are written out in the rows, so a change of a default in U's declaration
// does not reach callers by name until the row is changed too. Rows for operations without a
// result return a null Dynamic, and disposeXML does nothing beyond that.
const Op kOps[] = {
    // ---- attribute readers ----
    {"xml_str", [](Args a) { return Dynamic(U::xml_str(node(a, 0), text(a, 1), flag(a, 2, false), maybeText(a, 3))); }},
    {"xml_name", [](Args a) { return Dynamic(U::xml_name(node(a, 0))); }},
    {"xml_bool", [](Args a) { return Dynamic(U::xml_bool(node(a, 0), text(a, 1), flag(a, 2, false))); }},
    {"xml_i", [](Args a) { return Dynamic(U::xml_i(node(a, 0), text(a, 1), whole(a, 2))); }},
    {"xml_f", [](Args a) { return Dynamic(U::xml_f(node(a, 0), text(a, 1), number(a, 2))); }},
    {"xml_pt",
     [](Args a) {
         // The default point is optional, so it is read with as and not with object(), which would
         // raise the null-object error when it is left out.
         return Dynamic(U::xml_pt(node(a, 0), text(a, 1), U::PointRef(at(a, 2).as<lumen::LumPoint>())));
     }},
    {"xml_color",
     [](Args a) {
         // The default colour is tested for null and not read through whole(), because 0 is a
         // colour value a caller may pass: a passed 0 is a default of 0, a missing argument is no
         // default at all.
         std::optional<lumen::LumColor> dflt;
         if (!at(a, 3).isNull()) dflt = lumen::LumColor(at(a, 3).toInt());
         const auto c = U::xml_color(node(a, 0), text(a, 1), flag(a, 2, true), dflt);
         return c ? Dynamic(c->value) : Dynamic();
     }},
    {"xml_strArray",
     [](Args a) {
         // A fourth argument that is not a list counts as no default and raises no error.
         return maybeList(U::xml_strArray(node(a, 0), text(a, 1), flag(a, 2, true), textList(at(a, 3))));
     }},
    {"xml_iArray", [](Args a) { return maybeList(U::xml_iArray(node(a, 0), text(a, 1))); }},
    {"xml_fArray", [](Args a) { return maybeList(U::xml_fArray(node(a, 0), text(a, 1))); }},
    {"xml_colorArray", [](Args a) { return maybeList(U::xml_colorArray(node(a, 0), text(a, 1), flag(a, 2, true))); }},
    // ---- value helpers ----
    {"boolify", [](Args a) { return Dynamic(U::boolify(text(a, 0))); }},
    {"pointify", [](Args a) { return Dynamic(U::pointify(view(maybeText(a, 0)))); }},
    {"perc_to_float", [](Args a) { return Dynamic(U::perc_to_float(text(a, 0))); }},
    {"isStrNum", [](Args a) { return Dynamic(U::isStrNum(view(maybeText(a, 0)))); }},
    {"isStrInt", [](Args a) { return Dynamic(U::isStrInt(view(maybeText(a, 0)))); }},
    {"isStrFloat", [](Args a) { return Dynamic(U::isStrFloat(view(maybeText(a, 0)))); }},
    {"compareStringVars",
     [](Args a) {
         // The two compared values and the type may be absent and reach U as such; a missing
         // operator in third place becomes an empty text instead.
         return Dynamic(
             U::compareStringVars(view(maybeText(a, 0)), view(maybeText(a, 1)), text(a, 2), view(maybeText(a, 3))));
     }},
    {"test_int", [](Args a) { return Dynamic(U::test_int(whole(a, 0), text(a, 1), whole(a, 2))); }},
    {"test_float", [](Args a) { return Dynamic(U::test_float(number(a, 0), text(a, 1), whole(a, 2))); }},
    {"parseHex",
     [](Args a) { return Dynamic(U::parseHex(text(a, 0), flag(a, 1, false), flag(a, 2, false), whole(a, 3))); }},
    {"hexChar2dec", [](Args a) { return Dynamic(U::hexChar2dec(text(a, 0))); }},
    {"hex2dec", [](Args a) { return Dynamic(U::hex2dec(text(a, 0))); }},
    {"hex2rgb", [](Args a) { return listOf(U::hex2rgb(whole(a, 0))); }},
    {"rgb2hex", [](Args a) { return Dynamic(U::rgb2hex(whole(a, 0), whole(a, 1), whole(a, 2))); }},
    {"interpolate", [](Args a) { return Dynamic(U::interpolate(whole(a, 0), whole(a, 1), number(a, 2))); }},
    {"padDigits", [](Args a) { return Dynamic(U::padDigits(whole(a, 0), whole(a, 1), text(a, 2, "0"))); }},
    {"center",
     [](Args a) {
         // Both trailing flags are true when left out, so a call with two objects passes true for
         // each.
         U::center(object<lumen::LumObject>(a, 0), object<lumen::LumObject>(a, 1), flag(a, 2, true), flag(a, 3, true));
         return Dynamic();
     }},
    {"conformToBounds",
     [](Args a) { return Dynamic(U::conformToBounds(&object<lumen::LumPoint>(a, 0), at(a, 1))); }},
    {"applyResize",
     [](Args a) {
         return Dynamic(U::applyResize(number(a, 0), whole(a, 1), number(a, 2), number(a, 3),
                                       U::PointRef(at(a, 4).as<lumen::LumPoint>())));
     }},
    // ---- documents, lists and key names ----
    {"xml",
     [](Args a) {
         return Dynamic(U::xml(text(a, 0), text(a, 1, "xml"), flag(a, 2, true), text(a, 3, "assets/xml/")));
     }},
    {"getXML", [](Args a) { return Dynamic(U::getXML(text(a, 0), text(a, 1))); }},
    {"json", [](Args a) { return U::json(text(a, 0), text(a, 1, "json"), text(a, 2, "assets/json/")); }},
    {"readXml", [](Args a) { return Dynamic(U::readXml(text(a, 0))); }},
    {"readAccess", [](Args a) { return Dynamic(U::readAccess(text(a, 0))); }},
    {"writeXml",
     [](Args a) {
         U::writeXml(node(a, 0), text(a, 1), flag(a, 2, true), flag(a, 3, true));
         return Dynamic();
     }},
    {"copyXml", [](Args a) { return Dynamic(U::copyXml(node(a, 0))); }},
    {"copyAccess", [](Args a) { return Dynamic(U::copyAccess(node(a, 0))); }},
    {"disposeXML", [](Args) { return Dynamic(); }},
    {"field", [](Args a) { return U::field(at(a, 0), text(a, 1), at(a, 2)); }},
    {"getLocList",
     [](Args a) { return listOf(U::getLocList(whole(a, 0), whole(a, 1), whole(a, 2), whole(a, 3))); }},
    {"slash", [](Args) { return Dynamic(U::slash()); }},
    {"endline", [](Args) { return Dynamic(U::endline()); }},
    {"fixSlash", [](Args a) { return Dynamic(U::fixSlash(text(a, 0))); }},
    {"clearArraySoft",
     [](Args a) {
         // U takes the list by non-const reference while at() gives a const one, hence the local.
         // If U assigned a new value to its parameter, that would stay in this local and not reach
         // the caller's variable.
         Dynamic list = at(a, 0);
         U::clearArraySoft(list);
         return Dynamic();
     }},
    {"clearArray",
     [](Args a) {
         Dynamic list = at(a, 0);
         // Must come before clearArray: the check walks the whole list, nested lists included, so
         // a refusal is raised while no item has been ended yet.
         refuseEndingGameItems(list, "destroy");
         U::clearArray(list);
         return Dynamic();
     }},
    {"destroyThing",
     [](Args a) {
         // Same order as in clearArray, and here the argument may be a single object as well as a
         // list.
         refuseEndingGameItems(at(a, 0), "destroy");
         U::destroyThing(at(a, 0));
         return Dynamic();
     }},
    {"getShortTextFromLumKeyText", [](Args a) { return Dynamic(U::getShortTextFromLumKeyText(text(a, 0))); }},
    {"getLumKeyTextFromShortText", [](Args a) { return Dynamic(U::getLumKeyTextFromShortText(text(a, 0))); }},
    // ---- asset names, fonts and scaled images ----
    {"gfx",
     [](Args a) {
         // The four optional parts are held in named strings, since view() only borrows; the
         // strings last until the body returns, after the call has used them.
         const auto d1 = maybeText(a, 1), d2 = maybeText(a, 2), d3 = maybeText(a, 3), d4 = maybeText(a, 4);
         return Dynamic(U::gfx(view(maybeText(a, 0)), view(d1), view(d2), view(d3), view(d4), flag(a, 5, false)));
     }},
    {"get_gfx", [](Args a) { return Dynamic(U::get_gfx(text(a, 0))); }},
    {"sfx", [](Args a) { return Dynamic(U::sfx(text(a, 0))); }},
    {"fontStr", [](Args a) { return Dynamic(U::fontStr(text(a, 0), view(maybeText(a, 1)))); }},
    {"_font", [](Args a) { return Dynamic(U::_font(text(a, 0), view(maybeText(a, 1)))); }},
    {"font",
     [](Args a) {
         const auto style = maybeText(a, 1), ext = maybeText(a, 2);
         return Dynamic(U::font(text(a, 0), view(style), view(ext)));
     }},
    {"FU", [](Args a) { return Dynamic(U::FU(text(a, 0))); }},
    {"FUL", [](Args a) { return Dynamic(U::FUL(text(a, 0))); }},
    {"FU_", [](Args a) { return Dynamic(U::FU_(text(a, 0))); }},
    {"checkHaxedef", [](Args a) { return Dynamic(U::checkHaxedef(text(a, 0))); }},
    {"getBmp", [](Args a) { return Dynamic(U::getBmp(at(a, 0))); }},
    {"getMatrix", [](Args) { return Dynamic(U::getMatrix()); }},
    {"loadScaledImage",
     [](Args a) { return maybe(U::loadScaledImage(text(a, 0), number(a, 1), number(a, 2), flag(a, 3, true))); }},
    {"loadMonoScaledImage",
     [](Args a) {
         // maybe() turns a missing name into null, so a caller tests the result for null and not
         // for an empty text.
         return maybe(
             U::loadMonoScaledImage(text(a, 0), number(a, 1), flag(a, 2, true), flag(a, 3, false), flag(a, 4, false)));
     }},
    {"loadImageScaleToHeight",
     [](Args a) {
         return maybe(U::loadImageScaleToHeight(text(a, 0), number(a, 1), flag(a, 2, true), flag(a, 3, false)));
     }},
    {"scaleTileBmp",
     [](Args a) {
         return Dynamic(U::scaleTileBmp(text(a, 0), number(a, 1), whole(a, 2), whole(a, 3), whole(a, 4, -1),
                                        whole(a, 5, -1), flag(a, 6, true)));
     }},
    {"scaleAndStoreTileset",
     [](Args a) {
         return Dynamic(U::scaleAndStoreTileset(text(a, 0), number(a, 1), whole(a, 2), whole(a, 3), whole(a, 4, -1),
                                                whole(a, 5, -1), flag(a, 6, true)));
     }},
    {"blendModeFromString",
     [](Args a) { return lumen::reflect::blendToDynamic(U::blendModeFromString(text(a, 0))); }},
    {"xml_blend", [](Args a) { return lumen::reflect::blendToDynamic(U::xml_blend(node(a, 0), text(a, 1))); }},
    {"xml_gfx", [](Args a) { return Dynamic(U::xml_gfx(node(a, 0), text(a, 1), flag(a, 2, true))); }},
    // ---- sprites, geometry, bit strings and copies ----
    {"fs", [](Args a) { return Dynamic(U::fs(at(a, 0))); }},
    {"fsx", [](Args a) { return Dynamic(U::fsx(at(a, 0))); }},
    {"aabb_test",
     [](Args a) { return Dynamic(U::aabb_test(object<lumen::LumObject>(a, 0), object<lumen::LumObject>(a, 1))); }},
    {"aabb_test_mult",
     [](Args a) {
         // Multipliers left out are 1.0 and not the 0 that number() otherwise gives.
         return Dynamic(U::aabb_test_mult(object<lumen::LumObject>(a, 0), object<lumen::LumObject>(a, 1),
                                          number(a, 2, 1.0), number(a, 3, 1.0)));
     }},
    {"circle_test",
     [](Args a) {
         return Dynamic(
             U::circle_test(number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4), number(a, 5)));
     }},
    {"point_circle_test",
     [](Args a) {
         return Dynamic(U::point_circle_test(number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4)));
     }},
    {"obj_direction",
     [](Args a) {
         return Dynamic(U::obj_direction(object<lumen::LumObject>(a, 0), object<lumen::LumObject>(a, 1)));
     }},
    {"dirStr", [](Args a) { return Dynamic(U::dirStr(whole(a, 0), whole(a, 1))); }},
    {"bitStringDimensions", [](Args a) { return Dynamic(U::bitStringDimensions(text(a, 0))); }},
    {"splitBitString", [](Args a) { return listOf(U::splitBitString(text(a, 0))); }},
    {"bmpToArrayIntLayer",
     [](Args a) { return listOf(U::bmpToArrayIntLayer(whole(a, 0), object<platform::BitmapData>(a, 1))); }},
    {"bmpToCSVLayer",
     [](Args a) { return Dynamic(U::bmpToCSVLayer(whole(a, 0), object<platform::BitmapData>(a, 1))); }},
    {"intStr_to_arr", [](Args a) { return listOf(U::intStr_to_arr(text(a, 0))); }},
    {"intStr_to_arrStr", [](Args a) { return listOf(U::intStr_to_arrStr(text(a, 0))); }},
    {"copy_arr_arr_i",
     [](Args a) {
         // Copies two levels here: a new outer list is built and each row goes through copyList,
         // so [[1, 2], [3]] gives an outer list of two results in the same order. A source that is
         // not a list gives null, an empty one an empty list.
         const Dynamic& src = at(a, 0);
         if (!(src.isArray() || src.isList())) return Dynamic();
         std::vector<Dynamic> outer;
         for (const Dynamic& inner : src.arr().items) outer.push_back(copyList(inner));
         return Dynamic::array(std::move(outer));
     }},
    {"copy_shallow_arr", [](Args a) { return copyList(at(a, 0)); }},
    {"copy_shallow_arr_i", [](Args a) { return copyList(at(a, 0)); }},
    {"copy_shallow_arr_str", [](Args a) { return copyList(at(a, 0)); }},
    {"formatXml", [](Args a) { return Dynamic(U::formatXml(node(a, 0))); }},
    {"strCase", [](Args a) { return Dynamic(U::strCase(text(a, 0), text(a, 1))); }},
    {"unparentXML",
     [](Args a) { return Dynamic(U::unparentXML(runtime::Ref<lumen::UXml>(&object<lumen::UXml>(a, 0)))); }},
    {"setButtonLabel",
     [](Args a) {
         // Passed on as a plain object, because setButtonLabel takes a runtime::Object* and no
         // particular widget class.
         U::setButtonLabel(at(a, 0).object(), text(a, 1));
         return Dynamic();
     }},
};

}  // namespace

RT_REFLECT(lumen::U, "lumen.addons.ui.U", void) {
    // Registered by address, so the name stands for U's own static and not for a separate value.
    b.staticField("_matrix", &lumen::U::_matrix);
    // The bodies receive the whole argument list, so counting, defaults and conversions are
    // entirely the table's work. A new operation needs only a new row in kOps.
    for (const Op& op : kOps) b.rawStaticMethod(op.name, op.body);
}
