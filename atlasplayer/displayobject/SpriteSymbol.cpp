/*
 * Composes one frame of a symbol from its atlas records and recomposes it as the frame changes.
 * The constructor reads the counts, sorts the labels, makes the layer containers and indexes the
 * keyframes by frame. From then on set_currentFrame picks a frame and, if it is not the one
 * already composed, update goes through the layers, reusing, swapping or dropping nested players.
 * Graphic children get their frame from the parent in that pass, which recurses through
 * set_currentFrame; nested movie clips are stepped by nextFrame and prevFrame instead.
 */
#include "atlasplayer/displayobject/SpriteSymbol.hpp"

#include <algorithm>
#include <cmath>

#include "atlasplayer/AtlasData.hpp"
#include "atlasplayer/HelperEnums.hpp"
#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/DisplayBitmap.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace atlasplayer {

using runtime::Dynamic;

namespace {

bool is(const std::string& value, std::string_view constant) { return value == constant; }

// One frame map per layer: an array indexed by frame number, holding the keyframe shown
// there or null. Kept in the shared layer record under "FrameMap".
Dynamic buildFrameMap(const Dynamic& layer) {
    Dynamic map = Dynamic::array();
    for (const Dynamic& keyframe : data::get(layer, "Frames").arr().items) {
        Dynamic duration = data::get(keyframe, "duration");
        // A keyframe without a numeric duration of at least 1 covers no frame, though
        // _getFrameLabels still takes its label.
        if (!duration.isNumber()) continue;
        const int64_t d = duration.toInt();
        if (d < 1) continue;
        // A keyframe at index 4 with duration 3 fills entries 4, 5 and 6. Where two overlap, the
        // later one in the list wins.
        const int64_t start = data::integer(keyframe, "index");
        // The library bounds timelines, so the map stays small.
        for (int64_t f = std::max<int64_t>(start, 0); f < start + d && f < SpriteAnimationLibrary::kMaxFrames; ++f)
            map.arr().set(f, keyframe);
    }
    return map;
}

}  // namespace

SpriteSymbol::SpriteSymbol(Dynamic data, SpriteAnimationLibrary* library, runtime::Ref<platform::BitmapData> texture)
    : _data(std::move(data)), _library(library), transformMatrix(runtime::make<lumen::LumMatrix>()) {
    // The layer count comes first because createLayers and the loop below rely on it. No frame is
    // composed here: _composedFrame is still -1, so the first set_currentFrame does that, even for
    // frame 0.
    _numLayers = layerRecords().isNull() ? 0 : layerRecords().arr().length();
    _numFrames = getNumFrames();
    _frameLabels = _getFrameLabels();
    const std::string* name = data::text(_data, "SYMBOL_name");
    _symbolName = name ? *name : std::string();
    _type = SymbolType::GRAPHIC;
    _loopMode = LoopMode::LOOP;
    _texture = std::move(texture);
    createLayers();
    for (int32_t i = 0; i < _numLayers; ++i) {
        Dynamic layer = getLayerData(i);
        // Players made from the same data share these records, so a map already present means an
        // earlier player built them and the loop can stop.
        if (!layer.isRecord() || layer.rec().has("FrameMap")) break;
        layer.rec().set("FrameMap", buildFrameMap(layer));
    }
}

SpriteSymbol::~SpriteSymbol() = default;

// Gives null for anything but an array or a list, so callers need a single isNull test before they
// use arr().
Dynamic SpriteSymbol::layerRecords() const {
    Dynamic layers = data::get(data::get(_data, "TIMELINE"), "LAYERS");
    return layers.isArray() || layers.isList() ? layers : Dynamic();
}

void SpriteSymbol::createLayers() {
    if (!_layers.empty()) throw runtime::Exception("You must not call this twice");
    // The symbol acts as its own layer here, so nested players become its direct children and may
    // share the child list with its sprite; updateLayer allows for that with `base`.
    if (_numLayers <= 1) {
        _layers.push_back(this);
        return;
    }
    for (int32_t i = 0; i < _numLayers; ++i) {
        auto layer = runtime::make<AtlasLayer>();
        layer->name = data::get(getLayerData(i), "Layer_name").toString();
        addChild(layer.get());
        // The plain pointer stays valid because the child list holds a reference to the layer.
        _layers.push_back(layer.get());
    }
}

