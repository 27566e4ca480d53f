#pragma once
// The layout widget group: the widgets of one screen or panel in draw order, a registry of
// them by name (with named groups, tags, definitions, variables and modes; lookups climb to
// the parent layout), the builder of screens from XML layout documents, and the hub through
// which widgets hand their events to the innermost state that takes widget events.
//
// Elements are nodes of a pugixml tree. A layout keeps the documents it stores alive through
// UXml handles; builders get the resolved element as a plain node, valid for the call.
//
// The receiver and the parent layout are not owned: the receiver (a state, a parent layout, a
// tab menu) owns this layout, and a parent owns its child layouts as members.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/UIEnums.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "runtime/Dynamic.hpp"

namespace pugi {
class xml_node;
}
namespace runtime {
class ClassInfo;
class Object;
}  // namespace runtime

namespace lumen {

class Anchor;
class BorderDef;
class FontDef;
class LumObject;
class LumPoint;
class LumText;
class LumUIText;
class LumUITileTest;
class MaxMinSize;
struct IResizable;
struct IFireTongue;
struct ILumUIState;

class LumUI : public LumUIGroup, public IEventGetter {
    RT_CLASS(LumUI)
public:
    using ElementRef = runtime::Ref<UXml>;
    using WidgetRef = runtime::Ref<LumSprite>;
    using WidgetList = std::vector<WidgetRef>;
    using Variables = std::map<std::string, std::string>;
    using ElementIndex = std::map<std::string, ElementRef>;
    // (flag, context, safe) to the shown text; used when no tongue is set.
    using TextFallback = std::function<runtime::Dynamic(const std::string&, const std::string&, bool)>;

    // With a document, loads it at once. Variables are copied: later changes to the caller's
    // map do not reach the layout.
    explicit LumUI(ElementRef data = nullptr, IEventGetter* ptr = nullptr, LumUI* superIndex = nullptr,
                   IFireTongue* tongue = nullptr, std::string liveFilePath = "",
                   const Variables* variables = nullptr);
    ~LumUI() override;

    // ---- fields ----
    // While set, update holds the members back until safe_input_delay_time has passed.
    bool do_safe_input_delay = true;
    double safe_input_delay_time = 0.01;
    // Set by loading when a failure check of the document held, and by how much.
    bool failed = false;
    double failed_by = 0;
    // Handed on to child layouts; nothing in the engine reads it otherwise.
    std::string liveFilePath;
    WidgetRef focus;
    TextFallback getTextFallback;
    // Widget lists for the widget cursor, from the document's "cursor" elements.
    std::optional<std::vector<WidgetList>> cursorLists;
    IFireTongue* _ptr_tongue = nullptr;
    // The document last loaded.
    ElementRef _data;
    std::string _curr_mode;
    bool _postLoaded = false;
    // Size of one layout point.
    double _pointX = 1.0, _pointY = 1.0;
    // The indices exist once a document was loaded (load makes them anew; the variables stay).
    std::optional<std::map<std::string, runtime::Ref<LumUIGroup>>> _group_index;
    std::optional<std::map<std::string, WidgetRef>> _asset_index;
    std::optional<std::map<std::string, std::vector<std::string>>> _tag_index;
    std::optional<ElementIndex> _definition_index;
    std::optional<Variables> _variable_index;
    std::optional<ElementIndex> _mode_index;
    IEventGetter* _ptr = nullptr;
    LumUI* _superIndexUI = nullptr;
    double _safe_input_delay_elapsed = 0;
    std::optional<std::vector<ElementRef>> _failure_checks;
    // Bitmap cache keys that cleanup removes, and keys of scaled bitmaps this layout made.
    std::optional<std::vector<std::string>> _assetsToCleanUp;
    std::optional<std::vector<std::string>> _scaledAssets;

    // ---- construction ----
    // A child layout reporting to this one and looking names up here when it lacks them.
    runtime::Ref<LumUI> createUI(ElementRef data = nullptr);
    WidgetRef loadThing(const std::string& type, const pugi::xml_node& data);

