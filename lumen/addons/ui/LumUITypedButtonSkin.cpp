// The typed button's skins: building the stacked-frame graphic from nine-slice panels, one
// frame sheet or one image per state, sharing it through the graphics cache, and resizing.

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

const char* const AMBIGUOUS =
    "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I can't tell "
    "if it's a stacked set of frames or a single frame.";

// An empty list gives [], which stays distinct from the null that the keyText functions write for
// an absent one.
std::string join(const std::vector<std::string>& parts) {
    std::string s = "[";
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
    return s + "]";
}

std::string assetText(const Dynamic& asset) { return asset.isNull() ? std::string("null") : asset.toString(); }

// Also false when there is no graphics cache, so callers then build the skin again.
bool cached(const std::string& key) { return LumG::bitmap && LumG::bitmap->get(key); }

// Used with the default skins only, where it replaces any grids the caller passed.
std::vector<int32_t> defaultGrid() { return LumStringUtil::toIntArray(std::string_view("6,6,11,11")).value(); }

}  // namespace

std::string LumUITypedButton::keyText(const Assets& assets) {
    if (!assets) return "null";
    std::vector<std::string> parts;
    for (const Dynamic& a : *assets) parts.push_back(assetText(a));
    return join(parts);
}

std::string LumUITypedButton::keyText(const std::optional<std::vector<int32_t>>& list) {
    if (!list) return "null";
    std::vector<std::string> parts;
    for (int32_t v : *list) parts.push_back(std::to_string(v));
    return join(parts);
}

// An absent grid still takes its place in the list: one grid of 6,6,11,11 followed by an absent
// one gives [[6,6,11,11],null].
std::string LumUITypedButton::keyText(const Grids& grids) {
    if (!grids) return "null";
    std::vector<std::string> parts;
    for (const Grid& g : *grids) parts.push_back(keyText(g));
    return join(parts);
}

std::string LumUITypedButton::frameKey(const std::optional<std::string>& key, double x, double y, double w, double h) {
    using runtime::formatFloat;
    // The rectangle is part of the key, so frames cut from one sheet at different places or sizes
    // get separate cache entries.
    return key.value_or("null") + "{x:" + formatFloat(x) + "y:" + formatFloat(y) + "w:" + formatFloat(w) +
           "h:" + formatFloat(h) + "}";
}

Ref<BitmapData> LumUITypedButton::getBmp(const Dynamic& asset) {
    LumUIImages::install();
    return U::getBmp(asset);
}

Ref<BitmapData> LumUITypedButton::grabButtonFrame(const BitmapData& sheet, int32_t state, bool toggle, int32_t w,
                                                  int32_t h, const std::optional<std::string>& key) {
    // A zero size is derived from the sheet: a toggle sheet 120 high and a plain one 60 high both
    // give frames 20 high.
    if (h == 0) h = int32_t(sheet.height() / (toggle ? 6 : 3));
    if (w == 0) w = sheet.width();
    double fy = double(h) * state;
    // Reached when the caller's h is too large for six rows. With a sheet 80 high and h 20, state
    // 4 asks for y 80, which is past the end. There are 4 frames, so it takes y 60 instead, and
    // state 5 takes y 40.
    if (h > 0 && fy >= sheet.height()) {
        // A four-frame toggle sheet: its toggled normal frame serves the toggled highlight,
        // its pressed frame the toggled pressed state.
        const int32_t frames = sheet.height() / h;
        if (frames == 4) {
            if (state == 4) fy = double(h) * 3;
            else if (state == 5) fy = double(h) * 2;
        }
    }
    // The key is made after fy is settled, so a state that borrows another state's frame shares
    // its cache entry too.
    const std::string fk = frameKey(key, 0, fy, w, h);
    // A hit returns the cache's own bitmap, not a copy.
    if (LumGraphic* g = LumG::bitmap ? LumG::bitmap->get(fk) : nullptr)
        if (g->bitmap) return g->bitmap;
    // A bitmap needs at least one pixel each way, even if the frame size came out as 0.
    auto frame = runtime::make<BitmapData>(std::max(w, 1), std::max(h, 1));
    frame->copyPixels(sheet, platform::Rect{0, int(fy), w, h}, 0, 0);
    // Without a key the frame is not cached and belongs to the caller alone. Frames found in the
    // cache above are not noted for cleanup, since this call did not add them.
    if (key && LumG::bitmap) {
        LumG::bitmap->add(Dynamic(frame), true, fk);
        addToCleanup(fk);
    }
    return frame;
}