// The longest layer sets the length: a first keyframe at index 2 followed through durations 3 and
// 5 gives 10 frames.
int32_t SpriteSymbol::getNumFrames() const {
    Dynamic layers = layerRecords();
    double most = 0;
    if (!layers.isNull()) {
        for (const Dynamic& layer : layers.arr().items) {
            Dynamic frames = data::get(layer, "Frames");
            if (!frames.isArray() && !frames.isList()) continue;
            if (frames.arr().items.empty()) continue;
            // Summed as a double so that large durations cannot overflow an integer before the cap
            // below is applied.
            double total = data::integer(frames.arr().items.front(), "index");
            for (const Dynamic& keyframe : frames.arr().items) total = std::trunc(total + data::integer(keyframe, "duration"));
            most = std::max(most, total);
        }
    }
    const int32_t n = int32_t(std::min<double>(most, SpriteAnimationLibrary::kMaxFrames));
    // Never below 1: set_currentFrame takes a remainder by this count and adds it to negative
    // frames until they reach 0, which would not work with 0.
    return n < 1 ? 1 : n;
}

std::vector<FrameLabel> SpriteSymbol::_getFrameLabels() const {
    std::vector<FrameLabel> labels;
    Dynamic layers = layerRecords();
    if (layers.isNull()) return labels;
    for (const Dynamic& layer : layers.arr().items) {
        Dynamic frames = data::get(layer, "Frames");
        if (!frames.isArray() && !frames.isList()) continue;
        for (const Dynamic& keyframe : frames.arr().items) {
            Dynamic name = data::get(keyframe, "name");
            if (name.isNull()) continue;
            labels.push_back({name.toString(), data::integer(keyframe, "index")});
        }
    }
    // The sort is stable, so labels on one frame keep the order of their layers. The label lookups
    // below rely on ascending frames.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return sortLabels(a, b) < 0; });
    return labels;
}

std::vector<std::string> SpriteSymbol::getFrameLabels() const {
    std::vector<std::string> names;
    for (const FrameLabel& l : _frameLabels) names.push_back(l.name);
    return names;
}

int SpriteSymbol::sortLabels(const FrameLabel& a, const FrameLabel& b) {
    return a.frame < b.frame ? -1 : a.frame > b.frame ? 1 : 0;
}

// When a name occurs more than once the earliest frame wins, since the list is sorted. An unknown
// name gives -1.
int32_t SpriteSymbol::getFrame(const std::string& label) const {
    for (const FrameLabel& l : _frameLabels)
        if (l.name == label) return l.frame;
    return -1;
}

// Picks the last label at or before the current frame. With labels at 5 and 10, frame 12 gives the
// second and frame 7 the first; frame 3, before both, gives the first as well.
std::optional<std::string> SpriteSymbol::get_currentLabel() const {
    if (_frameLabels.empty()) return std::nullopt;
    const FrameLabel* taken = &_frameLabels.front();
    for (size_t i = 1; i < _frameLabels.size(); ++i) {
        if (_frameLabels[i].frame > _currentFrame) break;
        taken = &_frameLabels[i];
    }
    return taken->name;
}

// With labels at 0, 10 and 20, the one after 10 is at 20, and the one after 20 wraps round to 0.
// Without an argument the search starts from the current label, which exists because the list is
// not empty.
std::optional<std::string> SpriteSymbol::getNextLabel(const std::optional<std::string>& afterLabel) const {
    if (_frameLabels.empty()) return std::nullopt;
    const std::optional<std::string> from = afterLabel ? afterLabel : get_currentLabel();
    const int32_t start = getFrame(*from);
    for (const FrameLabel& l : _frameLabels)
        if (l.frame > start) return l.name;
    return _frameLabels.front().name;
}

platform::DisplaySprite* SpriteSymbol::getLayer(int32_t index) const {
    return index >= 0 && index < int32_t(_layers.size()) ? _layers[size_t(index)] : nullptr;
}

Dynamic SpriteSymbol::getLayerData(int32_t index) const {
    Dynamic layers = layerRecords();
    return layers.isNull() ? Dynamic() : layers.arr().get(index);
}

// Relies on the FrameMap that the constructor stores; a layer without one has no keyframe at any
// frame.
Dynamic SpriteSymbol::getFrameData(int32_t layerIndex, int32_t frameIndex) const {
    Dynamic map = data::get(getLayerData(layerIndex), "FrameMap");
    return map.isArray() ? map.arr().get(frameIndex) : Dynamic();
}

