// Loading a layout document: the declaration passes (inject, include, point size, definitions,
// defaults, variables, modes, groups), the element pass through the builders' dispatch table,
// and the post-load pass that finishes what needs every widget to exist.

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITileTest.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/MaxMinSize.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;
using runtime::utf::toLower;

namespace {

using Build = LumUI::WidgetRef (*)(LumUI& ui, const pugi::xml_node& data);

// One entry of the builder table. The lambdas capture nothing, so they convert to plain function
// pointers. Names must be lower case, because the lookup uses the lower-cased element name.
struct Row {
    const char* name;
    Build build;
};

// Element kind (lower-cased) to the builder of its widget. Each builder file has its block.
const Row kBuilders[] = {
    // ---- document loading passes (LumUILoad.cpp) ----
    {"tile_test", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadTileTest(e); }},
    {"layout", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadLayout(e); }},
    {"ui", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadLayout(e); }},

    // ---- texts, fonts and colours (LumUIBuildText.cpp) ----
    {"text", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadText(e); }},

    // ---- buttons, check boxes and radio groups (LumUIBuildButtons.cpp) ----
    {"button", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadButton(e, true, false); }},
    {"button_toggle", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadButton(e, true, true); }},
    {"checkbox", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadCheckBox(e); }},
    {"radio_group", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadRadioGroup(e); }},

    // ---- input texts and numeric steppers (LumUIBuildInputs.cpp) ----
    {"input_text", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadInputText(e); }},
    {"num_stepper", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadNumericStepper(e); }},
    {"numeric_stepper", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadNumericStepper(e); }},
    {"numstepper", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadNumericStepper(e); }},

    // ---- drop-down and tab menus (LumUIBuildMenus.cpp) ----
    {"dropdown", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadDropDownMenu(e); }},
    {"dropdown_menu", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadDropDownMenu(e); }},
    {"pulldown", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadDropDownMenu(e); }},
    {"pulldown_menu", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadDropDownMenu(e); }},
    {"tab_menu", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadTabMenu(e); }},

    // ---- nine-slice panels, sprites and scaled images (LumUIBuildSprites.cpp) ----
    {"chrome", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._load9SliceSprite(e); }},
    {"nine_slice", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._load9SliceSprite(e); }},
    {"nine_slice_sprite", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._load9SliceSprite(e); }},
    {"nineslice", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._load9SliceSprite(e); }},
    {"nineslicesprite", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._load9SliceSprite(e); }},
    {"sprite", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadSprite(e); }},

    // ---- regions, boxes, lines and bars (LumUIBuildShapes.cpp) ----
    {"region", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadRegion(e); }},
    {"box", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadBox(e); }},
    {"line", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadLine(e); }},
    {"bar", [](LumUI& ui, const pugi::xml_node& e) -> LumUI::WidgetRef { return ui._loadBar(e); }},

};

// The map is built once, at the first call. Its keys are views of the string literals in
// kBuilders, which live as long as the program. If two rows had the same name, the first would
// win. Null means no builder, and _loadThing then asks the receiver.
Build findBuilder(const std::string& kind) {
    static const std::unordered_map<std::string_view, Build> table = [] {
        std::unordered_map<std::string_view, Build> t;
        for (const Row& row : kBuilders) t.emplace(row.name, row.build);
        return t;
    }();
    auto it = table.find(kind);
    return it == table.end() ? nullptr : it->second;
}

// Kinds that build no widget: their own passes handle them.
bool isDeclaration(const std::string& kind) {
    // These still arrive at _loadThing, because the element pass walks all top-level children,
    // including those that earlier passes have dealt with.
    return kind == "mode" || kind == "include" || kind == "inject" || kind == "load_if" || kind == "group" ||
           kind == "default";
}

// Top-level kinds the loader knows that reach the receiver's requests all the same; nobody is
// told about them when the receiver builds nothing.
bool isKnownLeftover(const std::string& kind) {
    return kind == "variable" || kind == "point_size" || kind == "screen_override" || kind == "cursor" ||
           kind == "definition";
}

// Collects the elements before the caller's loop starts, so the loop does not depend on sibling
// links while its body works on the tree. Text and comments are skipped. A given name must match
// in case, unlike element kinds, which are lower-cased before they are compared.
std::vector<pugi::xml_node> childElements(const pugi::xml_node& node, const char* name = nullptr) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && (!name || std::string_view(c.name()) == name)) out.push_back(c);
    return out;
}