    // ---- registry ----
    // False when the key is taken. The widget joins this layout's own group of that id when
    // there is one (the parents' groups too with recursive), else this layout.
    bool addAsset(LumSprite* asset, const std::string& key, const std::string& group_id = "",
                  bool recursive = false);
    LumSprite* getAsset(const std::string& key, bool recursive = true) const;
    bool hasAsset(const std::string& key, bool recursive = true) const;
    LumUIGroup* getGroup(const std::string& key, bool recursive = true) const;
    LumText* getLumText(const std::string& key, bool recursive = true) const;
    ElementRef getMode(const std::string& key, bool recursive = true) const;
    WidgetList getAllAssets() const;
    std::vector<std::string> getAssetKeys() const;
    std::optional<WidgetList> getAssetsWithTag(const std::string& tag) const;
    // The registered group whose members hold the widget (looked up by key when none is given).
    LumUIGroup* getAssetGroup(const std::optional<std::string>& key = std::nullopt, LumSprite* thing = nullptr) const;
    // Null when the widget was destroyed or not found.
    WidgetRef removeAsset(const std::string& key, bool destroy = true);
    WidgetRef replaceAsset(const std::string& key, LumSprite* replace, bool center_x = true, bool center_y = true,
                           bool destroy_old = true);
    void addToCleanup(const std::string& key);
    void addToScaledAssets(const std::string& key);
    // Removes the listed bitmaps from the cache once; later registrations are ignored.
    void cleanup();

