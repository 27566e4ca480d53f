/*
 * Turns parsed atlas JSON into checked, play-ready symbol records and hands out the players that
 * show them. Construction prepares each symbol, adds the main animation and an empty bitmap symbol
 * to the same table, checks that table as a whole, and then fills the sprite table. Preparation
 * edits the given records in place, so the caller's parsed data changes too. Later calls look
 * names up in these tables. Players come from a pool kept per symbol name and are built only when
 * that pool is empty; a returned player is reset and waits there for the next request.
 */
#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_set>

#include "atlasplayer/AtlasData.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace atlasplayer {

using runtime::Dynamic;

namespace {

constexpr std::string_view kAnimationFile = "Animation.json";
constexpr std::string_view kSpriteMapFile = "spritemap.json";
// Bounds the recursion of the walk in checkSymbols: a call at depth 200 still passes, one at 201
// raises an error.
constexpr int kMaxNesting = 200;

[[noreturn]] void fail(std::string_view file, const std::string& message) {
    throw runtime::Exception(std::string(file) + ": " + message);
}

// Reads the name leniently, so an error message can be built even for a symbol whose name is
// missing or not a string; it then shows as "?".
std::string symbolWhere(const Dynamic& symbol) {
    const std::string* name = data::text(symbol, "SYMBOL_name");
    return std::string(kAnimationFile) + ": symbol \"" + (name ? *name : std::string("?")) + "\"";
}

Dynamic makeIdentityMatrix() {
    Dynamic m = Dynamic::record();
    for (const char* key : {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13", "m20", "m21", "m22", "m23",
                            "m30", "m31", "m32", "m33"}) {
        // The two digits of the key are row and column, so "m22" gets 1 and "m23" gets 0.
        const bool diagonal = key[1] == key[2];
        m.rec().set(key, Dynamic(diagonal ? 1 : 0));
    }
    return m;
}

// Gives a bare atlas sprite the shape of a symbol instance, so that the player meets one kind of
// element. The sprite record travels under "bitmap", and the symbol it names has no layers of its
// own.
Dynamic wrapSpriteInstance(const Dynamic& sprite) {
    Dynamic point = Dynamic::record({{"x", Dynamic(0)}, {"y", Dynamic(0)}});
    Dynamic instance = Dynamic::record({{"SYMBOL_name", Dynamic(SpriteAnimationLibrary::BITMAP_SYMBOL_NAME)},
                                        {"Instance_Name", Dynamic("InstName")},
                                        {"bitmap", sprite},
                                        {"symbolType", Dynamic("graphic")},
                                        {"firstFrame", Dynamic(0)},
                                        {"loop", Dynamic("loop")},
                                        {"transformationPoint", point},
                                        {"Matrix3D", SpriteAnimationLibrary::STD_MATRIX3D_DATA()}});
    return Dynamic::record({{"SYMBOL_Instance", instance}});
}

void checkSpriteInstance(const Dynamic& sprite, const std::string& where) {
    if (!sprite.isRecord()) fail(where, "a sprite instance is not an object");
    data::require(sprite, "name", where + ": sprite instance");
    Dynamic position = data::require(sprite, "Position", where + ": sprite instance");
    if (!position.isRecord()) fail(where, "a sprite instance's \"Position\" is not an object");
}

// Checks what the player relies on in one element of a prepared keyframe.
void checkElement(const Dynamic& element, const std::string& where) {
    Dynamic instance = data::get(element, "SYMBOL_Instance");
    if (instance.isNull()) return;  // skipped by the player
    if (!instance.isRecord()) fail(where, "\"SYMBOL_Instance\" is not an object");
    Dynamic matrix = data::require(instance, "Matrix3D", where + ": symbol instance");
    if (!matrix.isRecord()) fail(where, "\"Matrix3D\" is not an object");
    // A "bitmap" field can also come straight from the file instead of from wrapSpriteInstance, so
    // it is checked here as well.
    Dynamic bitmap = data::get(instance, "bitmap");
    if (!bitmap.isNull()) checkSpriteInstance(bitmap, where);
}

}  // namespace

// Built on first use and kept for the rest of the run. Since the wrapped instances share this
// record, none of them may change its entries in place.
const Dynamic& SpriteAnimationLibrary::STD_MATRIX3D_DATA() {
    static const Dynamic matrix = makeIdentityMatrix();
    return matrix;
}

