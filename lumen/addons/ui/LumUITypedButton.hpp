/*
 * Holds the button together with the state that its skins, labels and resizing share. The skin
 * loaders cut or draw single frames, stack them into one sheet in the order up, over, down and
 * then the same three toggled, and hand that sheet to loadGraphic. loadGraphicSlice9 also records
 * its arguments in tile, resize_ratio and the underscore fields, and doResize feeds them back to
 * it so that the panels are drawn afresh at the new size. Set resize_point and resize_ratio_axis
 * before loading a skin, because loading can read them.
 */
#pragma once
// The toolkit's base button: the engine button with a widget identity (name, params, the four
// widget events), a toggle mode with its own frames and label, per-state label colours and
// visibilities, a centred label and pointer-over tracking. Its skin is one animated graphic of
// frames stacked top to bottom, built from a frame sheet, one image per state or nine-slice
// panels, and shared with equal buttons through the graphics cache.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/interfaces/ICursorPointable.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/ui/LumTypedButton.hpp"

namespace lumen {

class LumInput;

class LumUITypedButton : public LumTypedButton,
                         public IResizable,
                         public ILumUIWidget,
                         public ILumUIClickable,
                         public IHasParams,
                         public ICursorPointable {
    RT_CLASS(LumUITypedButton)
public:
    static const std::string CLICK_EVENT, OVER_EVENT, DOWN_EVENT, OUT_EVENT;

    static constexpr const char* DEFAULT_SKIN = "lumen/lumen-ui/img/button.png";
    static constexpr const char* DEFAULT_TOGGLE_SKIN = "lumen/lumen-ui/img/button_toggle.png";
    static constexpr int32_t DEFAULT_WIDTH = 80, DEFAULT_HEIGHT = 20;

    using Grid = std::optional<std::vector<int32_t>>;
    using Grids = std::optional<std::vector<Grid>>;
    using Assets = std::optional<std::vector<runtime::Dynamic>>;

    LumUITypedButton(double x = 0, double y = 0, LumButtonEvent::Callback onClick = nullptr);
    ~LumUITypedButton() override;

    // Handed to U::applyResize when a nine-slice skin is built. The loaders for plain frame sheets
    // put it back to -1.
    double resize_ratio = -1;
    int32_t resize_ratio_axis = 1;
    // The share of any growth that doResize moves to the left and up: at x 0.5 a button widened by
    // 40 shifts 20 to the left. Null leaves the position alone.
    runtime::Ref<LumPoint> resize_point;
    int32_t tile = 0;
    // Decides whether a sheet is cut into six frames or three.
    bool has_toggle = false;
    bool toggled = false;
    runtime::Ref<LumInput> inputOver;
    std::optional<uint32_t> up_color, over_color, down_color;
    std::optional<uint32_t> up_toggle_color, over_toggle_color, down_toggle_color;
    bool up_visible = true, over_visible = true, down_visible = true;
    bool up_toggle_visible = true, over_toggle_visible = true, down_toggle_visible = true;
    runtime::Ref<LumSprite> toggle_label;
    bool round_labels = true;
    // When set, doResize also resizes the label, provided it is an IResizable, and keeps the
    // margins it had.
    bool autoResizeLabel = false;
    bool _autoCleanup = true;
    // Cache keys of the frames this button added itself, each listed once.
    std::optional<std::vector<std::string>> _assetsToCleanup = std::vector<std::string>{};
    // Marks a skin drawn as transparent pixels because the first asset was empty. doResize looks
    // at it only while _slice9_assets is null.
    bool _no_graphic = false;
    // Size of one source frame, not of the whole sheet. Passing 0 to loadGraphicSlice9 keeps the
    // earlier value.
    int32_t _src_w = 0, _src_h = 0;
    // The source bitmap for each state, in sheet order. Two states may name the same one.
    std::optional<std::vector<int32_t>> _frame_indeces;
    Grids _slice9_arrays;
    // Null while the default skin is shown, which loadGraphicSlice9 fills in locally.
    Assets _slice9_assets;
    // A pooled point owned by this button, so it must not be shared with another one.
    runtime::Ref<LumPoint> _centerLabelOffset;

    LUM_UI_SIZE_ACCESSORS(LumTypedButton)

    bool set_toggled(bool value);
    LumSprite* set_toggle_label(LumSprite* value);
    bool get_justMousedOver() const;
    bool get_mouseIsOver() const;
    bool get_mouseIsOut() const;
    bool get_justMousedOut() const;

    void forceStateHandler(const std::string& event);
    LumSprite* fetchAndShowCorrectLabel();
    virtual void copyStyle(LumUITypedButton* other);
    void resize(double w, double h) override;
    virtual void autoCenterLabel();
    void setCenterLabelOffset(double x, double y);
    runtime::Ref<LumPoint> getCenterLabelOffset() const;
    void setAllLabelOffsets(double x, double y);

    // ---- skins ----
    void loadGraphicSlice9(Assets assets = std::nullopt, int32_t W = DEFAULT_WIDTH, int32_t H = DEFAULT_HEIGHT,
                           Grids grids = std::nullopt, int32_t tileMode = 0, double ratio = -1, bool toggle = false,
                           int32_t srcW = 0, int32_t srcH = 0,
                           std::optional<std::vector<int32_t>> frameIndices = std::nullopt);
    void loadGraphicsMultiple(std::vector<runtime::Dynamic> assets, const std::string& key = "");
    void loadGraphicsUpOverDown(const runtime::Dynamic& asset, bool toggle = false,
                                const std::optional<std::string>& key = std::nullopt);
    // The result can be the bitmap held by the graphics cache, so callers must not dispose of it.
    runtime::Ref<platform::BitmapData> grabButtonFrame(const platform::BitmapData& sheet, int32_t state,
                                                       bool toggle = false, int32_t w = 0, int32_t h = 0,
                                                       const std::optional<std::string>& key = std::nullopt);
    // Gives null without an up frame.
    static runtime::Ref<platform::BitmapData> assembleButtonFrames(const platform::BitmapData* up,
                                                                   const platform::BitmapData* over,
                                                                   const platform::BitmapData* down);
    static runtime::Ref<platform::BitmapData> combineToggleBitmaps(const platform::BitmapData& normal,
                                                                   const platform::BitmapData& toggle);
    runtime::Ref<platform::BitmapData> getBmp(const runtime::Dynamic& asset);
    void addToCleanup(const std::string& key);
    void cleanup();
    // With redraw false the skin is kept, and only the label and position are adjusted.
    void doResize(double W, double H, bool redraw = true);
    void copyGraphic(LumUITypedButton* other);

    // The skin key parts, as the cache keys spell them.
    static std::string keyText(const Assets& assets);
    static std::string keyText(const Grids& grids);
    static std::string keyText(const std::optional<std::vector<int32_t>>& list);
    static std::string frameKey(const std::optional<std::string>& key, double x, double y, double w, double h);

    // ---- base overrides ----
    void updateStatusAnimation() override;
    void updateButton() override;
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void update(double elapsed) override;
    void draw() override;
    bool set_visible(bool value) override;
    double set_x(double value) override;
    double set_y(double value) override;
    void graphicLoaded() override;
    void destroy() override;

protected:
    enum class LabelState { Up, Over, Down };
    // The label steps shared by the four handlers.
    void applyLabelState(LabelState state);
    void send(const std::string& event);
    double placeLabel(double buttonCoord, double centre, double offset) const;
};

}  // namespace lumen