    // ---- event hub ----
    // The innermost state of the current state's sub-state chain when it takes widget events;
    // null otherwise (a plain sub-state over a UI state hides it).
    static ILumUIState* getLeafUIState();
    // Hands the event to that state's getEvent at once; dropped without one.
    static void event(const std::string& name, runtime::Object* sender, const runtime::Dynamic& data = {},
                      const runtime::Dynamic& params = {});
    // Gives the widget the focus of the innermost UI state (true) or takes it away (false).
    static void forceFocus(bool focused, runtime::Object* widget);
    // The innermost UI state's "_tongue", or null.
    static runtime::Dynamic __getTongue();

    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic& params) override;
    void callEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                   const runtime::Dynamic& params = {});
    // While an open drop-down list holds the focus, every other clickable member skips its
    // pointer handling; losing the focus gives it back to exactly the widgets it took it from.
    void onFocus(runtime::Object* widget);
    void onFocusLost(runtime::Object* widget);

    // ---- properties and other operations ----
    // True while the receiver is the innermost UI state.
    bool get_isRoot() const;
    IFireTongue* get_tongue() const { return _ptr_tongue; }
    void _tongueSet(const Members& list, IFireTongue* tongue);
    const std::string& get_currMode() const { return _curr_mode; }
    // Direction -1 draws the widget first (behind), 1 last (in front); anything else does nothing.
    void _sendTo(LumSprite* thing, int32_t direction);
    int32_t thisWidth() const;
    int32_t thisHeight() const;
    void destroy() override;

    // ---- definitions, variables and conditions (LumUIDefinitions.cpp) ----
    struct VarValue {
        std::string variable, value, op;
    };
    // The element as a builder reads it (merged with its default and named definitions, with
    // its conditional changes), or null when its load conditions fail. An element with none of
    // these resolves to itself.
    ElementRef _loadThingGetInfo(const pugi::xml_node& data);
    ElementRef getDefinition(const std::string& key, bool recursive = true) const;
    // A merged copy; a null element gives the definition, a null definition the element.
    static ElementRef consolidateData(const pugi::xml_node& data, const ElementRef& definition,
                                      bool combineUniqueChildren = false);
    // The element, or a copy with its "locale", "haxedef" and "window" changes applied.
    ElementRef applyNodeConditionals(const pugi::xml_node& data) const;
    // Applies the changes of one kind to the element in place.
    void applyNodeChanges(pugi::xml_node data, const std::string& nodeName) const;
    bool _loadTest(const pugi::xml_node& data) const;
    bool _loadTestSub(const pugi::xml_node& node) const;
    std::optional<std::string> getVariable(const std::string& key, bool recursive = true) const;
    bool checkVariable(const std::string& key, const std::string& otherValue, const std::string& type,
                       const std::string& op = "==", bool recursive = true) const;
    static std::optional<VarValue> parseVarValue(const std::string& varString);
    // The element's typed "param" children as a list in "sort" order; null without any.
    static runtime::Dynamic getParams(const pugi::xml_node& data);
    // A handle on a node of some tree that does not keep the tree alive.
    static ElementRef borrowElement(const pugi::xml_node& node);

    // ---- document loading passes (LumUILoad.cpp) ----
    // Rebuilds the indices and builds the document's widgets; with null only reports
    // "finish_load".
    void load(ElementRef data);
    void _loadSub(const pugi::xml_node& data, int32_t depth = 0);
    WidgetRef _loadThing(const std::string& type, const pugi::xml_node& data);
    void _loadGlobals(const pugi::xml_node& data, runtime::Object* thing);
    void _addTags(const std::vector<std::string>& tags, const std::string& name);
    runtime::Ref<LumUI> _loadLayout(const pugi::xml_node& data);
    runtime::Ref<LumUITileTest> _loadTileTest(const pugi::xml_node& data);
    // The nine-slice tiling flags of a "tile" attribute.
    static int32_t _loadTileRule(const pugi::xml_node& data);
    void _loadCursor(const pugi::xml_node& data);
    bool _checkFailure(const pugi::xml_node& data);
    void _postLoad(const pugi::xml_node& data);
    void _postLoadThing(const std::string& type, const pugi::xml_node& data);
    void _onFinishLoad();
    // A handle that keeps the node's tree alive: on the node itself when it belongs to the
    // loaded document, else on a copy of it.
    ElementRef _handleOf(const pugi::xml_node& node) const;
    // A traced message naming the layout and where the element sits in its document.
    void _traceLoadError(const std::string& message, const pugi::xml_node& where) const;
    // The post-load resize of a widget by its "width", "height" and size limits.
    void _postLoadResize(const pugi::xml_node& data, IResizable* thing);

    // ---- positions and sizes (LumUIPositions.cpp) ----
    // What _getOperation splits off a reference: the left text, one of + - * / ^, the operand,
    // and whether the operand was written in points.
    struct SizeOperation {
        std::string left, op;
        double operand = 0;
        bool points = false;
    };
    // Size attributes are size expressions; an absent one gives the default. Each element's
    // single "round" attribute rounds all of them.
    double _loadX(const pugi::xml_node& data, double default_ = 0);
    double _loadY(const pugi::xml_node& data, double default_ = 0);
    double _loadWidth(const pugi::xml_node& data, double default_ = 10, const std::string& str = "width",
                      const std::string& defaultRound = "");
    double _loadHeight(const pugi::xml_node& data, double default_ = 10, const std::string& str = "height",
                       const std::string& defaultRound = "");
    double _loadScale(const pugi::xml_node& data, double default_ = 1, const std::string& str = "scale");
    double _loadScaleX(const pugi::xml_node& data, double default_ = 1);
    double _loadScaleY(const pugi::xml_node& data, double default_ = 1);
    // One size expression measured on the target axis ("w"/"width" or "h"/"height"); -1 marks
    // a reference to nothing.
    double _getDataSize(const std::string& target, const std::string& str, double default_ = 0);
    double _getStretch(int32_t index, const std::string& target, const std::string& str);
    std::optional<SizeOperation> _getOperation(const std::string& str);
    double _doOperation(double value, const std::string& op, double operand);
    // Index 0 makes a bare widget name its far edge, 1 its near edge.
    double getAssetProperty(int32_t index, const std::string& target, const std::string& str);
    Rounding getRound(const pugi::xml_node& node, const std::string& default_ = "");
    double doRound(double value, Rounding round);
    void _loadPointSize(const pugi::xml_node& data);
    // Anchors and centring first, then the "x" and "y" offsets.
    void _loadPosition(const pugi::xml_node& data, LumObject* thing);
    double _getAnchorPos(LumObject* thing, const std::string& axis, const std::string& str);
    runtime::Ref<Anchor> _loadAnchor(const pugi::xml_node& data);
    // A pooled point; the caller puts it back.
    runtime::Ref<LumPoint> _loadCompass(const pugi::xml_node& data, const std::string& att = "resize_point");
    // Centres on the game area, not on the "screen" region.
    static LumObject* _center(LumObject* thing, bool X = true, bool Y = true);
    static void _delta(LumObject* thing, double X = 0, double Y = 0);
    // The widget registered under the name, as the object it is placed as.
    LumObject* _assetObject(const std::string& name) const;

    // ---- alignment, size limits and changes (LumUIAlign.cpp) ----
    // Raises on a missing "objects" child or an axis other than horizontal and vertical.
    void _alignThing(const pugi::xml_node& data);
    void _doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                  LumPoint* bounds, bool allowGrow = true, bool allowShrink = true);
    // Null when the element has no "exact_size", "min_size" or "max_size" child.
    runtime::Ref<MaxMinSize> calcMaxMinSize(const pugi::xml_node& data, std::optional<double> width = std::nullopt,
                                            std::optional<double> height = std::nullopt);
    void _resizeThing(IResizable* thing, const MaxMinSize* limits);
    // A new point: the ratio (-1 when none) and its axis (0 horizontal, 1 vertical).
    runtime::Ref<LumPoint> getResizeRatio(const pugi::xml_node& data, int32_t defaultAxis = 1);
    void _changeThing(const pugi::xml_node& data);
    void _changeParamsThing(const pugi::xml_node& data);
    void _changeParams(const pugi::xml_node& data, LumObject* widget);

    // ---- texts, fonts and colours (LumUIBuildText.cpp) ----
    // Through the tongue, else the fallback (both formatted by the code), else the flag itself.
    std::string getText(const std::string& flag, const std::string& context = "data", bool safe = true,
                        const std::string& code = "");
    std::string formatFromCode(const std::string& text, const std::string& code);
    std::string _loadString(const pugi::xml_node& data, const std::string& att);
    // Font names and sizes go through the innermost UI state's tongue when it has one.
    static std::string font(const std::string& name, const std::optional<std::string>& style = std::nullopt,
                            const std::optional<std::string>& extension = std::nullopt);
    static int32_t fontSize(const std::string& name, int32_t size);
    static std::string fontStr(const std::string& name, const std::optional<std::string>& style = std::nullopt);
    std::optional<std::string> _loadFontFace(const pugi::xml_node& data);
    runtime::Ref<FontDef> _loadFontDef(const pugi::xml_node& data);
    // A colour that does not parse raises.
    int32_t _loadColor(const pugi::xml_node& data, const std::string& att = "color",
                       int32_t default_ = int32_t(0xFFFFFFFF));
    runtime::Ref<BorderDef> _loadBorder(const pugi::xml_node& data);
    runtime::Ref<LumUIText> _loadText(const pugi::xml_node& data);


    // ---- buttons, check boxes and radio groups (LumUIBuildButtons.cpp) ----
    // (The widget classes are declared where first named, so that this block stays its own.)
    // A text button, or a sprite button when the element has a usable "sprite" child; toggle
    // buttons have six skin slots; "tab_menu" gives tab skins and white labels by default.
    runtime::Ref<class LumUITypedButton> _loadButton(const pugi::xml_node& data, bool attachParams = true,
                                               bool makeToggle = false, const std::string& loadCode = "");
    runtime::Ref<class LumUICheckBox> _loadCheckBox(const pugi::xml_node& data);
    runtime::Ref<class LumUIRadioGroup> _loadRadioGroup(const pugi::xml_node& data);
    // Formats the label of a button or check box from the element's "text" child and sets
    // the per-state label colours; the label, or null without a "text" child.
    LumText* formatButtonText(const pugi::xml_node& data, LumSprite* widget);
    runtime::Ref<class ButtonLabelStyle> getLabelStyleFromData(const pugi::xml_node& data);
    // Null when no definition has that key.
    runtime::Ref<ButtonLabelStyle> getLabelStyleFromDefinition(const std::string& key, bool recursive = true);
    // The skin of a new button from the element's "graphic" children (or the defaults).
    void _loadButtonGraphics(const pugi::xml_node& data, LumUITypedButton& button, int32_t W, int32_t H,
                             double resizeRatio, bool makeToggle, const std::string& loadCode);
    // The image of a check box's box or mark, a radio box or dot: the named image, else the
    // first child of that name built as a sprite, else null (the widget's own default).
    runtime::Dynamic _loadBoxImage(const pugi::xml_node& data, const std::string& src, const char* childName);

    // ---- input texts and numeric steppers (LumUIBuildInputs.cpp) ----
    runtime::Ref<class LumUIInputText> _loadInputText(const pugi::xml_node& data);
    runtime::Ref<class LumUINumericStepper> _loadNumericStepper(const pugi::xml_node& data, bool attachParams = true);

    // ---- drop-down and tab menus (LumUIBuildMenus.cpp) ----
    // Header parts come from named definitions; a missing one is left to the header's default.
    runtime::Ref<class LumUIDropDownMenu> _loadDropDownMenu(const pugi::xml_node& data);
    // Tabs from the "tab" children, one child layout per "group" child.
    runtime::Ref<class LumUITabMenu> _loadTabMenu(const pugi::xml_node& data);


    // ---- nine-slice panels, sprites and scaled images (LumUIBuildSprites.cpp) ----
    // A nine-slice panel, or null when its width or height comes out 0. The load code
    // "tab_menu" gives a panel without "src" the tab menu's flat image.
    runtime::Ref<class LumUI9SliceSprite> _load9SliceSprite(const pugi::xml_node& data,
                                                            const std::string& load_code = "");
    runtime::Ref<class LumUISprite> _loadSprite(const pugi::xml_node& data);
    // The image path (or bitmap cache key of a copy scaled for this screen's shape) of the
    // attribute `src`; "" without an image, null when the copy's image cannot be read.
    std::optional<std::string> loadScaledSrc(const pugi::xml_node& data, const std::string& src = "src",
                                             const std::string& scale = "scale", int32_t tilesW = 1,
                                             int32_t tilesH = 1);
    static bool loadSmooth(const pugi::xml_node& data, bool default_);
    // Moves the slice lines (in place) onto the copy `src` of the attribute's image.
    std::optional<std::vector<int32_t>> load9SliceSprite_scaleSub(std::optional<std::vector<int32_t>> slice9,
                                                                  const pugi::xml_node& data, const std::string& src,
                                                                  const std::string& srcAttribute = "src");
    // A new bitmap of the rectangle "x,y,w,h" of the image; null without the image or four numbers.
    static runtime::Ref<platform::BitmapData> _loadBitmapRect(const std::string& source_id,
                                                              const std::string& rect_text);
    // Clamps a width, then a height, by size limits: a minimum first, else a maximum.
    static void _clampSize(const MaxMinSize& bounds, int32_t& w, int32_t& h);


    // ---- tooltips (LumUIBuildTooltips.cpp) ----
    // Registers the tooltip of the element's "tooltip" child, if any, for the widget with the
    // innermost UI state's tooltip manager.
    void _loadTooltip(LumSprite* widget, const pugi::xml_node& data);
    // The record of a "tooltip" element; null reads the layout's "default:tooltip" alone.
    runtime::Ref<class TooltipRecord> _loadTooltipData(const pugi::xml_node& data);
    void _loadTooltipText(const pugi::xml_node& data, const std::string& att, class TooltipRecord* record);
    void _loadTooltipStyle(const pugi::xml_node& data, class TooltipRecord* record);


    // ---- regions, boxes, lines and bars (LumUIBuildShapes.cpp) ----
    runtime::Ref<class LumUIRegion> _loadRegion(const pugi::xml_node& data);
    // A hollow rectangle; equal boxes share one cached bitmap.
    runtime::Ref<class LumUISprite> _loadBox(const pugi::xml_node& data);
    runtime::Ref<class LumUILine> _loadLine(const pugi::xml_node& data);
    runtime::Ref<class LumUIBar> _loadBar(const pugi::xml_node& data);


    // ---- modes, visibility, variables and requests (LumUIModes.cpp) ----
    // Applies the named mode's instructions to this layout or, with a target, the same mode to
    // the nested layout of that name. Nothing at all happens when the mode is current already;
    // an unknown mode only becomes current.
    void setMode(const std::string& mode_id, const std::string& target_id = "");
    const std::string& set_currMode(const std::string& mode_id);
    // By name: one, several separated by "," (taken as written), or "*" for every widget of
    // this layout's own index. An unset active status leaves `active` alone.
    void showThing(const std::string& name, bool visible = true, std::optional<bool> active = std::nullopt);
    // This layout only; hiding also deactivates unless an active status is given.
    void showAsset(const std::string& key, bool visible = true, std::optional<bool> active = std::nullopt);
    void showGroup(const std::string& key, bool visible = true, std::optional<bool> active = std::nullopt);
    // The new visibility; false when the key names nothing here.
    bool toggleShow(const std::string& key);
    void setVariable(const std::string& key, const std::string& value);
    void setSuperIndex(LumUI* ui);
    // Switches pointer handling of the clickables under `widget` off (or on), sparing the one
    // drop-down list given.
    void setWidgetSuppression(LumSprite* widget, runtime::Object* spared, bool suppressed = true);
    // Reports the loss of the old focus before the gain of the new one.
    LumSprite* set_focus(LumSprite* widget);
    IFireTongue* set_tongue(IFireTongue* tongue);
    // The innermost UI state's answer to a widget's request; null without one.
    static runtime::Dynamic request(const std::string& name, runtime::Object* sender, const runtime::Dynamic& data = {},
                                    const runtime::Dynamic& params = {});
    void sendToFront(const std::string& name, bool recursive = true);
    void sendToBack(const std::string& name, bool recursive = true);
    // The first slot holding `original` (the groups of the index first, then this layout's own
    // members) takes the replacement; with none and splice, the slot goes.
    void replaceInGroup(LumSprite* original, LumSprite* replace, bool splice = false);
    // The "screen" widget's size when there is one here or above, else the game's.
    int32_t screenWidth() const;
    int32_t screenHeight() const;
    // Orders parameter records by their "sort" field.
    static int32_t sortParams(const runtime::Dynamic& a, const runtime::Dynamic& b);
    static ElementRef unparentXML(const ElementRef& node);
    // Holds the members still until safe_input_delay_time of frame time has passed.
    void update(double elapsed) override;

private:
    // Clickables that the focus switched off, to be switched on again when it ends.
    std::vector<runtime::Ref<runtime::Object>> _focusSuppressed;
    // Keeps the tongue alive when it is an object of its own.
    runtime::Ref<runtime::Object> _tongueHold;
    // Set while this layout hands "post_load" down, so that it does not come back up for ever.
    bool _forwardingPostLoad = false;
    // Every top-level mode of the document being loaded, as written: name and "is_default".
    std::vector<std::pair<std::string, bool>> _modeDefaults;
    // How deep the post-load pass is inside blocks.
    int32_t _postLoadDepth = 0;
};

}  // namespace lumen