bool hasChildElements(const pugi::xml_node& node) { return static_cast<bool>(node.find_child([](pugi::xml_node c) {
    return c.type() == pugi::node_element;
})); }

// A pugi node is just a pointer into its document's memory, so the handle carries the document
// along with it.
LumUI::ElementRef handleIn(const LumUI::ElementRef& document, const pugi::xml_node& node) {
    return runtime::make<UXml>(document ? document->document() : nullptr, node.internal_object());
}

// Where an element sits in its document, for messages: "data/button#ok".
std::string describe(const pugi::xml_node& node) {
    std::string path;
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        std::string part = n.name();
        const std::string name = U::xml_name(n);
        if (!name.empty()) part += "#" + name;
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

// The integer part of a tile side; none for no tiles.
int32_t tileCount(double total, int32_t tiles) {
    // A total of 100 over 3 tiles gives 33. Sides that are not finite or reach 1e9 give 0, because
    // casting a double that does not fit int32_t is undefined.
    if (tiles == 0) return 0;
    const double side = total / tiles;
    return std::isfinite(side) && std::abs(side) < 1e9 ? static_cast<int32_t>(side) : 0;
}

// Injections one load may expand at most: a document that injects itself stops there.
constexpr int kMaxInjections = 256;
// Blocks within blocks, and layouts within layouts, deeper than these are left out, so that
// a document cannot exhaust the stack (nor the time: every nesting level of groups doubles the
// cost of passing a change of scroll factor down).
constexpr int32_t kMaxBlockDepth = 128;
constexpr int32_t kMaxLayoutDepth = 16;

}  // namespace

// A node of the loaded document gets a handle that shares this document. Any other node is copied
// into a document of its own, so later changes to the copy do not reach the original.
LumUI::ElementRef LumUI::_handleOf(const pugi::xml_node& node) const {
    if (!node) return nullptr;
    if (_data && _data->document() && node.root() == _data->document()->doc().root()) return handleIn(_data, node);
    auto doc = std::make_shared<runtime::XmlDocument>();
    pugi::xml_node copy = doc->doc().append_copy(node);
    return runtime::make<UXml>(std::move(doc), copy.internal_object());
}

// Builds a message such as "Layout menu (data/button#ok): ...". Name and place are left out when
// they are not known.
void LumUI::_traceLoadError(const std::string& message, const pugi::xml_node& where) const {
    // The document's name: the live file path, else the layout id of the state at the top.
    std::string file = liveFilePath;
    // Nested layouts climb to the outermost one, whose receiver is asked for the id.
    const LumUI* top = this;
    while (top->_superIndexUI) top = top->_superIndexUI;
    if (file.empty())
        if (auto* owner = dynamic_cast<runtime::Object*>(top->_ptr)) {
            const Dynamic state = Dynamic::instance(owner);
            if (runtime::Reflect::hasField(state, "_xml_id")) {
                const Dynamic id = runtime::Reflect::field(state, "_xml_id");
                if (!id.isNull()) file = id.toString();
            }
        }
    std::string text = "Layout";
    if (!file.empty()) text += " " + file;
    if (where) text += " (" + describe(where) + ")";
    RT_TRACE(Dynamic(text + ": " + message));
}