int32_t SpriteSymbol::set_currentFrame(int32_t value) {
    // Negative frames are first raised by whole timelines, so -1 of 10 frames becomes 9. After
    // that, 12 of 10 is held at 9 when playing once and wraps to 2 in the other modes.
    int64_t v = value;
    while (v < 0) v += _numFrames;
    int32_t frame;
    if (is(_loopMode, LoopMode::PLAY_ONCE)) frame = int32_t(std::clamp<int64_t>(v, 0, _numFrames - 1));
    else frame = int32_t(v % _numFrames);
    _currentFrame = frame;
    // Asking for the frame already shown does no work; a _composedFrame of -1, as after reset,
    // matches no frame and forces a rebuild.
    if (_currentFrame != _composedFrame) update();
    return int32_t(v);
}

void SpriteSymbol::update() {
    for (int32_t i = 0; i < _numLayers; ++i) updateLayer(i);
    // Marked only once the layers are done, so an exception on the way does not record the frame
    // as composed.
    _composedFrame = _currentFrame;
}

// Matches children to the keyframe's elements by position, so a player stays in place when the
// next keyframe has the same symbol there. A frame without a keyframe has no elements, which
// empties the layer except for its own sprite.
void SpriteSymbol::updateLayer(int32_t layerIndex) {
    platform::DisplaySprite* layer = getLayer(layerIndex);
    if (!layer) return;
    Dynamic keyframe = getFrameData(layerIndex, _currentFrame);
    Dynamic elementsValue = data::get(keyframe, "elements");
    const std::vector<Dynamic> none;
    const std::vector<Dynamic>& elements =
        elementsValue.isArray() || elementsValue.isList() ? elementsValue.arr().items : none;
    const int32_t n = int32_t(elements.size());
    // A single-layer symbol that also shows a sprite keeps the sprite beneath its elements.
    const int32_t base = (layer == this && _bitmap && _bitmap->parent() == this) ? 1 : 0;

    for (int32_t i = 0; i < n; ++i) {
        Dynamic instance = data::get(elements[size_t(i)], "SYMBOL_Instance");
        if (!instance.isRecord()) continue;
        const int32_t at = base + i;
        // A slot past the end, or one holding something other than a symbol player, offers nothing
        // to reuse.
        SpriteSymbol* old = at < layer->numChildren()
                                ? dynamic_cast<SpriteSymbol*>(layer->children()[size_t(at)].get())
                                : nullptr;
        const std::string* named = data::text(instance, "SYMBOL_name");
        // An instance that names no symbol known to the library is shown by the bitmap symbol,
        // with setBitmap below supplying its picture.
        const std::string name = named && _library->hasSymbol(*named) ? *named : SpriteAnimationLibrary::BITMAP_SYMBOL_NAME;
        // This reference keeps the old player alive between removeChild and putSymbol.
        runtime::Ref<SpriteSymbol> symbol(old);
        if (!old || old->_symbolName != name) {
            if (old) {
                layer->removeChild(old);
                _library->putSymbol(old);
            }
            symbol = _library->getSymbol(name);
            // Elements skipped above can leave fewer children than the slot number, so the
            // position is capped at the end of the list.
            layer->addChildAt(symbol.get(), std::min(at, layer->numChildren()));
        }
        // A reused player still carries the previous element's settings, so they are applied again
        // each time. Loop mode and type must be set before the frame is chosen below, because they
        // decide it.
        symbol->setTransformationMatrix(data::get(instance, "Matrix3D"));
        symbol->setBitmap(data::get(instance, "bitmap"));
        symbol->setFilterData(data::get(instance, "filters"));
        symbol->setColor(data::get(instance, "color"));
        symbol->setLoop(data::get(instance, "loop"));
        symbol->setType(data::get(instance, "symbolType"));
        // A graphic follows its parent's timeline; a movie clip is left on its own frame here.
        if (is(symbol->_type, SymbolType::GRAPHIC)) {
            const int32_t first = data::integer(instance, "firstFrame");
            // At frame 14 of a keyframe starting at 10 the age is 4. With firstFrame 3 that asks
            // for frame 7, which a looping child of 5 frames shows as 2; a single-frame child
            // stays on 3.
            const int32_t age = _currentFrame - data::integer(keyframe, "index");
            if (is(symbol->_loopMode, LoopMode::SINGLE_FRAME)) symbol->set_currentFrame(first);
            else if (is(symbol->_loopMode, LoopMode::LOOP))
                symbol->set_currentFrame(int32_t((int64_t(first) + age) % symbol->_numFrames));
            else symbol->set_currentFrame(int32_t(std::clamp<int64_t>(int64_t(first) + age, INT32_MIN, INT32_MAX)));
        }
    }
    // With a sprite, 2 elements and 5 children, the 2 surplus ones are both removed at index 3,
    // since the list closes up after each removal.
    for (int32_t surplus = layer->numChildren() - base - n; surplus > 0; --surplus) {
        runtime::Ref<platform::DisplaySprite> child(layer->children()[size_t(base + n)]);
        layer->removeChildAt(base + n);
        if (auto* s = dynamic_cast<SpriteSymbol*>(child.get())) _library->putSymbol(s);
    }
}

