#include "platform/Font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

uint64_t gRendered = 0;

using Kind = runtime::MemoryAccount::Kind;

// What FreeType and HarfBuzz keep for one face beside the file's bytes (its tables, sizes and
// shaping caches), and for one glyph picture beside its pixels.
constexpr int64_t kFaceBytes = int64_t(256) << 10;
constexpr int64_t kGlyphBytes = 128;

struct Registry {
    std::unordered_map<std::string, runtime::Ref<Font>> byName;
    std::unordered_map<std::string, std::string> aliases;  // path or id -> registered name
    std::unordered_set<std::string> warned;
    // Names of the fonts found by a path outside the game's own folders (a mod's files): let
    // go of when no text holds them.
    std::unordered_set<std::string> found;
    uint64_t version = 0;  // one more each time fonts leave the registry
    std::string defaultName;
};
Registry& registry() {
    static Registry r;
    return r;
}

// The glyph pictures of all faces, sizes and styles, the least recently drawn let go first so
// that together they stay under Font::kGlyphPictureBytes and inside the account.
struct Cached;
using GlyphMap = std::unordered_map<uint64_t, Cached>;
struct Slot {
    GlyphMap* map;
    uint64_t key;
};
struct Cached {
    Font::Glyph glyph;
    std::list<Slot>::iterator at;
};
struct GlyphCache {
    std::list<Slot> order;  // most recently drawn first
    runtime::MemoryAccount::Share held{Kind::Fonts};
    Font::Glyph unkept;  // the last glyph drawn with no room to keep it
};
GlyphCache& glyphCache() {
    static GlyphCache* cache = new GlyphCache;  // fonts freed at exit still find it
    return *cache;
}
int64_t cost(const Font::Glyph& g) { return int64_t(g.coverage.size()) + kGlyphBytes; }
void dropOldest(GlyphCache& cache) {
    const Slot slot = cache.order.back();
    auto it = slot.map->find(slot.key);
    cache.held.set(cache.held.bytes() - cost(it->second.glyph));
    slot.map->erase(it);
    cache.order.pop_back();
}
void dropGlyphs(GlyphMap& map) {
    GlyphCache& cache = glyphCache();
    int64_t bytes = 0;
    for (const auto& [key, cached] : map) {
        bytes += cost(cached.glyph);
        cache.order.erase(cached.at);
    }
    map.clear();
    cache.held.set(cache.held.bytes() - bytes);
}
// Whether the account has room, asked without stopping the script that runs: a glyph with no
// room is drawn all the same, only not kept.
bool accountHasRoom(int64_t bytes) {
    using runtime::MemoryAccount;
    return bytes <= MemoryAccount::limit() - MemoryAccount::held() || MemoryAccount::neverRefused();
}

std::string locate(const std::string& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
    for (const std::string& root : Font::roots) {
        std::string p = root + path;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

// A file under the game's own font roots (its assets), not a mod's.
bool gameFile(const std::string& file) {
    for (const std::string& root : Font::roots)
        if (!root.empty() && file.compare(0, root.size(), root) == 0 && runtime::staysBelow(file.substr(root.size())))
            return true;
    return false;
}

// The fonts found by a mod's path that no text holds leave the registry.
void dropUnused(Registry& r) {
    bool dropped = false;
    for (auto name = r.found.begin(); name != r.found.end();) {
        auto it = r.byName.find(*name);
        if (it != r.byName.end() && it->second && it->second->refCount() > 1) {
            ++name;
            continue;
        }
        if (it != r.byName.end()) r.byName.erase(it);
        name = r.found.erase(name);
        dropped = true;
    }
    if (dropped) ++r.version;
}

}  // namespace

#ifndef BM_ASSETS_DIR
#define BM_ASSETS_DIR "assets"
#endif
std::vector<std::string> Font::roots = {"assets/", BM_ASSETS_DIR "/"};

struct Font::Impl {
    std::vector<char> bytes;  // FreeType reads the face from memory for its whole life
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    long sizeSet = -1;  // 26.6 pixels the face is set to
    GlyphMap glyphs;
    runtime::MemoryAccount::Share held{Kind::Fonts};  // the file's bytes and the face

    ~Impl() {
        dropGlyphs(glyphs);
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }
    bool setSize(long size64) {
        if (size64 == sizeSet) return true;
        if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) return false;
        sizeSet = size64;
        return true;
    }
};