Ref<BitmapData> LumUITypedButton::assembleButtonFrames(const BitmapData* up, const BitmapData* over,
                                                       const BitmapData* down) {
    if (!up) return nullptr;
    // The up frame sets the width and row height for the whole sheet, so over and down should
    // match it. Three frames of 80 by 20 give a sheet of 80 by 60 with rows at 0, 20 and 40.
    const int h = up->height();
    // Rows have no gaps: a down frame without an over frame is left out, and the sheet has one
    // row.
    const int count = over ? (down ? 3 : 2) : 1;
    auto sheet = runtime::make<BitmapData>(up->width(), h * count);
    sheet->copyPixels(*up, platform::Rect{0, 0, up->width(), h}, 0, 0);
    if (over) sheet->copyPixels(*over, platform::Rect{0, 0, over->width(), over->height()}, 0, h);
    if (over && down) sheet->copyPixels(*down, platform::Rect{0, 0, down->width(), down->height()}, 0, 2 * h);
    return sheet;
}

Ref<BitmapData> LumUITypedButton::combineToggleBitmaps(const BitmapData& normal, const BitmapData& toggle) {
    // The toggled rows start right below the normal ones. Two halves 60 high give 120, so with
    // frames 20 high the toggled up frame at y 60 is frame 3.
    auto both = runtime::make<BitmapData>(normal.width(), normal.height() + toggle.height());
    both->copyPixels(normal, platform::Rect{0, 0, normal.width(), normal.height()}, 0, 0);
    both->copyPixels(toggle, platform::Rect{0, 0, toggle.width(), toggle.height()}, 0, normal.height());
    return both;
}

void LumUITypedButton::loadGraphicsUpOverDown(const Dynamic& asset, bool toggle, const std::optional<std::string>& key) {
    // Dropping the panels keeps a later doResize from drawing an earlier nine-slice skin over this
    // one.
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    // The flag is raised here but not lowered, so a button that already toggles has its sheet cut
    // into six even when toggle is false.
    if (toggle) has_toggle = true;
    Ref<BitmapData> sheet;
    // A bitmap is used directly and a string is looked up. Any other asset leaves the current
    // graphic in place.
    if (BitmapData* b = asset.as<BitmapData>()) sheet = Ref<BitmapData>(b);
    else if (asset.isString()) sheet = getBmp(asset);
    if (!sheet) return;
    Ref<BitmapData> up = grabButtonFrame(*sheet, 0, has_toggle, 0, 0, key);
    Ref<BitmapData> over = grabButtonFrame(*sheet, 1, has_toggle, 0, 0, key);
    Ref<BitmapData> down = grabButtonFrame(*sheet, 2, has_toggle, 0, 0, key);
    const bool keyCached = key && !key->empty() && cached(*key);
    if (has_toggle) {
        Ref<BitmapData> normal = assembleButtonFrames(up.get(), over.get(), down.get());
        Ref<BitmapData> tUp = grabButtonFrame(*sheet, 3, true, 0, 0, key);
        Ref<BitmapData> tOver = grabButtonFrame(*sheet, 4, true, 0, 0, key);
        Ref<BitmapData> tDown = grabButtonFrame(*sheet, 5, true, 0, 0, key);
        Ref<BitmapData> toggled = assembleButtonFrames(tUp.get(), tOver.get(), tDown.get());
        Ref<BitmapData> combined = combineToggleBitmaps(*normal, *toggled);
        // Both halves were made just above and are now copied into combined, so they can go. The
        // cut frames are left alone because the cache may hold them.
        LumDestroyUtil::dispose(normal);
        LumDestroyUtil::dispose(toggled);
        loadGraphic(Dynamic(combined), true, tUp->width(), tUp->height(), false, key);
        return;
    }
    // A sheet already cached under the key is loaded by name, which saves stacking the frames
    // again.
    const Dynamic graphic = keyCached ? Dynamic(*key) : Dynamic(assembleButtonFrames(up.get(), over.get(), down.get()));
    loadGraphic(graphic, true, up->width(), up->height(), false, key);
}