// Runs the passes in a fixed order, since later ones use what earlier ones have indexed: injected
// elements have to be in the tree before anything is collected from it, and groups have to exist
// before widgets name them.
void LumUI::load(ElementRef data) {
    _group_index.emplace();
    _asset_index.emplace();
    _tag_index.emplace();
    _definition_index.emplace();
    _mode_index.emplace();
    // Unlike the other indexes this one is kept, so variables set before the load survive it;
    // those of the document replace entries of the same name.
    if (!_variable_index) _variable_index.emplace();
    _modeDefaults.clear();
    // An empty document still reports its end, so a receiver waiting for "finish_load" gets it.
    if (!data || !data->node()) {
        _onFinishLoad();
        return;
    }
    pugi::xml_node root = data->node();

    // Only the outermost UI registers the "screen" region. It spans the whole game area unless a
    // "screen_override" that passes its test moves or resizes it.
    if (!_superIndexUI) {
        auto screen = runtime::make<LumUIRegion>(0, 0, LumG::width, LumG::height);
        screen->name = "screen";
        addAsset(screen.get(), "screen");
        pugi::xml_node over = root.child("screen_override");
        if (over && _loadTest(over)) {
            _loadPosition(over, screen.get());
            screen->set_width(_loadWidth(over, LumG::width));
            screen->set_height(_loadHeight(over, LumG::height));
        }
    }

    _data = data;

    // Inject: each "inject" is replaced in place by the top-level elements of its document.
    int injections = 0;
    // Looks for the first "inject" afresh in each round, so that those brought in by an injected
    // document are expanded too.
    for (pugi::xml_node inject = root.child("inject"); inject; inject = root.child("inject")) {
        const std::string id = U::xml_name(inject);
        ElementRef injected;
        // Past the cap the element is still removed below, just not read, so the loop comes to an
        // end.
        if (++injections > kMaxInjections) {
            _traceLoadError("too many injections (does \"" + id + "\" inject itself?); the rest are dropped", inject);
        } else {
            try {
                injected = U::xml(id, "xml");
            } catch (const runtime::Exception& e) {
                _traceLoadError(std::string("cannot read injected document \"") + id + "\": " + e.what(), inject);
            }
            if (!injected) _traceLoadError("injected document \"" + id + "\" not found", inject);
        }
        // The next sibling is fetched before the removal, as the removed node can no longer be
        // asked for it. Inserting before it keeps the order: A, inject, B with a document of X and
        // Y becomes A, X, Y, B.
        pugi::xml_node next = inject.next_sibling();
        root.remove_child(inject);
        if (!injected) continue;
        for (const pugi::xml_node& e : childElements(injected->node())) {
            if (next) root.insert_copy_before(e, next);
            else root.append_copy(e);
        }
    }

    // Include: the named documents' definitions, point size and defaults, nothing else.
    for (const pugi::xml_node& include : childElements(root, "include")) {
        const std::string id = U::xml_name(include);
        ElementRef doc;
        try {
            doc = U::xml(id);
        } catch (const runtime::Exception& e) {
            _traceLoadError(std::string("cannot read included document \"") + id + "\": " + e.what(), include);
        }
        if (!doc) continue;
        pugi::xml_node incRoot = doc->node();
        for (const pugi::xml_node& def : childElements(incRoot, "definition")) {
            // The "include:" prefix keeps these apart from the document's own definitions of the
            // same name.
            const std::string name = U::xml_name(def);
            (*_definition_index)["include:" + name] = unparentXML(handleIn(doc, def));
        }
        if (incRoot.child("point_size")) _loadPointSize(incRoot);
        // Defaults share one key space with the document's own, which are read later and replace
        // those of the same name.
        for (const pugi::xml_node& def : childElements(incRoot, "default"))
            if (_loadTest(def))
                (*_definition_index)["default:" + U::xml_name(def)] = unparentXML(handleIn(doc, def));
    }

    // Comes after the includes, so the document's own point size is applied last.
    if (root.child("point_size")) _loadPointSize(root);

    // Definitions, defaults and variables of the document itself.
    for (const pugi::xml_node& def : childElements(root, "definition")) {
        if (!_loadTest(def)) continue;
        const std::string name = U::xml_name(def);
        // The two prefixes are reserved for the keys written by the passes above and below; a
        // definition with such a name could overwrite one of those entries.
        if (name.find("default:") != std::string::npos || name.find("include:") != std::string::npos) continue;
        (*_definition_index)[name] = unparentXML(handleIn(_data, def));
    }
    for (const pugi::xml_node& def : childElements(root, "default"))
        if (_loadTest(def)) (*_definition_index)["default:" + U::xml_name(def)] = unparentXML(handleIn(_data, def));
    for (const pugi::xml_node& var : childElements(root, "variable")) {
        if (!_loadTest(var)) continue;
        const std::string name = U::xml_name(var);
        if (!name.empty()) (*_variable_index)[name] = U::xml_str(var, "value");
    }

    // Modes: every one is remembered as written, for the default mode after loading.
    for (const pugi::xml_node& mode : childElements(root, "mode")) {
        const std::string name = U::xml_name(mode);
        _modeDefaults.emplace_back(name, U::xml_bool(mode, "is_default", false));
        if (!_loadTest(mode)) continue;
        ElementRef changed = applyNodeConditionals(mode);
        // If the conditionals hand back the very same node, it gets a handle tied to the loaded
        // document.
        if (changed && changed->node() == mode) changed = handleIn(_data, mode);
        (*_mode_index)[name] = unparentXML(changed);
    }

    // Groups, made here or by the receiver.
    for (const pugi::xml_node& g : childElements(root, "group")) {
        // Groups are made ahead of the element pass, so a widget may name a group that is declared
        // further down. They also enter the member list before the widgets of that pass.
        if (!_loadTest(g)) continue;
        const std::string name = U::xml_name(g);
        const std::string custom = U::xml_str(g, "custom");
        Ref<LumUIGroup> group;
        if (!custom.empty() && _ptr)
            group = Ref<LumUIGroup>(_ptr->getRequest("ui_get_group:", this, Dynamic(custom), Dynamic()).as<LumUIGroup>());
        // Covers both no receiver and one that answers with nothing or with something that is no
        // group.
        if (!group) group = runtime::make<LumUIGroup>(0, 0);
        group->name = name;
        (*_group_index)[name] = group;
        add(group.get());
    }

    for (const pugi::xml_node& e : childElements(root)) _loadSub(e, 0);
    _postLoad(root);
}