Font::~Font() = default;

uint64_t Font::glyphsRendered() noexcept { return gRendered; }

runtime::Ref<Font> Font::load(const std::string& path, std::string* error, bool refusable) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "Could not load font \"" + path + "\": " + why;
        return runtime::Ref<Font>();
    };
    if (!runtime::mayOpen(path)) return fail("it leaves the game's folders");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("no such file");
    // FreeType reads the face from the bytes for its whole life: the file's size is asked of
    // the account before any of it is read.
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return fail("empty file");
    auto impl = std::make_unique<Impl>();
    std::string refusal;
    const int64_t bytes = int64_t(std::min<uintmax_t>(size, uintmax_t(INT64_MAX / 2))) + kFaceBytes;
    if (!refusable) impl->held.set(bytes);
    else if (!impl->held.resize(bytes, &refusal)) return fail(refusal);
    impl->bytes.resize(size_t(size));
    in.read(impl->bytes.data(), std::streamsize(size));
    impl->bytes.resize(size_t(in.gcount()));
    if (impl->bytes.empty()) return fail("empty file");
    if (!library()) return fail("no font engine");
    if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(impl->bytes.data()),
                           FT_Long(impl->bytes.size()), 0, &impl->face) != 0) {
        impl->face = nullptr;
        return fail("not a font file");
    }
    if (!FT_IS_SCALABLE(impl->face)) return fail("not a scalable font");
    impl->blob = hb_blob_create(impl->bytes.data(), unsigned(impl->bytes.size()), HB_MEMORY_MODE_READONLY,
                                nullptr, nullptr);
    impl->hbFace = hb_face_create(impl->blob, 0);
    impl->hbFont = hb_font_create(impl->hbFace);
    hb_ot_font_set_funcs(impl->hbFont);
    impl->buffer = hb_buffer_create();
    runtime::Ref<Font> font(new Font());
    font->family_ = impl->face->family_name ? impl->face->family_name : "";
    font->impl_ = std::move(impl);
    return font;
}

Font::LineMetrics Font::metrics(double size) const noexcept {
    const FT_Face f = impl_->face;
    const double k = size / double(f->units_per_EM);
    LineMetrics m;
    m.ascent = f->ascender * k;
    m.descent = -f->descender * k;
    m.lineGap = std::max(0.0, (f->height - f->ascender + f->descender) * k);
    return m;
}

void Font::shape(std::u16string_view text, size_t begin, size_t end, double size, bool bold,
                 std::vector<ShapedGlyph>& out) {
    if (end <= begin) return;
    hb_buffer_t* buf = impl_->buffer;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), unsigned(begin),
                        int(end - begin));
    hb_buffer_guess_segment_properties(buf);
    const int scale = int(std::lround(size * 64));
    hb_font_set_scale(impl_->hbFont, scale, scale);
    hb_shape(impl_->hbFont, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    const double extra = bold ? boldExtra(size) : 0;
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph g;
        g.index = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.advance = pos[i].x_advance / 64.0 + extra;
        g.xOffset = pos[i].x_offset / 64.0;
        g.yOffset = pos[i].y_offset / 64.0;
        out.push_back(g);
    }
}

const Font::Glyph& Font::glyph(uint32_t index, double size, bool bold, bool italic) {
    const long size64 = std::lround(size * 64);
    const uint64_t key = (uint64_t(index) << 32) | (uint64_t(size64 & 0x3FFFFFFF) << 2) | (bold ? 1u : 0u) |
                         (italic ? 2u : 0u);
    GlyphCache& cache = glyphCache();
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) {
        cache.order.splice(cache.order.begin(), cache.order, it->second.at);
        return it->second.glyph;
    }
    Glyph g;
    render(g, index, size64, bold, italic);
    // The least recently drawn go first, to stay under the cache's bound and then inside the
    // account; a glyph with no room even alone is drawn from `unkept` and rendered again when
    // next drawn.
    const int64_t bytes = cost(g);
    while (!cache.order.empty() && cache.held.bytes() + bytes > kGlyphPictureBytes) dropOldest(cache);
    while (!cache.order.empty() && !accountHasRoom(bytes)) dropOldest(cache);
    if (bytes > kGlyphPictureBytes || !accountHasRoom(bytes)) {
        cache.unkept = std::move(g);
        return cache.unkept;
    }
    cache.held.set(cache.held.bytes() + bytes);
    Cached& kept = impl_->glyphs[key];
    kept.glyph = std::move(g);
    cache.order.push_front(Slot{&impl_->glyphs, key});
    kept.at = cache.order.begin();
    return kept.glyph;
}

