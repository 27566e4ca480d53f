// How an element as written becomes the element a builder reads: default and named
// definitions merged in, locale, platform-flag and window changes applied, load conditions
// tested; layout variables and typed parameters.

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;
using runtime::utf::toLower;

namespace {

// A deep copy of the element as the root of a tree of its own.
LumUI::ElementRef copyElement(const pugi::xml_node& node) {
    // The new element is handed the document along with the raw node pointer, because the pointer
    // is only good while that document lives. Changes to the copy never reach the source tree.
    auto doc = std::make_shared<runtime::XmlDocument>();
    pugi::xml_node copy = doc->doc().append_copy(node);
    return runtime::make<UXml>(std::move(doc), copy.internal_object());
}

// An attribute present on both sides takes the value of `from`; one that only `to` has is kept.
// Copying x="5" onto x="1" y="2" gives x="5" y="2".
void copyAttributes(const pugi::xml_node& from, pugi::xml_node to) {
    for (const pugi::xml_attribute& a : from.attributes()) {
        pugi::xml_attribute target = to.attribute(a.name());
        if (!target) target = to.append_attribute(a.name());
        target.set_value(a.value());
    }
}

size_t countChildren(const pugi::xml_node& node, const char* name) {
    size_t n = 0;
    for (const pugi::xml_node& c : node.children(name))
        if (c.type() == pugi::node_element) ++n;
    return n;
}

bool hasChildElement(const pugi::xml_node& node, const char* name) {
    return static_cast<bool>(node.child(name));
}

bool hasAttribute(const pugi::xml_node& node, const char* name) { return static_cast<bool>(node.attribute(name)); }

}  // namespace

// No document is passed on, so the result does not keep the node's tree alive: whoever owns that
// tree must outlast it. A null node gives nullptr.
LumUI::ElementRef LumUI::borrowElement(const pugi::xml_node& node) {
    if (!node) return nullptr;
    return runtime::make<UXml>(nullptr, node.internal_object());
}

// Each merge lays the element as it stands so far over a definition, so its own attributes beat
// those of the "default:" definition, which in turn beat those of the one named by use_def. Since
// use_def is read after the first merge, a default definition can supply it. Returns nullptr if
// there is no element or a load condition fails.
LumUI::ElementRef LumUI::_loadThingGetInfo(const pugi::xml_node& data) {
    if (!data) return nullptr;
    ElementRef current = borrowElement(data);
    if (ElementRef def = getDefinition(std::string("default:") + data.name()))
        current = consolidateData(current->node(), def, true);
    const std::string useDef = U::xml_str(current->node(), "use_def", true);
    if (!useDef.empty())
        if (ElementRef def = getDefinition(useDef)) current = consolidateData(current->node(), def, false);
    // With nothing to change, the result is only a borrowed view of the same node. Keeping
    // `current` then matters, as it may be the sole owner of the merged tree.
    ElementRef changed = applyNodeConditionals(current->node());
    if (changed && changed->node() != current->node()) current = changed;
    // Tested last, so that load_if children brought in by a definition count too.
    if (!_loadTest(current->node())) return nullptr;
    return current;
}

// For a plain key the order is: own index, then the whole search in the parent, "include:" form
// included, then the own index under "include:" + key. A parent's included definition is therefore
// found before an included one here. An entry holding a null reference counts as missing.
LumUI::ElementRef LumUI::getDefinition(const std::string& key, bool recursive) const {
    if (_definition_index) {
        auto it = _definition_index->find(key);
        if (it != _definition_index->end() && it->second) return it->second;
    }
    if (recursive && _superIndexUI)
        if (ElementRef found = _superIndexUI->getDefinition(key, recursive)) return found;
    // The prefix is added once only; a key that already contains it ends the search, which stops
    // the recursion.
    if (key.find("include:") == std::string::npos) return getDefinition("include:" + key, recursive);
    return nullptr;
}