void LumUITypedButton::loadGraphicsMultiple(std::vector<Dynamic> assets, const std::string& key) {
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    if (assets.size() > 6) return;
    const bool toggle = assets.size() > 3;
    // One or two assets are widened to three, four or five to six. The added places are null until
    // the loop below fills them.
    assets.resize(toggle ? 6 : 3);
    // A null takes over the asset before it, so {a, null, c} becomes {a, a, c}. Place 3 is exempt
    // because it starts the toggled set and must not inherit the normal down image.
    for (size_t i = 1; i < assets.size(); ++i)
        if (i != 3 && assets[i].isNull()) assets[i] = assets[i - 1];
    std::string k = key;
    if (k.empty()) {
        // Built after the gaps are filled, so {a, null, c} and {a, a, c} share one key.
        for (size_t i = 0; i < assets.size(); ++i) k += (i ? "," : "") + assetText(assets[i]);
    }
    // The key doubles as the asset here, and getBmp has to resolve it to the cached bitmap.
    if (cached(k)) {
        loadGraphicsUpOverDown(Dynamic(k), toggle, k);
        return;
    }
    auto sheetOf = [&](size_t from) {
        Ref<BitmapData> a = getBmp(assets[from]), b = getBmp(assets[from + 1]), c = getBmp(assets[from + 2]);
        return assembleButtonFrames(a.get(), b.get(), c.get());
    };
    Ref<BitmapData> normal = sheetOf(0);
    if (!normal) return;
    if (!toggle) {
        loadGraphicsUpOverDown(Dynamic(normal), false, k);
        return;
    }
    Ref<BitmapData> toggled = sheetOf(3);
    // Without a toggled up bitmap the normal rows are used twice, which keeps the six rows that
    // the cutting step counts on.
    Ref<BitmapData> combined = combineToggleBitmaps(*normal, toggled ? *toggled : *normal);
    loadGraphicsUpOverDown(Dynamic(combined), true, k);
    // The frames have been cut from combined by now, so its two halves are no longer needed.
    LumDestroyUtil::dispose(normal);
    LumDestroyUtil::dispose(toggled);
}