void Font::render(Glyph& g, uint32_t index, long size64, bool bold, bool italic) {
    FT_Face f = impl_->face;
    if (size64 <= 0 || !impl_->setSize(size64)) return;
    // Light hinting keeps advances as laid out and only snaps vertically, as desktop text does.
    if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
    if (bold) FT_GlyphSlot_Embolden(f->glyph);
    if (italic) FT_GlyphSlot_Oblique(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = f->glyph->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
    }
    ++gRendered;
}

int64_t Font::glyphPictureBytes() noexcept { return glyphCache().held.bytes(); }

std::string Font::registerFont(const std::string& path, const std::string& name) {
    const std::string file = locate(path);
    std::string error;
    // A font the game registers by name is its own: counted, never refused, and kept.
    runtime::Ref<Font> font = file.empty() ? nullptr : load(file, &error, false);
    if (!font) {
        RT_TRACE(std::string("Warning: ") + (file.empty() ? "font file \"" + path + "\" not found" : error));
        return {};
    }
    const std::string used = name.empty() ? font->familyName() : name;
    Registry& r = registry();
    if (r.found.erase(used)) ++r.version;
    r.byName[used] = font;
    r.aliases[path] = used;
    r.aliases[file] = used;
    return used;
}

bool Font::isRegistered(const std::string& name) { return !registeredName(name).empty(); }

std::string Font::registeredName(const std::string& id) {
    Registry& r = registry();
    if (r.byName.count(id)) return id;
    auto a = r.aliases.find(id);
    return a == r.aliases.end() ? std::string() : a->second;
}

void Font::setDefaultFont(const std::string& name) { registry().defaultName = name; }
const std::string& Font::defaultFontName() { return registry().defaultName; }

Font* Font::defaultFont() {
    Registry& r = registry();
    auto it = r.byName.find(r.defaultName);
    return it == r.byName.end() ? nullptr : it->second.get();
}

Font* Font::find(const std::string& nameOrPath) {
    Registry& r = registry();
    auto it = r.byName.find(nameOrPath);
    if (it != r.byName.end()) return it->second.get();
    auto a = r.aliases.find(nameOrPath);
    if (a != r.aliases.end()) return r.byName[a->second].get();
    if (r.warned.count(nameOrPath) == 0) {
        const std::string file = locate(nameOrPath);
        // A mod's font is asked of the account (the fonts no text holds go first); the game's
        // own are counted and never refused, as its pictures are.
        const bool own = !file.empty() && gameFile(file);
        if (!file.empty() && !own) dropUnused(r);
        std::string error;
        // A refused font is drawn in the default one: the script that set it goes on.
        const runtime::MemoryAccount::AnsweredHere answered;
        if (runtime::Ref<Font> font = file.empty() ? nullptr : load(file, &error, !own)) {
            r.byName[nameOrPath] = font;
            if (!own) r.found.insert(nameOrPath);
            return font.get();
        }
        r.warned.insert(nameOrPath);
        // Refused by the account: its line says why.
        const bool refused = error.find("not enough memory") != std::string::npos;
        RT_TRACE(refused ? "Warning: " + error + "; using the default font"
                         : "Warning: no font \"" + nameOrPath + "\", using the default font");
    }
    return defaultFont();
}

uint64_t Font::registryVersion() noexcept { return registry().version; }

void Font::releaseUnused() {
    Registry& r = registry();
    dropUnused(r);
    r.warned.clear();
    // Glyph pictures are rendered again when drawn: none is kept past its screen.
    GlyphCache& cache = glyphCache();
    while (!cache.order.empty()) dropOldest(cache);
    cache.unkept = Glyph();
}

}  // namespace platform