// Starts from a copy of the definition and puts the element's tag name, attributes and children
// over it, so the shared definition stays unchanged. Without a definition the result merely
// borrows `data`; without data it is the definition itself, not a copy.
LumUI::ElementRef LumUI::consolidateData(const pugi::xml_node& data, const ElementRef& definition,
                                         bool combineUniqueChildren) {
    if (!data) return definition;
    if (!definition || !definition->node()) return borrowElement(data);
    ElementRef copy = copyElement(definition->node());
    pugi::xml_node out = copy->node();
    copyAttributes(data, out);
    out.set_name(data.name());
    // The name comes from the element alone. With neither name nor id it becomes empty, so that
    // the definition's own name does not pass to every element using it.
    const std::string name = hasAttribute(data, "name") || hasAttribute(data, "id") ? U::xml_name(data) : "";
    pugi::xml_attribute nameAttribute = out.attribute("name");
    if (!nameAttribute) nameAttribute = out.append_attribute("name");
    nameAttribute.set_value(name.c_str());
    for (const pugi::xml_node& child : data.children()) {
        if (child.type() != pugi::node_element) continue;
        // A tag that occurs once on both sides is taken as the same child, and its attributes are
        // merged instead of a second one being added. A definition's single child with x="1" y="2"
        // and the element's with x="5" leave one child with x="5" y="2".
        if (combineUniqueChildren && countChildren(data, child.name()) == 1 && countChildren(out, child.name()) == 1) {
            copyAttributes(child, out.child(child.name()));
            continue;
        }
        // Each goes in front of the last: the element's children end up first, reversed.
        out.prepend_copy(child);
    }
    return copy;
}

// Copies the element only if it has a conditional child, so the tree it came from is never
// altered. Kinds are applied in array order: where a locale and a window change set the same
// attribute, the window one stays.
LumUI::ElementRef LumUI::applyNodeConditionals(const pugi::xml_node& data) const {
    if (!data) return nullptr;
    static const char* const kinds[] = {"locale", "haxedef", "window"};
    if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return hasChildElement(data, k); }))
        return borrowElement(data);
    ElementRef copy = copyElement(data);
    for (const char* kind : kinds)
        if (hasChildElement(copy->node(), kind)) applyNodeChanges(copy->node(), kind);
    return copy;
}

void LumUI::applyNodeChanges(pugi::xml_node data, const std::string& nodeName) const {
    if (!data) return;
    std::string current;
    // Without a translation object no locale can match, and the element is left alone. The current
    // locale is lowercased before the comparison but the child's name is not lowercased here.
    if (nodeName == "locale") {
        if (!_ptr_tongue) return;
        current = toLower(_ptr_tongue->get_locale());
    } else if (nodeName == "window") {
        current = std::to_string(LumG::width) + "," + std::to_string(LumG::height);
    }
    for (const pugi::xml_node& cond : data.children(nodeName.c_str())) {
        const std::string name = U::xml_name(cond);
        const bool holds = nodeName == "haxedef" ? U::checkHaxedef(name) : name == current;
        if (!holds) continue;
        for (const pugi::xml_node& change : cond.children("change")) copyAttributes(change, data);
    }
}

// All conditions must hold. A load_if child that has content of its own is passed over, since it
// does not act as a condition on this element.
bool LumUI::_loadTest(const pugi::xml_node& data) const {
    if (!data) return false;
    if (std::string_view(data.name()) == "load_if" && !_loadTestSub(data)) return false;
    for (const pugi::xml_node& cond : data.children("load_if"))
        if (!cond.first_child() && !_loadTestSub(cond)) return false;
    return true;
}

// Every kind of test present must come out equal to `is`. With is="false" each one has to fail by
// itself: an element whose resolution matches but whose flag does not is still refused.
bool LumUI::_loadTestSub(const pugi::xml_node& node) const {
    const bool is = U::xml_bool(node, "is", true);
    const double gameW = LumG::width, gameH = LumG::height;
    if (hasAttribute(node, "aspect_ratio")) {
        const double wanted = U::xml_f(node, "aspect_ratio", -1);
        const double ratio = gameW / gameH;
        const double diff = std::abs(ratio - wanted);
        bool match = true;
        if (hasAttribute(node, "tolerance")) {
            if (diff > U::xml_f(node, "tolerance", 0.1)) match = false;
        } else {
            // The plus bound applies when the game is wider than wanted, the minus bound when it
            // is narrower; -1 sets no limit on that side. At 1280x720 the ratio is about 1.78, so
            // for a wanted 1.6 the difference is 0.18 and a tolerance_plus of 0.1 fails.
            const double plus = U::xml_f(node, "tolerance_plus", -1), minus = U::xml_f(node, "tolerance_minus", -1);
            if (wanted < ratio && plus != -1 && diff > plus) match = false;
            if (wanted > ratio && minus != -1 && diff > minus) match = false;
        }
        if (match != is) return false;
    }
    if (hasAttribute(node, "resolution")) {
        U::PointRef wanted = U::xml_pt(node, "resolution");
        U::PointRef tolerance = U::xml_pt(node, "tolerance");
        const double rx = wanted ? wanted->x : 0, ry = wanted ? wanted->y : 0;
        const double tx = tolerance ? tolerance->x : 0, ty = tolerance ? tolerance->y : 0;
        const bool match = !(std::abs(rx - gameW) > tx || std::abs(ry - gameH) > ty);
        if (match != is) return false;
    }
    const std::string flag = U::xml_str(node, "haxedef", true);
    if (!flag.empty()) {
        const bool match = U::xml_bool(node, "value", true) == U::checkHaxedef(flag);
        if (match != is) return false;
    }
    const std::string variable = U::xml_str(node, "variable");
    if (!variable.empty()) {
        bool match = true;
        // Text that holds no usable comparison leaves `match` true.
        if (std::optional<VarValue> v = parseVarValue(variable))
            match = checkVariable(v->variable, v->value, U::xml_str(node, "type", true, "string"), v->op);
        if (match != is) return false;
    }
    return true;
}