// The own frame moves first, so the walk that follows steps the nested movie clips of the newly
// composed frame.
void SpriteSymbol::nextFrame() {
    if (!is(_loopMode, LoopMode::SINGLE_FRAME)) set_currentFrame(_currentFrame + 1);
    moveMovieclip_MovieClips(1);
}

void SpriteSymbol::prevFrame() {
    if (!is(_loopMode, LoopMode::SINGLE_FRAME)) set_currentFrame(_currentFrame - 1);
    moveMovieclip_MovieClips(-1);
}

// A graphic does not step itself here, but the walk still passes through it, so a movie clip
// nested inside a graphic keeps playing.
void SpriteSymbol::moveMovieclip_MovieClips(int32_t direction) {
    if (is(_type, SymbolType::MOVIE_CLIP)) set_currentFrame(_currentFrame + direction);
    for (int32_t i = 0; i < _numLayers; ++i) {
        platform::DisplaySprite* layer = getLayer(i);
        if (!layer) continue;
        // Copied: stepping a child never changes this list, but the copy keeps it so.
        const std::vector<runtime::Ref<platform::DisplaySprite>> children = layer->children();
        for (const auto& child : children)
            if (auto* s = dynamic_cast<SpriteSymbol*>(child.get())) s->moveMovieclip_MovieClips(direction);
    }
}

// Setting _composedFrame to -1 makes the next set_currentFrame rebuild even frame 0. Type, loop
// mode, colour and nested players are left as they are.
void SpriteSymbol::reset() {
    transformMatrix = runtime::make<lumen::LumMatrix>();
    set_alpha(1);
    _currentFrame = 0;
    _composedFrame = -1;
}

// Takes the six values of a flat affine transform from the record. An unchanged placement keeps
// the present matrix object; a changed one gets a new object instead of being edited in place.
void SpriteSymbol::setTransformationMatrix(const Dynamic& m) {
    const double a = data::number(m, "m00"), b = data::number(m, "m01"), c = data::number(m, "m10"),
                 d = data::number(m, "m11"), tx = data::number(m, "m30"), ty = data::number(m, "m31");
    const lumen::LumMatrix& t = *transformMatrix;
    // A NaN differs from everything, so it is assigned too.
    if (!(a == t.a && b == t.b && c == t.c && d == t.d && tx == t.tx && ty == t.ty))
        transformMatrix = runtime::make<lumen::LumMatrix>(a, b, c, d, tx, ty);
}

void SpriteSymbol::setColor(const Dynamic& c) {
    platform::ColorTransform& t = colorTransform();
    // Back to no tint first, so an instance without a colour record does not keep the one applied
    // before.
    t.setMultipliers(1, 1, 1, 1)->setOffsets(0, 0, 0, 0);
    if (!c.isRecord()) return;
    t.setOffsets(data::number(c, "redOffset", 0), data::number(c, "greenOffset", 0), data::number(c, "blueOffset", 0),
                 data::number(c, "AlphaOffset", 0));
    t.setMultipliers(data::number(c, "RedMultiplier", 1), data::number(c, "greenMultiplier", 1),
                     data::number(c, "blueMultiplier", 1), data::number(c, "alphaMultiplier", 1));
}