// Takes one element from build to placement: build, common attributes, index and tags, tooltip,
// add, position. A "load_if" builds nothing itself; if its test holds, its children are loaded as
// if they stood in its place.
void LumUI::_loadSub(const pugi::xml_node& data, int32_t depth) {
    const std::string type = toLower(data.name());
    if (type == "load_if") {
        if (depth >= kMaxBlockDepth) {
            _traceLoadError("blocks nested too deeply; the inner ones are left out", data);
            return;
        }
        if (_loadTest(data) && hasChildElements(data))
            for (const pugi::xml_node& child : childElements(data)) _loadSub(child, depth + 1);
        return;
    }
    const std::string name = U::xml_name(data);
    LumUIGroup* group = data.attribute("group") ? getGroup(U::xml_str(data, "group")) : nullptr;
    // Holds the group while builders and the receiver run, which may drop other references to it.
    Ref<LumUIGroup> keepGroup(group);
    WidgetRef thing = _loadThing(type, data);
    // Null is a normal result here: "align", "change" and declarations make no widget.
    if (!thing) return;
    _loadGlobals(data, thing.get());
    // A widget without a name is shown as well, but cannot be looked up, and its tags are ignored
    // because the tag index stores names. A later widget with the same name takes over the entry.
    if (!name.empty()) {
        (*_asset_index)[name] = thing;
        if (auto* widget = dynamic_cast<ILumUIWidget*>(thing.get())) widget->name = name;
        const std::string tags = U::xml_str(data, "tags");
        if (!tags.empty()) _addTags(utext::split(tags, ","), name);
    }
    _loadTooltip(thing.get(), data);
    if (group) group->add(thing.get());
    else add(thing.get());
    // Placed last, when the widget is already a member of its group or of this UI and can be found
    // by name.
    _loadPosition(data, thing.get());
}

// Works from the element as _loadThingGetInfo resolves it; the element as written serves the
// receiver's parameters and the messages. Kinds that act on existing widgets come first, then
// declarations, then the builder table, and the receiver is asked last.
LumUI::WidgetRef LumUI::_loadThing(const std::string& type, const pugi::xml_node& data) {
    ElementRef info = _loadThingGetInfo(data);
    if (!info) return nullptr;
    const pugi::xml_node e = info->node();
    if (type == "position") {
        if (LumSprite* thing = getAsset(U::xml_name(e))) _loadPosition(e, thing);
        return nullptr;
    }
    // Kept for _postLoad, because sizes are not final yet.
    if (type == "failure") {
        if (!_failure_checks) _failure_checks.emplace();
        _failure_checks->push_back(unparentXML(info->document() ? info : _handleOf(e)));
        return nullptr;
    }
    if (type == "align") {
        _alignThing(e);
        return nullptr;
    }
    if (type == "change") {
        _changeThing(e);
        return nullptr;
    }
    if (isDeclaration(type)) return nullptr;
    if (Build build = findBuilder(type)) return build(*this, e);

    Dynamic made;
    // For an unknown kind such as "slider" the receiver gets the request "ui_get:slider" with the
    // resolved element as data and the written one in the parameter array.
    if (_ptr) {
        ElementRef resolved = info->document() ? info : _handleOf(e);
        made = _ptr->getRequest("ui_get:" + type, this, Dynamic::instance(resolved.get()),
                                Dynamic::array({Dynamic::instance(_handleOf(data).get())}));
    }
    // An answer that is no sprite cannot be added, so it is reported and dropped. No answer is
    // reported only for kinds the loader does not know.
    if (auto* sprite = made.as<LumSprite>()) return WidgetRef(sprite);
    if (!made.isNull()) _traceLoadError("the receiver's \"" + type + "\" is no sprite; it is left out", data);
    else if (!isKnownLeftover(type)) _traceLoadError("unknown element \"" + type + "\"; it is left out", data);
    return nullptr;
}