// The nearest value wins, and one that is set but empty still hides the parent's. nullopt means
// that no level searched has the key.
std::optional<std::string> LumUI::getVariable(const std::string& key, bool recursive) const {
    if (_variable_index) {
        auto it = _variable_index->find(key);
        if (it != _variable_index->end()) return it->second;
    }
    if (recursive && _superIndexUI) return _superIndexUI->getVariable(key, recursive);
    return std::nullopt;
}

// A variable that was never set compares as an empty string.
bool LumUI::checkVariable(const std::string& key, const std::string& otherValue, const std::string& type,
                          const std::string& op, bool recursive) const {
    const std::string value = getVariable(key, recursive).value_or("");
    return U::compareStringVars(value, otherValue, type, op);
}

// Splits text such as "score>=10" into "score", "10" and ">=".
std::optional<LumUI::VarValue> LumUI::parseVarValue(const std::string& varString) {
    // Longer operators first, so that none is taken for a shorter one it contains.
    static const char* const ops[] = {"!==", "==", "!=", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
        if (varString.find(op) == std::string::npos) continue;
        std::vector<std::string> pieces = utext::split(varString, op);
        // An operator occurring twice gives more than two pieces and is passed over: "a=b=c" ends
        // as nullopt.
        if (pieces.size() == 2) return VarValue{pieces[0], pieces[1], op};
    }
    return std::nullopt;
}

// No param child gives a null value, whereas params that all lack a type or value give an empty
// array.
Dynamic LumUI::getParams(const pugi::xml_node& data) {
    if (!data || !data.child("param")) return Dynamic();
    struct Entry {
        int32_t sort;
        Dynamic value;
    };
    std::vector<Entry> entries;
    for (const pugi::xml_node& param : data.children("param")) {
        if (!hasAttribute(param, "type") || !hasAttribute(param, "value")) continue;
        const std::string type = U::xml_str(param, "type", true);
        const std::string text = U::xml_str(param, "value");
        const int32_t sort = U::xml_i(param, "sort", -1);
        Dynamic value;
        if (type == "bool" || type == "boolean") {
            value = Dynamic(U::boolify(text));
        } else if (type == "float") {
            value = Dynamic::floatExact(utext::parseFloat(text));
        } else if (type == "color" || type == "hex") {
            std::optional<LumColor> color = LumColor::fromString(text);
            if (!color) throw runtime::Exception(Dynamic("U.parseHex() unable to parse hex String " + text));
            value = Dynamic(color->value);
        } else if (type == "int") {
            // A number that cannot be read leaves a null value in the list, so later parameters
            // keep their positions.
            if (std::optional<int32_t> i = utext::parseInt(text)) value = Dynamic(*i);
        } else {
            value = Dynamic(text);
        }
        entries.push_back({sort, std::move(value)});
    }
    // Stable, so equal sort values keep document order. Params without a sort have -1 and precede
    // those numbered from 0: sorts 2, none, 1 come out as none, 1, 2.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.sort < b.sort; });
    std::vector<Dynamic> values;
    values.reserve(entries.size());
    for (Entry& e : entries) values.push_back(std::move(e.value));
    return Dynamic::array(std::move(values));
}

}  // namespace lumen