void SpriteSymbol::setBitmap(const Dynamic& s) {
    if (!s.isRecord()) {
        // The bitmap is only detached, not dropped, so it and its last cut piece can be used
        // again.
        if (_bitmap && _bitmap->parent()) _bitmap->parent()->removeChild(_bitmap.get());
        return;
    }
    Dynamic sprite = _library->getSpriteData(data::get(s, "name").toString());
    if (!_bitmap) {
        _bitmap = runtime::make<platform::DisplayBitmap>(runtime::make<platform::BitmapData>(1, 1), smoothing);
        addChild(_bitmap.get());
    }
    const double x = data::number(sprite, "x"), y = data::number(sprite, "y");
    const int32_t w = data::integer(sprite, "w"), h = data::integer(sprite, "h");
    const platform::DisplayRect region{x, y, double(w), double(h)};
    // A new piece is cut only when the region differs from the last one, so showing the same
    // sprite again just updates its position.
    if (!(region == _tempRect)) {
        // A sprite the sheet lacks, or one of no size, shows nothing.
        auto piece = runtime::make<platform::BitmapData>(std::max(w, 0), std::max(h, 0), true, 0xFFFFFFFF);
        _tempRect = region;
        // The limits come before the casts, since converting a non-finite or too large double to
        // int is undefined in C++.
        if (_texture && std::isfinite(x) && std::isfinite(y) && std::abs(x) < 1e9 && std::abs(y) < 1e9)
            piece->copyPixels(*_texture, platform::Rect{int(x), int(y), w, h}, 0, 0);
        _bitmap->bitmapData = piece;
        _bitmap->smoothing = smoothing;
    }
    Dynamic position = data::get(s, "Position");
    const double px = data::number(position, "x"), py = data::number(position, "y");
    Dynamic rotated = data::get(sprite, "rotated");
    // A quarter turn back makes the piece extend upwards from its origin, so y is moved down by
    // its width. A piece 30 wide and 50 high at position 5, 7 is placed at y 37 and covers x 5 to
    // 55 and y 7 to 37.
    if (rotated.isBool() && rotated.asBool()) {
        _bitmap->rotation = -90;
        _bitmap->x = px;
        _bitmap->y = w + py;
    } else {
        _bitmap->rotation = 0;
        _bitmap->x = px;
        _bitmap->y = py;
    }
    // The sprite has to be child 0: updateLayer counts it as the one child below the elements and
    // starts their slots after it.
    if (_bitmap->parent() != this || getChildIndex(_bitmap.get()) != 0) addChildAt(_bitmap.get(), 0);
}

// Filters are read but not drawn.
void SpriteSymbol::setFilterData(const Dynamic&) {}

// A missing mode falls back to looping, so a reused player does not keep its former one. Atlas
// values are stored unchecked, unlike those given to set_loopMode.
void SpriteSymbol::setLoop(const Dynamic& mode) { _loopMode = mode.isNull() ? std::string(LoopMode::LOOP) : mode.toString(); }

// A missing type keeps the present one, which starts out as graphic.
void SpriteSymbol::setType(const Dynamic& type) {
    if (!type.isNull()) _type = type.toString();
}

// The check comes before the assignment, so a refused value leaves the old type in place.
std::string SpriteSymbol::set_type(const std::string& value) {
    if (!SymbolType::isValid(Dynamic(value))) throw runtime::Exception("Invalid symbol type: " + value);
    _type = value;
    return value;
}

// Changes only the rule for later frame changes; the frame now shown stays until set_currentFrame
// is next called.
std::string SpriteSymbol::set_loopMode(const std::string& value) {
    if (!LoopMode::isValid(Dynamic(value))) throw runtime::Exception("Invalid loop mode: " + value);
    _loopMode = value;
    return value;
}

}  // namespace atlasplayer

using atlasplayer::SpriteSymbol;
using runtime::arg;

RT_REFLECT(SpriteSymbol, "atlasplayer.displayobject.SpriteSymbol", platform::DisplaySprite) {
    // A change to smoothing reaches the picture when setBitmap next makes the bitmap or cuts a new
    // piece, not at once.
    b.field("smoothing", &SpriteSymbol::smoothing)
        .property("currentFrame", &SpriteSymbol::get_currentFrame, &SpriteSymbol::set_currentFrame)
        .property("type", &SpriteSymbol::get_type, &SpriteSymbol::set_type)
        .property("loopMode", &SpriteSymbol::get_loopMode, &SpriteSymbol::set_loopMode)
        .property("symbolName", &SpriteSymbol::get_symbolName)
        .property("numLayers", &SpriteSymbol::get_numLayers)
        .property("numFrames", &SpriteSymbol::get_numFrames)
        .method("update", &SpriteSymbol::update)
        .method("nextFrame", &SpriteSymbol::nextFrame)
        .method("prevFrame", &SpriteSymbol::prevFrame)
        .method("reset", &SpriteSymbol::reset)
        .method("getFrame", &SpriteSymbol::getFrame, arg("label"))
        ;
}