// Settles the arguments, works out a cache key and stops early if that sheet exists. Otherwise it
// fills one bitmap per slot, picks among them through the frame indices, stacks the picks and
// stores the sheet under the key.
void LumUITypedButton::loadGraphicSlice9(Assets assets, int32_t W, int32_t H, Grids grids, int32_t tileMode,
                                         double ratio, bool toggle, int32_t srcW, int32_t srcH,
                                         std::optional<std::vector<int32_t>> frameIndices) {
    if (srcW != 0) _src_w = srcW;
    if (srcH != 0) _src_h = srcH;
    tile = tileMode;
    has_toggle = toggle;
    resize_ratio = ratio;
    _slice9_assets = assets;
    _slice9_arrays = grids;

    const size_t wanted = has_toggle ? 6 : 3;
    // A short list is padded: {0, 1} on a plain button becomes {0, 1, 1}, so down shows the over
    // frame. The clamp then holds each value within 0 to 5.
    if (!frameIndices) {
        frameIndices = has_toggle ? std::vector<int32_t>{0, 1, 2, 3, 4, 5} : std::vector<int32_t>{0, 1, 2};
    } else {
        while (frameIndices->size() < wanted) frameIndices->push_back(int32_t(frameIndices->size()) - 1);
        for (int32_t& i : *frameIndices) i = std::clamp(i, 0, 5);
    }
    _frame_indeces = frameIndices;

    if (W == 0) W = DEFAULT_WIDTH;
    if (H == 0) H = DEFAULT_HEIGHT;
    {
        // The ratio is applied before the key and the target rectangle are made, so both carry the
        // adjusted size.
        const Ref<LumPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, W, H);
        W = int32_t(size->x);
        H = int32_t(size->y);
        size->put();
    }

    // Only the local copies receive the default skin. _slice9_assets stays null, which sends
    // doResize to its default-skin branch.
    if (!assets) {
        assets = std::vector<Dynamic>{Dynamic(std::string(toggle ? DEFAULT_TOGGLE_SKIN : DEFAULT_SKIN))};
        grids = std::vector<Grid>{defaultGrid()};
        if (Ref<BitmapData> image = getBmp((*assets)[0])) {
            _src_w = image->width();
            _src_h = int32_t(image->height() / (toggle ? 6 : 3));
        }
    }

    // More than three assets make this a toggle button even if toggle was false.
    const size_t slots = (!has_toggle && assets->size() <= 3) ? 3 : 6;
    if (slots == 6) has_toggle = true;
    std::vector<Ref<BitmapData>> bitmaps(slots);
    std::vector<Ref<LumSprite>> sprites(slots);

    std::string skinKey = keyText(assets) + "_slice9=" + keyText(grids) + "_src=" + std::to_string(_src_w) + "x" +
                          std::to_string(_src_h);
    // Taken before the final size is added: frames cut from the source are the same for a button
    // of 80 by 20 and one of 120 by 30, so both sizes can share them.
    std::string sourceKey = skinKey;
    skinKey += "_final=" + std::to_string(W) + "x" + std::to_string(H) + "_fi=" + keyText(_frame_indeces);

    Ref<LumRect> target = LumRect::get(0, 0, W, H);
    auto nineSlice = [&](const Dynamic& source, const Grid& grid, const std::string& id) {
        return runtime::make<LumUI9SliceSprite>(0, 0, source, target.get(), grid, tile, false, id, resize_ratio);
    };
    // The frame size given to loadGraphic must match the rows of the sheet, so it is read back
    // from the first bitmap.
    auto sizeFromFirst = [&] {
        if (bitmaps[0]) {
            W = bitmaps[0]->width();
            H = bitmaps[0]->height();
        }
    };
    // Reads skinKey when called, not when defined, so the suffix added later for a single asset
    // counts.
    auto loadCached = [&] {
        if (!cached(skinKey)) return false;
        loadGraphic(Dynamic(skinKey), true, W, H);
        return true;
    };
    // Every return below must run this to give back the pooled rectangle and destroy the helper
    // sprites. The throw returns the rectangle itself, as no sprite exists at that point.
    auto finish = [&] {
        for (Ref<LumSprite>& s : sprites)
            if (s) s->destroy();
        LumDestroyUtil::put(target);
    };

    if (assets->size() == 1) {
        const Dynamic& asset = (*assets)[0];
        // Fetched before the cache is tried, because the image height decides the key suffix.
        Ref<BitmapData> image = getBmp(asset);
        if (_src_w == 0 || _src_h == 0) {
            LumDestroyUtil::put(target);
            throw runtime::Exception(AMBIGUOUS);
        }
        // Only the source size tells a stack from a single frame: with _src_h 20, an image 60 high
        // is a stack and one 20 high is a single frame.
        const bool multi = image && image->height() > _src_h;
        const std::string suffix = std::string("_all") + (multi ? "_multiframe" : "");
        skinKey += suffix;
        sourceKey += suffix;
        if (loadCached()) {
            finish();
            return;
        }
        if (!image) {
            finish();
            return;
        }
        if (multi) {
            for (size_t i = 0; i < slots; ++i)
                bitmaps[i] = grabButtonFrame(*image, int32_t(i), has_toggle, _src_w, _src_h, sourceKey);
            // All frames of a stack use the first grid. Without grids they keep their source size.
            if (grids) {
                const Grid first = grids->empty() ? Grid() : (*grids)[0];
                for (size_t i = 0; i < slots; ++i) {
                    auto s = nineSlice(Dynamic(bitmaps[i]), first, assetText(asset) + ":" + std::to_string(i));
                    s->set_resize_point(resize_point.get());
                    bitmaps[i] = s->get_pixels();
                    sprites[i] = s;
                }
                sizeFromFirst();
            }
        } else {
            bitmaps[0] = image;
        }
    } else {
        if (loadCached()) {
            finish();
            return;
        }
        while (assets->size() < slots) assets->push_back(Dynamic(std::string()));
        auto text = [&](size_t i) { return (*assets)[i].isNull() ? std::string() : (*assets)[i].toString(); };
        const bool haveGrids = grids && !grids->empty() && (*grids)[0] && !(*grids)[0]->empty();
        // The blank bitmap in slot 0 is already three rows high. With indices 0, 1, 2 the other
        // slots are null, so stacking adds nothing and the sheet stays 3 * H high, or 6 * H once a
        // toggle button doubles it.
        if (text(0).empty()) {
            if (W == 0) W = DEFAULT_WIDTH;
            if (H == 0) H = DEFAULT_HEIGHT;
            bitmaps[0] = runtime::make<BitmapData>(W, 3 * H, true, 0);
            _no_graphic = true;
        } else if (haveGrids) {
            while (grids->size() < assets->size()) grids->push_back(std::nullopt);
            for (size_t i = 0; i < assets->size() && i < slots; ++i) {
                // Skipped slots stay null, and stacking treats them as missing frames.
                if (i > 0 && text(i).empty()) continue;
                const Grid& grid = (*grids)[i];
                Ref<LumSprite> s;
                // An asset without a grid of its own is shown unsliced, so one skin can mix both
                // kinds.
                if (grid) s = nineSlice((*assets)[i], grid, "");
                else s = runtime::make<LumUISprite>(0, 0, (*assets)[i]);
                bitmaps[i] = s->get_pixels();
                sprites[i] = s;
            }
            sizeFromFirst();
        } else {
            for (size_t i = 0; i < assets->size() && i < slots; ++i) bitmaps[i] = getBmp((*assets)[i]);
            sizeFromFirst();
        }
    }

    const std::vector<int32_t>& fi = *_frame_indeces;
    // A place missing from the list reads as index 0, while an index past the slots gives null:
    // with 3 slots, index 4 means no frame.
    auto slot = [&](size_t n) -> BitmapData* {
        const int32_t index = n < fi.size() ? fi[n] : 0;
        return size_t(index) < bitmaps.size() ? bitmaps[size_t(index)].get() : nullptr;
    };
    Ref<BitmapData> sheet = assembleButtonFrames(slot(0), slot(1), slot(2));
    // Without an up frame the button keeps the graphic it had.
    if (!sheet) {
        finish();
        return;
    }
    if (has_toggle) {
        // Without a toggled up frame the toggled states show the normal frames.
        Ref<BitmapData> toggled = assembleButtonFrames(slot(3), slot(4), slot(5));
        Ref<BitmapData> combined = combineToggleBitmaps(*sheet, toggled ? *toggled : *sheet);
        // Both are copies made by the stacking step. The slot bitmaps are not disposed of here,
        // since the cache may own them.
        LumDestroyUtil::dispose(sheet);
        LumDestroyUtil::dispose(toggled);
        sheet = combined;
    }
    Ref<LumGraphic> graphic = LumG::bitmap ? LumG::bitmap->add(Dynamic(sheet), true, skinKey) : nullptr;
    // The sprites can go only now, after their pixels have been copied into the sheet.
    finish();
    // Loads by the key the cache reports. If there is no cache or no key, the bitmap itself is
    // loaded.
    if (graphic && graphic->key) loadGraphic(Dynamic(*graphic->key), true, W, H);
    else loadGraphic(Dynamic(sheet), true, W, H);
}