SpriteAnimationLibrary::SpriteAnimationLibrary(Dynamic animation, Dynamic spriteMap,
                                               runtime::Ref<platform::BitmapData> texture) {
    smoothing = true;
    parseAnimationData(animation);
    parseAtlasData(spriteMap);
    _texture = std::move(texture);
    _symbolPool.clear();
}

// Defined here because the header only forward-declares SpriteSymbol and BitmapData, and
// destroying the pool and the texture reference can need the full types.
SpriteAnimationLibrary::~SpriteAnimationLibrary() = default;

void SpriteAnimationLibrary::parseAnimationData(const Dynamic& root) {
    if (!root.isRecord()) fail(kAnimationFile, "the file does not hold an object");
    frameRate = 24;
    Dynamic metadata = data::get(root, "metadata");
    // Missing metadata, a non-numeric rate, zero and negative values all fail the test below and
    // leave the default of 24.
    const double rate = data::number(metadata, "framerate", 0);
    if (rate > 0) frameRate = rate;

    _symbolData.clear();
    Dynamic dictionary = data::require(root, "SYMBOL_DICTIONARY", kAnimationFile);
    runtime::ArrayData& symbols = data::requireArray(dictionary, "Symbols", std::string(kAnimationFile) + ": \"SYMBOL_DICTIONARY\"");
    for (const Dynamic& symbol : std::vector<Dynamic>(symbols.items)) {
        if (!symbol.isRecord()) fail(kAnimationFile, "a symbol of \"Symbols\" is not an object");
        Dynamic name = data::require(symbol, "SYMBOL_name", std::string(kAnimationFile) + ": a symbol");
        // A later symbol with the same name replaces the earlier one.
        _symbolData[name.toString()] = preprocessSymbolData(symbol);
    }
    Dynamic main = data::require(root, "ANIMATION", kAnimationFile);
    if (!main.isRecord()) fail(kAnimationFile, "\"ANIMATION\" is not an object");
    Dynamic mainName = data::require(main, "SYMBOL_name", std::string(kAnimationFile) + ": \"ANIMATION\"");
    // The result can be ignored because the record is prepared in place; main then refers to the
    // prepared data.
    preprocessSymbolData(main);
    _defaultSymbolName = mainName.toString();
    // Stored after the dictionary, so the main animation wins over a dictionary symbol of the same
    // name.
    _symbolData[_defaultSymbolName] = main;

    Dynamic timeline = Dynamic::record({{"LAYERS", Dynamic::array()}});
    // The target of every wrapped sprite: a symbol with an empty layer list, so it nests nothing.
    // It is added last, replacing any symbol of that name from the file, and must be there before
    // checkSymbols looks names up.
    _symbolData[BITMAP_SYMBOL_NAME] = Dynamic::record({{"SYMBOL_name", Dynamic(BITMAP_SYMBOL_NAME)}, {"TIMELINE", timeline}});
    checkSymbols();
}

// An absent atlas or sprite list is accepted and leaves the table empty, but an entry that is
// present must be complete. For duplicate names the last entry stays.
void SpriteAnimationLibrary::parseAtlasData(const Dynamic& root) {
    _atlas.clear();
    if (!root.isRecord()) fail(kSpriteMapFile, "the file does not hold an object");
    Dynamic atlas = data::get(root, "ATLAS");
    if (atlas.isNull()) return;
    Dynamic sprites = data::get(atlas, "SPRITES");
    if (sprites.isNull()) return;
    if (!sprites.isArray() && !sprites.isList()) fail(kSpriteMapFile, "\"SPRITES\" is not a list");
    for (const Dynamic& entry : sprites.arr().items) {
        Dynamic sprite = data::require(entry, "SPRITE", std::string(kSpriteMapFile) + ": a sprite entry");
        if (!sprite.isRecord()) fail(kSpriteMapFile, "a \"SPRITE\" is not an object");
        Dynamic name = data::require(sprite, "name", std::string(kSpriteMapFile) + ": a sprite");
        _atlas[name.toString()] = sprite;
    }
}