// A missing attribute sets the default instead of leaving the value alone, so visibility,
// activity, ID or alpha set by a builder does not survive this step.
void LumUI::_loadGlobals(const pugi::xml_node& data, runtime::Object* thing) {
    auto* basic = dynamic_cast<LumBasic*>(thing);
    if (!basic) return;
    basic->set_visible(U::xml_bool(data, "visible", true));
    basic->set_active(U::xml_bool(data, "active", true));
    basic->ID = U::xml_i(data, "num_id", 0);
    if (auto* sprite = dynamic_cast<LumSprite*>(thing)) sprite->set_alpha(U::xml_f(data, "alpha", 1.0));
}

// Each name is entered once per tag, however often it is passed in. The index is made on demand,
// so the call also works before a load.
void LumUI::_addTags(const std::vector<std::string>& tags, const std::string& name) {
    if (!_tag_index) _tag_index.emplace();
    for (const std::string& tag : tags) {
        std::vector<std::string>& names = (*_tag_index)[tag];
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

Ref<LumUI> LumUI::_loadLayout(const pugi::xml_node& data) {
    int32_t depth = 0;
    // Counts the layouts above this one: the outermost has depth 0, and one at depth 16 builds no
    // further layouts.
    for (const LumUI* up = this; up->_superIndexUI; up = up->_superIndexUI) ++depth;
    if (depth >= kMaxLayoutDepth) {
        _traceLoadError("layouts nested too deeply; the inner ones are left out", data);
        return nullptr;
    }
    const std::string name = U::xml_str(data, "name", true);
    // Read by this UI before the child exists, so references in x and y are resolved among this
    // UI's widgets.
    const double x = _loadWidth(data, 0, "x"), y = _loadHeight(data, 0, "y");
    Ref<LumUI> child = createUI(_handleOf(data));
    child->set_x(x);
    child->set_y(y);
    child->name = name;
    return child;
}

// Makes square tiles that fit the wanted size. The area is first raised to the minimum size; then
// the smaller of the two tile sides is used for both.
Ref<LumUITileTest> LumUI::_loadTileTest(const pugi::xml_node& data) {
    const int32_t tilesW = U::xml_i(data, "tiles_w", 2), tilesH = U::xml_i(data, "tiles_h", 2);
    double W = _loadWidth(data), H = _loadHeight(data);
    Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    if (bounds && bounds->min_width > W) W = bounds->min_width;
    if (bounds && bounds->min_height > H) H = bounds->min_height;
    // An area of 300 x 200 with 4 x 4 tiles gives sides of 75 and 50, so the tiles become 50 x 50.
    int32_t tileW = tileCount(W, tilesW), tileH = tileCount(H, tilesH);
    tileW = tileH = std::min(tileW, tileH);
    if (bounds) {
        // Four tiles of 50 need 200; a maximum width of 120 brings the side down to 30, and the
        // height follows to keep the tiles square.
        if (bounds->max_width != MaxMinSize::NO_LIMIT && double(tilesW) * tileW > bounds->max_width)
            tileW = tileCount(bounds->max_width, tilesW);
        if (bounds->max_height != MaxMinSize::NO_LIMIT && double(tilesH) * tileH > bounds->max_height)
            tileH = tileCount(bounds->max_height, tilesH);
        tileW = tileH = std::min(tileW, tileH);
    }
    // The floor of 2 has the last word, even over the maximum size. It also covers the 0 that
    // tileCount returns for no tiles or for an unusable side.
    tileW = std::max(tileW, 2);
    tileH = std::max(tileH, 2);
    // A colour that cannot be parsed becomes the value 0.
    const int32_t color1 = LumColor::fromString(U::xml_str(data, "color1", true, "0x808080")).value_or(0).value;
    const int32_t color2 = LumColor::fromString(U::xml_str(data, "color2", true, "0xc4c4c4")).value_or(0).value;
    const int32_t baseTileSize = U::xml_i(data, "base_tile_size", -1);
    const bool floorToEven = U::xml_bool(data, "floor_to_even", false);
    auto tiles = runtime::make<LumUITileTest>(0, 0, tileW, tileH, tilesW, tilesH, color1, color2, floorToEven);
    tiles->baseTileSize = baseTileSize;
    return tiles;
}

// Packs the two directions into one number: 0x10 is horizontal, 0x01 vertical and 0x11 both. Any
// other text, or none, means no tiling.
int32_t LumUI::_loadTileRule(const pugi::xml_node& data) {
    const std::string tile = U::xml_str(data, "tile", true);
    if (tile == "h" || tile == "horizontal") return 0x10;
    if (tile == "v" || tile == "vertical") return 0x01;
    if (tile == "hv" || tile == "vh" || tile == "both" || tile == "all" || tile == "true") return 0x11;
    return 0;
}

// Resolves ids to widgets, in the order written, so it runs after the element pass. Ids that name
// no asset are left out, and a list can end up shorter than its "ids".
void LumUI::_loadCursor(const pugi::xml_node& data) {
    for (const pugi::xml_node& list : childElements(data, "list")) {
        if (!cursorLists) cursorLists.emplace();
        const std::vector<std::string> ids = utext::split(U::xml_str(list, "ids"), ",");
        if (ids.empty()) continue;
        WidgetList widgets;
        for (const std::string& id : ids)
            if (LumSprite* w = getAsset(id)) widgets.emplace_back(w);
        cursorLists->push_back(std::move(widgets));
    }
}

// Tells whether a failure condition holds, so true means the layout has failed. With property
// "height", compare ">" and value "20%" on a screen 600 high, the limit is 120; a widget 150 high
// fails by 30.
bool LumUI::_checkFailure(const pugi::xml_node& data) {
    const std::string target = U::xml_str(data, "target", true);
    const std::string property = U::xml_str(data, "property", true);
    const std::string compare = U::xml_str(data, "compare", true);
    const std::string value = U::xml_str(data, "value", true);
    LumSprite* thing = getAsset(target);
    if (!thing) return false;
    const bool isW = property == "w" || property == "width", isH = property == "h" || property == "height";
    // A widget that cannot be resized has no measured size here: the check does not hold.
    auto* resizable = dynamic_cast<IResizable*>(thing);
    if (!resizable) return false;
    const double actual = isW ? resizable->get_width() : isH ? resizable->get_height() : 0;
    double limit = 0;
    // NaN marks a value that is no percentage; it is then tried as a plain number, and if it is
    // not one either, the check does not hold.
    const double percent = U::perc_to_float(value);
    if (!std::isnan(percent)) {
        limit = isW ? percent * screenWidth() : isH ? percent * screenHeight() : 0;
    } else if (U::isStrNum(value)) {
        limit = utext::parseFloat(value);
    } else {
        return false;
    }
    bool holds = false;
    double by = 0;
    if (compare == "<") holds = actual < limit, by = limit - actual;
    else if (compare == "<=") holds = actual <= limit, by = limit - actual;
    else if (compare == "=" || compare == "==") holds = actual == limit, by = std::abs(actual - limit);
    else if (compare == ">") holds = actual > limit, by = actual - limit;
    else if (compare == ">=") holds = actual >= limit, by = actual - limit;
    // Written only when the check holds. _postLoad stops at the first such check, so its amount is
    // the one that stays.
    if (holds) failed_by = by;
    return holds;
}

// Order matters here: widgets get their final sizes and places first, then the default mode is
// applied, then the failure checks measure the result, and the receiver hears of the end last.
void LumUI::_postLoad(const pugi::xml_node& data) {
    _postLoaded = true;
    for (const pugi::xml_node& e : childElements(data)) _postLoadThing(toLower(e.name()), e);
    // Moved out, so the member is already empty when setMode runs. Only the first mode marked as
    // default is applied.
    const std::vector<std::pair<std::string, bool>> modes = std::move(_modeDefaults);
    _modeDefaults.clear();
    for (const auto& [name, isDefault] : modes) {
        if (!isDefault) continue;
        setMode(name);
        break;
    }
    if (_failure_checks) {
        for (const ElementRef& check : *_failure_checks)
            if (check && _checkFailure(check->node())) {
                failed = true;
                break;
            }
        // The checks run once per load and are then dropped.
        _failure_checks.reset();
    }
    _onFinishLoad();
}

// Visits the elements a second time, now that every widget exists, so a size or position that
// refers to a widget further down the document can be resolved.
void LumUI::_postLoadThing(const std::string& type, const pugi::xml_node& data) {
    if (type == "load_if") {
        // As deep as the element pass went, and no deeper.
        if (_postLoadDepth >= kMaxBlockDepth) return;
        ++_postLoadDepth;
        // The destructor lowers the depth on each way out of the block, exceptions included.
        struct Leave {
            int32_t& depth;
            ~Leave() { --depth; }
        } leave{_postLoadDepth};
        if (_loadTest(data) && hasChildElements(data))
            for (const pugi::xml_node& child : childElements(data)) _postLoadThing(toLower(child.name()), child);
        return;
    }
    if (!_loadTest(data)) return;
    const std::string name = U::xml_name(data);
    const bool isGroup = type == "group";
    LumSprite* thing = isGroup ? getGroup(name) : getAsset(name);
    // Keeps the widget alive while the steps below change the layout.
    Ref<LumSprite> keep(thing);
    // Both have already run once in the element pass; the repeat catches widgets that were built
    // after them.
    if (type == "align") _alignThing(data);
    if (type == "change") _changeThing(data);
    if (type == "position") {
        if (thing) _loadPosition(data, thing);
        return;
    }
    if (type == "cursor") _loadCursor(data);
    if (!thing) return;
    if (!isGroup) {
        if (auto* resizable = dynamic_cast<IResizable*>(thing)) _postLoadResize(data, resizable);
        // Takes off the position from the first pass, so that _loadPosition starts from 0, 0
        // instead of adding to it. The resize comes before, as a position may depend on the size.
        _delta(thing, -thing->x, -thing->y);
        _loadPosition(data, thing);
    }
    const std::string sendTo = U::xml_str(data, "send_to", true);
    if (sendTo == "back" || sendTo == "bottom") _sendTo(thing, -1);
    else if (sendTo == "front" || sendTo == "top") _sendTo(thing, 1);
    // A nested layout that has not had its own post-load pass is told to run it; the flag set in
    // _postLoad keeps it from running twice.
    if (!isGroup)
        if (auto* child = dynamic_cast<LumUI*>(thing); child && !child->_postLoaded)
            child->getEvent("post_load", this, Dynamic(), Dynamic());
}

void LumUI::_postLoadResize(const pugi::xml_node& data, IResizable* thing) {
    // A size that refers to nothing (-1), 0 or the current size counts as none.
    auto read = [&](const char* att, const char* axis, double current) -> std::optional<double> {
        if (!data.attribute(att)) return std::nullopt;
        const double v = _getDataSize(axis, U::xml_str(data, att, true), -1);
        if (v == -1 || v == 0 || v == current || std::isnan(v)) return std::nullopt;
        return v;
    };
    std::optional<double> w = read("width", "w", thing->get_width());
    std::optional<double> h = read("height", "h", thing->get_height());
    Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    // Without bounds nothing is resized, whatever the element's width and height say.
    if (!bounds) return;
    // The wanted width is held within the bounds, and then both bounds are set to it, which leaves
    // _resizeThing one choice: 300 with a maximum of 200 becomes 200 to 200. If the minimum
    // exceeds the maximum, the maximum wins.
    if (w) {
        w = std::min(std::max(*w, bounds->min_width), bounds->max_width);
        bounds->min_width = bounds->max_width = *w;
    }
    if (h) {
        h = std::min(std::max(*h, bounds->min_height), bounds->max_height);
        bounds->min_height = bounds->max_height = *h;
    }
    _resizeThing(thing, bounds.get());
}

// Also called for an empty document; without a receiver it does nothing.
void LumUI::_onFinishLoad() {
    if (_ptr) _ptr->getEvent("finish_load", this, Dynamic(), Dynamic());
}

}  // namespace lumen