void LumUITypedButton::resize(double w, double h) { doResize(w, h, true); }

void LumUITypedButton::doResize(double W, double H, bool redraw) {
    // Sizes and label margins are measured before the redraw, because loading a skin changes the
    // button's size.
    const double oldW = get_width(), oldH = get_height();
    double dx = 0, dy = 0;
    if (label) {
        dx = oldW - label->get_width();
        dy = oldH - label->get_height();
    }
    if (W <= 0) W = DEFAULT_WIDTH;
    if (H <= 0) H = DEFAULT_HEIGHT;
    if (redraw) {
        // Stored assets are sliced again, a transparent skin is made anew at the new size, and
        // anything else is drawn with the default skin.
        if (_slice9_assets) {
            loadGraphicSlice9(_slice9_assets, int32_t(W), int32_t(H), _slice9_arrays, tile, resize_ratio, has_toggle,
                              _src_w, _src_h, _frame_indeces);
        } else if (_no_graphic) {
            const int frames = has_toggle ? 6 : 3;
            loadGraphicsUpOverDown(Dynamic(runtime::make<BitmapData>(int(W), int(H * frames), true, 0)));
        } else {
            loadGraphicSlice9(std::nullopt, int32_t(W), int32_t(H), std::nullopt, tile);
        }
    }
    // The margins stay fixed: a label 60 wide on a button 80 wide has dx 20, so at a width of 120
    // it becomes 100. This comes before centring, which should see the final label size.
    if (label && autoResizeLabel)
        if (auto* resizable = dynamic_cast<IResizable*>(label.get())) resizable->resize(W - dx, H - dy);
    autoCenterLabel();
    // Uses the real growth, not the requested one. From 80 to 120 wide with px 0.5, x moves 20 to
    // the left and the centre stays put. With px 1 the right edge stays.
    if (resize_point) {
        const double px = resize_point->x, py = resize_point->y;
        set_x(x - (get_width() - oldW) * px);
        set_y(y - (get_height() - oldH) * py);
    }
}