Dynamic SpriteAnimationLibrary::preprocessSymbolData(const Dynamic& symbol) {
    const std::string where = symbolWhere(symbol);
    Dynamic timeline = data::require(symbol, "TIMELINE", where);
    if (!timeline.isRecord()) fail(where, "\"TIMELINE\" is not an object");
    runtime::ArrayData& layers = data::requireArray(timeline, "LAYERS", where + ": \"TIMELINE\"");
    // The flag lives in the timeline record itself, so preparing the same data again does not turn
    // the layers back. Layers A, B, C become C, B, A once and then stay so. A file that already
    // carries the flag as true keeps its order.
    Dynamic sorted = data::get(timeline, "sortedForRender");
    if (!(sorted.isBool() && sorted.asBool())) {
        timeline.rec().set("sortedForRender", Dynamic(true));
        std::reverse(layers.items.begin(), layers.items.end());
    }
    for (const Dynamic& layer : layers.items) {
        if (!layer.isRecord()) fail(where, "a layer is not an object");
        runtime::ArrayData& frames = data::requireArray(layer, "Frames", where + ": a layer");
        for (const Dynamic& keyframe : frames.items) {
            if (!keyframe.isRecord()) fail(where, "a keyframe is not an object");
            runtime::ArrayData& elements = data::requireArray(keyframe, "elements", where + ": a keyframe");
            // Taken by reference so that the assignment below replaces the entry in the keyframe's
            // list. A wrapped entry no longer has the "ATLAS_SPRITE_instance" key, so a second
            // pass leaves it alone.
            for (Dynamic& element : elements.items) {
                if (!element.isRecord()) fail(where, "an element is null or not an object");
                Dynamic sprite = data::get(element, "ATLAS_SPRITE_instance");
                if (sprite.isNull()) continue;
                checkSpriteInstance(sprite, where);
                element = wrapSpriteInstance(sprite);
            }
        }
    }
    return symbol;
}

// What the player needs besides the structure that preparing checked: instances it can place,
// timelines of a sane length, and a nesting that ends (a symbol that shows itself would
// compose for ever) and stays of a size that can be built.
void SpriteAnimationLibrary::checkSymbols() const {
    // Finished counts by symbol name. A symbol used in many places is walked once, which keeps the
    // work from multiplying with each level of nesting.
    std::unordered_map<std::string, int64_t> sizes;
    // The symbols on the path now being walked. Meeting one of them again means a cycle: if A
    // shows B and B shows A, the second insertion of A fails.
    std::unordered_set<std::string> open;
    std::function<int64_t(const std::string&, int)> playersOf = [&](const std::string& name, int depth) -> int64_t {
        if (auto it = sizes.find(name); it != sizes.end()) return it->second;
        const Dynamic& symbol = _symbolData.at(name);
        const std::string where = symbolWhere(symbol);
        if (depth > kMaxNesting) fail(where, "symbols are nested too deep");
        if (!open.insert(name).second) fail(where, "the symbol contains itself");
        // Counts the symbol itself, then adds for each layer the keyframe with the most players,
        // as one layer shows one keyframe at a time. Layers whose fullest keyframes hold 5 and 2
        // plain sprites give 1 + 5 + 2 = 8.
        int64_t total = 1;
        for (const Dynamic& layer : data::get(data::get(symbol, "TIMELINE"), "LAYERS").arr().items) {
            const auto& frames = data::get(layer, "Frames").arr().items;
            // Starts at the first keyframe's index and adds each duration: index 4 with durations
            // 10 and 6 gives 20. Doubles hold these sums of 32-bit values without integer
            // overflow.
            double length = frames.empty() ? 0 : data::integer(frames.front(), "index");
            int64_t widest = 0;
            for (const Dynamic& keyframe : frames) {
                const double start = data::integer(keyframe, "index");
                const double duration = data::integer(keyframe, "duration");
                length += duration;
                if (start + duration > kMaxFrames || length > kMaxFrames || start < -kMaxFrames)
                    fail(where, "the timeline is longer than " + std::to_string(kMaxFrames) + " frames");
                int64_t players = 0;
                for (const Dynamic& element : data::get(keyframe, "elements").arr().items) {
                    checkElement(element, where);
                    Dynamic instance = data::get(element, "SYMBOL_Instance");
                    if (instance.isNull()) continue;
                    const std::string* child = data::text(instance, "SYMBOL_name");
                    const bool known = child && hasSymbol(*child);
                    // An instance with no name or an unknown one still counts as one player and is
                    // not an error.
                    players += known ? playersOf(*child, depth + 1) : 1;
                    // Capped at one above the limit, so that large counts cannot overflow yet
                    // still fail the test at the end.
                    players = std::min(players, kMaxNestedPlayers + 1);
                }
                widest = std::max(widest, players);
            }
            total = std::min(total + widest, kMaxNestedPlayers + 1);
        }
        if (total > kMaxNestedPlayers) fail(where, "the symbol nests too many instances");
        // Leaves the path but keeps its count, so siblings may show the same symbol without being
        // taken for a cycle.
        open.erase(name);
        sizes[name] = total;
        return total;
    };
    // Starts from every symbol, not just the main one, because createAnimation accepts any name in
    // the table.
    for (const auto& entry : _symbolData) playersOf(entry.first, 0);
}