void LumUITypedButton::copyGraphic(LumUITypedButton* other) {
    if (!other) return;
    _src_w = other->_src_w;
    _src_h = other->_src_h;
    _frame_indeces = U::copy_shallow_arr_i(other->_frame_indeces);
    tile = other->tile;
    resize_ratio = other->resize_ratio;
    LumDestroyUtil::put(_centerLabelOffset);
    // This button takes a point of its own, so that returning it to the pool later cannot affect
    // the other button.
    _centerLabelOffset =
        other->_centerLabelOffset ? LumPoint::get(other->_centerLabelOffset->x, other->_centerLabelOffset->y) : nullptr;
    if (!_centerLabelOffset) _centerLabelOffset = LumPoint::get(0, 0);
    _no_graphic = other->_no_graphic;
    if (other->_slice9_arrays) _slice9_arrays = other->_slice9_arrays;
    if (other->_slice9_assets) _slice9_assets = other->_slice9_assets;
    // Panels are drawn again at the other button's size from the copied source data. Without them,
    // both buttons use the same graphic object.
    if (_slice9_arrays && _slice9_assets) resize(other->get_width(), other->get_height());
    else if (other->graphic)
        loadGraphic(Dynamic(other->graphic), true, int32_t(other->get_width()), int32_t(other->get_height()));
}

void LumUITypedButton::addToCleanup(const std::string& key) {
    // The list is absent after cleanup(), so it is made again on demand.
    if (!_assetsToCleanup) _assetsToCleanup.emplace();
    if (std::find(_assetsToCleanup->begin(), _assetsToCleanup->end(), key) == _assetsToCleanup->end())
        _assetsToCleanup->push_back(key);
}

void LumUITypedButton::cleanup() {
    if (!_assetsToCleanup) return;
    if (LumG::bitmap)
        for (const std::string& key : *_assetsToCleanup) LumG::bitmap->removeByKey(key);
    // Leaves no list at all, so a second call does nothing until another key is added.
    _assetsToCleanup.reset();
}

}  // namespace lumen