runtime::Ref<SpriteMovieClip> SpriteAnimationLibrary::createAnimation(bool noAntialiasing,
                                                                     const std::optional<std::string>& symbol) {
    // Set before getSymbol runs, which copies this value into each player it builds.
    smoothing = !noAntialiasing;
    const std::string name = symbol ? *symbol : _defaultSymbolName;
    // Tested here because getSymbolData answers an unknown name with null, which would otherwise
    // go into a new player.
    if (!hasSymbol(name)) throw runtime::Exception("Symbol not found: " + name);
    return runtime::make<SpriteMovieClip>(getSymbol(name));
}

std::vector<std::string> SpriteAnimationLibrary::getAnimationNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : _symbolData) {
        if (entry.first == BITMAP_SYMBOL_NAME) continue;
        if (entry.first.compare(0, prefix.size(), prefix) == 0) names.push_back(entry.first);
    }
    auto lower = [](unsigned char ch) { return std::tolower(ch); };
    // The map has no useful order, so names are sorted without regard to case, a shorter name
    // before a longer one that begins with it: "idle", "Idle2", "run". Names that differ only in
    // case count as equal, and their relative order is not fixed. The prefix test above does
    // respect case.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const int x = lower(a[i]), y = lower(b[i]);
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    });
    return names;
}

Dynamic SpriteAnimationLibrary::getSymbolData(const std::string& name) const {
    auto it = _symbolData.find(name);
    return it == _symbolData.end() ? Dynamic() : it->second;
}

Dynamic SpriteAnimationLibrary::getSpriteData(const std::string& name) const {
    auto it = _atlas.find(name);
    return it == _atlas.end() ? Dynamic() : it->second;
}

// Asking for a name with no pool yet creates an empty one, so the reference is valid for any name.
std::vector<runtime::Ref<SpriteSymbol>>& SpriteAnimationLibrary::getSymbolPool(const std::string& name) {
    return _symbolPool[name];
}

runtime::Ref<SpriteSymbol> SpriteAnimationLibrary::getSymbol(const std::string& name) {
    auto& pool = getSymbolPool(name);
    if (!pool.empty()) {
        // Taken out of the pool as it is handed over, so that two users never get the same idle
        // player from a single entry.
        runtime::Ref<SpriteSymbol> symbol = std::move(pool.back());
        pool.pop_back();
        return symbol;
    }
    auto symbol = runtime::make<SpriteSymbol>(getSymbolData(name), this, _texture);
    symbol->smoothing = smoothing;
    return symbol;
}

void SpriteAnimationLibrary::putSymbol(SpriteSymbol* symbol) {
    if (!symbol) return;
    // Holds a reference for the whole call, so the player survives even if resetting it drops the
    // last other one. A player already in the pool must not be put back again: nothing here looks
    // for duplicates, and getSymbol would hand it out twice.
    runtime::Ref<SpriteSymbol> keep(symbol);
    symbol->reset();
    getSymbolPool(symbol->_symbolName).push_back(keep);
    symbol->set_currentFrame(0);
}

}  // namespace atlasplayer

using atlasplayer::SpriteAnimationLibrary;
using runtime::arg;

// Exposes the two settings and the lookups by name; creating players and handling the pool stay
// with C++ callers.
RT_REFLECT(SpriteAnimationLibrary, "atlasplayer.displayobject.SpriteAnimationLibrary", void) {
    b.field("frameRate", &SpriteAnimationLibrary::frameRate)
        .field("smoothing", &SpriteAnimationLibrary::smoothing)
        .method("hasAnimation", &SpriteAnimationLibrary::hasAnimation, arg("name"))
        .method("hasSymbol", &SpriteAnimationLibrary::hasSymbol, arg("name"))
        .method("getSymbolData", &SpriteAnimationLibrary::getSymbolData, arg("name"))
        .method("getSpriteData", &SpriteAnimationLibrary::getSpriteData, arg("name"));
}
