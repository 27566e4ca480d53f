/*
 * Turns atlas descriptions in several text and data formats into named frames on a graphic. Each
 * reader begins with open, which files the image and either hands back a collection the graphic
 * already has or makes a new one to fill. The reader then resolves and parses the description and
 * sends each region through addFrame, which checks, repairs and stores it. One OutsideReport per
 * reading gathers the warnings, and its finish must come after the last region.
 */
#include "lumen/graphics/frames/LumAtlasFrames.hpp"

#include <pugixml.hpp>

#include <cmath>
#include <string_view>
#include <vector>

#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/AtlasNumbers.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// ---- text helpers ----

std::string_view trim(std::string_view s) {
    // The result is a view into the caller's text, not a copy, so that text must outlive it. Text
    // of nothing but white space gives an empty view.
    size_t b = 0, e = s.size();
    while (b < e && atlas::isSpace(s[b])) ++b;
    while (e > b && atlas::isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Returns at least one part, so parts[0] can be read without a check: text without the delimiter
// comes back whole, and empty text as one empty part. Neighbouring delimiters give an empty part
// between them.
std::vector<std::string_view> split(std::string_view s, char delimiter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(delimiter, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Line breaks and tabs become blanks so the quotation stays on one line of the message. Text over
// 60 bytes is cut and ends in dots.
std::string quoteStart(std::string_view text) {
    constexpr size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

void warn(const std::string& message) { RT_TRACE(Dynamic("[WARNING] " + message)); }

// ---- the description ----

struct Description {
    // Held by value because the packer and LibGDX readers walk views into it; the Description must
    // live until their loops end.
    std::string text;
    std::string name;  // the asset id, or a note that the text came inline
    bool fromAsset = false;
};

// A known asset id wins over inline text. An asset that exists but gives no text throws, so its id
// is not parsed as if it were a description.
Description resolve(const std::string& description) {
    if (GraphicAssets::exists(description)) {
        std::optional<std::string> text = GraphicAssets::getText(description);
        if (!text) throw runtime::Exception(description + ": the atlas description cannot be read");
        return Description{std::move(*text), description, true};
    }
    return Description{description, "atlas description text", false};
}

pugi::xml_node rootElement(runtime::XmlDocument& doc, const Description& d) {
    pugi::xml_node root = doc->document_element();
    if (!root) {
        // Inline text without an element may just be a mistyped asset id, so the second message
        // quotes its start, while the first names the asset.
        if (d.fromAsset) throw runtime::Exception(d.name + ": the atlas description holds no XML element");
        throw runtime::Exception("Atlas description is neither a known asset nor XML text: " + quoteStart(d.text));
    }
    return root;
}

// Regions that reach outside the image are cut to it by addAtlasFrame; say so once per
// description, with the first offender, so a wrong image or a bad file is noticed.
class OutsideReport {
public:
    OutsideReport(const LumGraphic& graphic, std::string where)
        : w_(graphic.width), h_(graphic.height), where_(std::move(where)) {}

    // `usable` is false for numbers no region can have; they are warned about the same way.
    void check(const std::optional<std::string>& name, double x, double y, double w, double h, bool usable) {
        // Touching the edge is still inside: in an image 64 wide, x 32 with width 32 passes and
        // width 33 is reported.
        const bool inside = usable && x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= w_ && y + h <= h_;
        if (inside) return;
        // Every offender is counted, but only the first is described. With three offenders, finish
        // adds that 2 more lie outside.
        if (count_++ > 0) return;
        using runtime::formatFloat;
        warn(where_ + ": frame \"" + name.value_or("null") + "\" (" + formatFloat(x) + ", " + formatFloat(y) +
             ", " + formatFloat(w) + ", " + formatFloat(h) + ") lies outside the " + std::to_string(w_) + "x" +
             std::to_string(h_) + " image and is cut to it");
    }
    // Not-a-number becomes 0, infinities the image's edges, negative sizes 0; a source size that
    // is negative or not finite falls back to the region's size, such an offset to 0. Done at read time, so that
    // nothing fails later when the frame is painted.
    void clamp(double& x, double& y, double& w, double& h, double& sourceW, double& sourceH, double& offsetX,
               double& offsetY) const {
        // Finite positions pass unchanged, even -5 or one beyond the image; only values that are
        // not finite are replaced here.
        auto place = [](double v, double edge) { return std::isnan(v) ? 0.0 : std::isinf(v) ? (v > 0 ? edge : 0.0) : v; };
        // The negated comparison is also true for not-a-number, so that and negative sizes both
        // become 0.
        auto size = [](double v, double edge) { return !(v >= 0) ? 0.0 : std::isinf(v) ? edge : v; };
        x = place(x, w_);
        y = place(y, h_);
        w = size(w, w_);
        h = size(h, h_);
        // Must follow the repair of w and h, because the fallback copies them. In an image 64
        // wide, an infinite w becomes 64 first, and an infinite sourceW then becomes 64 too.
        if (!(sourceW >= 0) || std::isinf(sourceW)) sourceW = w;
        if (!(sourceH >= 0) || std::isinf(sourceH)) sourceH = h;
        if (!std::isfinite(offsetX)) offsetX = 0;
        if (!std::isfinite(offsetY)) offsetY = 0;
    }
    void finish() const {
        if (count_ > 1) warn(where_ + ": " + std::to_string(count_ - 1) + " more frames lie outside the image");
    }
    const std::string& where() const noexcept { return where_; }

private:
    int32_t w_, h_;
    std::string where_;
    int count_ = 0;
};

// The single way into the collection for all readers. The region is checked with the numbers as
// read and clamped afterwards, so the warning shows what the description really said.
void addFrame(LumAtlasFrames& frames, OutsideReport& report, std::optional<std::string> name, double x, double y,
              double w, double h, double sourceW, double sourceH, double offsetX, double offsetY,
              LumFrameAngle angle = LumFrameAngle::ANGLE_0, bool flipX = false, bool flipY = false) {
    const bool usable = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w >= 0 &&
                        h >= 0 && std::isfinite(sourceW) && std::isfinite(sourceH) && sourceW >= 0 && sourceH >= 0 &&
                        std::isfinite(offsetX) &&
                        std::isfinite(offsetY);
    // The region that brings the count to kMaxFrames is still stored, and the next call throws.
    // Frames stored so far stay in the collection, unlike after a refused allocation below, where
    // the collection is destroyed.
    if (frames.get_numFrames() >= LumAtlasFrames::kMaxFrames) {
        // Each frame is an object of its own: a description of millions would take the memory.
        const std::string message = "the atlas description holds more than " +
                                    std::to_string(LumAtlasFrames::kMaxFrames) + " frames; the rest are not read";
        warn(report.where() + ": " + message);
        throw runtime::Exception(report.where() + ": " + message);
    }
    // A name the collection already holds is not checked again, so repeated entries do not raise
    // the count of offenders. Regions without a name are checked each time.
    if (!name || !frames.getByName(*name)) report.check(name, x, y, w, h, usable);
    // Only unusable numbers are clamped here. A finite region that merely reaches outside goes on
    // as it is, and addAtlasFrame cuts it.
    if (!usable) report.clamp(x, y, w, h, sourceW, sourceH, offsetX, offsetY);
    try {
        frames.addAtlasFrame(LumRect::get(x, y, w, h), LumPoint::get(sourceW, sourceH),
                             LumPoint::get(offsetX, offsetY), std::move(name), angle, flipX, flipY);
    } catch (const runtime::MemoryAccount::Refused&) {
        // Not handed out half read: its frames go, and their memory with them.
        frames.destroy();
        throw;
    }
}

// ---- the opening steps every reader shares ----

struct Opening {
    // Set unless the image was not found. Readers use it after the done test, to give
    // OutsideReport the image size.
    Ref<LumGraphic> graphic;
    Ref<LumAtlasFrames> result;  // the existing collection, or the new one to fill
    bool done = false;           // nothing left to read: return result as it is
};

// When done is set, result may be null: that is the answer for an image that was not found and for
// a missing description with nothing filed yet.
Opening open(const Dynamic& source, bool hasDescription) {
    Opening o;
    o.graphic = BitmapFrontEnd::current().add(source, false, std::nullopt);
    if (!o.graphic) {
        warn("atlas image not found: " + source.toString());
        o.done = true;
        return o;
    }
    // Looked up before the description is considered, so a call without a description still gets
    // frames that were read earlier, and a call with one does not read it a second time.
    if (Ref<LumAtlasFrames> existing = LumAtlasFrames::findFrame(o.graphic.get())) {
        o.result = existing;
        o.done = true;
        return o;
    }
    if (!hasDescription) {
        o.done = true;
        return o;
    }
    // Filed on the graphic at once, before anything is read.
    o.result = runtime::make<LumAtlasFrames>(o.graphic);
    return o;
}

// Keeps a missing attribute apart from an empty one, which the TexturePacker XML reader needs for
// regions without a name.
std::optional<std::string> attribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// A missing attribute and one without a readable number both give 0; "12.7" gives 12, since
// reading stops at the point.
int32_t intAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? atlas::readInt(a.value()).value_or(0) : 0;
}

// ---- JSON entries ----

double jsonNumber(const Dynamic& v) {
    // Booleans count as 1 and 0. Everything else that is not a number gives 0, including null and
    // text such as "12".
    if (v.isNumber()) return v.asFloat();
    if (v.isBool()) return v.asBool() ? 1.0 : 0.0;
    if (v.kind() == runtime::Kind::Int64) return double(v.asInt64());
    return 0.0;
}

// Stricter than numberAt: an entry without "frame" stops the reading with a null-object error,
// while a "frame" without "x" is just placed at 0.
Dynamic requireObject(const Dynamic& entry, const char* key) {
    Dynamic v = runtime::Reflect::field(entry, key);
    if (v.isNull()) runtime::throwNullObject();
    return v;
}

double numberAt(const Dynamic& object, const char* key) { return jsonNumber(runtime::Reflect::field(object, key)); }

void readTexturePackerEntry(const std::optional<std::string>& frameName, const Dynamic& entry,
                            LumAtlasFrames& frames, OutsideReport& report) {
    if (entry.isNull()) runtime::throwNullObject();
    const bool rotated = runtime::Reflect::field(entry, "rotated").toBool();
    const Dynamic frame = requireObject(entry, "frame");
    const Dynamic sourceSize = requireObject(entry, "sourceSize");
    const Dynamic spriteSourceSize = requireObject(entry, "spriteSourceSize");
    const double x = numberAt(frame, "x"), y = numberAt(frame, "y");
    // A turned region's "w" and "h" are its upright size; it is stored h wide and w tall.
    const double w = rotated ? numberAt(frame, "h") : numberAt(frame, "w");
    const double h = rotated ? numberAt(frame, "w") : numberAt(frame, "h");
    // For a turned entry with frame w 20 and h 50, the region passed on is 50 wide and 20 tall.
    // The source size and offset are not exchanged, as they describe the upright picture.
    addFrame(frames, report, frameName, x, y, w, h, numberAt(sourceSize, "w"), numberAt(sourceSize, "h"),
             numberAt(spriteSourceSize, "x"), numberAt(spriteSourceSize, "y"),
             rotated ? LumFrameAngle::ANGLE_NEG_90 : LumFrameAngle::ANGLE_0);
}

}  // namespace

LumAtlasFrames::LumAtlasFrames(Ref<LumGraphic> graphic, Ref<LumPoint> frameBorder)
    : LumFramesCollection(std::move(graphic), LumFrameCollectionType::ATLAS, std::move(frameBorder)) {}

// Finds the graphic's atlas collection with the wanted border, where null means a border of 0 by
// 0. Returns null when there is none.
Ref<LumAtlasFrames> LumAtlasFrames::findFrame(LumGraphic* graphic, LumPoint* wanted) {
    if (!graphic) runtime::throwNullObject();
    const double bx = wanted ? wanted->x : 0.0;
    const double by = wanted ? wanted->y : 0.0;
    Ref<LumAtlasFrames> result;
    for (const Ref<LumFramesCollection>& c : graphic->getFramesCollections(LumFrameCollectionType::ATLAS)) {
        auto* atlas = dynamic_cast<LumAtlasFrames*>(c.get());
        // Collections without a border point or no longer intact are passed over, so a caller is
        // not handed a damaged one. The small tolerance lets borders that are sums of fractions
        // still match.
        if (atlas && atlas->border && atlas->intact() && std::fabs(atlas->border->x - bx) <= 1e-7 &&
            std::fabs(atlas->border->y - by) <= 1e-7) {
            result = atlas;
            break;
        }
    }
    // Comes last because putWeak may give the point up; the search works on the copies bx and by.
    if (wanted) wanted->putWeak();
    return result;
}

// ---- Sparrow XML ----

Ref<LumAtlasFrames> LumAtlasFrames::fromSparrow(const Dynamic& source, const std::optional<std::string>& description) {
    Opening o = open(source, description.has_value());
    if (o.done) return o.result;
    // The description can be dereferenced here because open reports done whenever there is none.
    const Description d = resolve(*description);
    runtime::XmlDocument doc = runtime::parseXml(d.text, d.name.c_str());
    const pugi::xml_node root = rootElement(doc, d);
    OutsideReport report(*o.graphic, d.name);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        // Only direct children named SubTexture are regions; comments, text and other elements are
        // skipped.
        if (node.type() != pugi::node_element || std::string_view(node.name()) != "SubTexture") continue;
        auto required = [&](const char* name) -> std::string {
            pugi::xml_attribute a = node.attribute(name);
            if (a) return a.value();
            // pugixml gives a negative offset when the position is unknown, hence the floor of 0
            // before the byte offset is turned into a line number for the warning.
            const auto at = runtime::utf::positionOfByte(d.text, size_t(std::max<ptrdiff_t>(0, node.offset_debug())));
            const std::string message = std::string(node.name()) + " is missing attribute " + name;
            warn(d.name + " line " + std::to_string(at.line) + ": " + message);
            throw runtime::Exception(message);
        };
        const std::string name = required("name");
        // frameX alone decides. Once it is present, the other three box attributes are required
        // too, and a missing one throws.
        const bool trimmed = bool(node.attribute("frameX"));
        // The comparison is exact: "True" or "1" leaves the region unturned.
        const bool rotated = attribute(node, "rotated") == std::optional<std::string>("true");
        const bool flipX = attribute(node, "flipX") == std::optional<std::string>("true");
        const bool flipY = attribute(node, "flipY") == std::optional<std::string>("true");
        // Text that is no number gives not-a-number, which addFrame reports and turns into 0
        // instead of failing.
        const double x = atlas::readFloat(required("x"));
        const double y = atlas::readFloat(required("y"));
        const double w = atlas::readFloat(required("width"));
        const double h = atlas::readFloat(required("height"));
        double boxX = 0, boxY = 0, boxW = w, boxH = h;
        if (trimmed) {
            boxX = atlas::readInt(required("frameX")).value_or(0);
            boxY = atlas::readInt(required("frameY")).value_or(0);
            boxW = atlas::readInt(required("frameWidth")).value_or(0);
            boxH = atlas::readInt(required("frameHeight")).value_or(0);
        }
        double sourceW = boxW, sourceH = boxH;
        // The stored region lies on its side. Stored as 50 by 20, it has an upright source size of
        // 20 by 50. A trimmed region brings its own box, which is used as written.
        if (rotated && !trimmed) std::swap(sourceW, sourceH);
        // The format gives the box's corner relative to the region, and a frame wants the region's
        // offset within the box, so the sign flips: frameX -4 becomes offset 4.
        addFrame(*o.result, report, name, x, y, w, h, sourceW, sourceH, -boxX, -boxY,
                 rotated ? LumFrameAngle::ANGLE_NEG_90 : LumFrameAngle::ANGLE_0, flipX, flipY);
    }
    report.finish();
    return o.result;
}

// ---- packer text ----

Ref<LumAtlasFrames> LumAtlasFrames::fromSpriteSheetPacker(const Dynamic& source,
                                                          const std::optional<std::string>& description) {
    Opening o = open(source, description.has_value());
    if (o.done) return o.result;
    const Description d = resolve(*description);
    OutsideReport report(*o.graphic, d.name);
    int lineNumber = 0;
    for (std::string_view line : split(trim(d.text), '\n')) {
        ++lineNumber;
        const std::vector<std::string_view> parts = split(line, '=');
        if (parts.size() < 2) {
            // An empty line is passed over; anything else without "=" is not a region.
            if (!trim(line).empty())
                warn(d.name + " line " + std::to_string(lineNumber) + ": no \"=\" in " + quoteStart(line));
            continue;
        }
        const std::string name(trim(parts[0]));
        // The line "hero = 0 32 16 24" gives x 0, y 32, width 16 and height 24. The trim also
        // takes off the carriage return of a CRLF line. Numbers missing at the end count as 0.
        const std::vector<std::string_view> numbers = split(trim(parts[1]), ' ');
        auto number = [&](size_t i) -> double {
            return i < numbers.size() ? atlas::readInt(numbers[i]).value_or(0) : 0;
        };
        const double x = number(0), y = number(1), w = number(2), h = number(3);
        // This format knows no trimming or turning, so the source size is the region's own size
        // and the offset is 0.
        addFrame(*o.result, report, name, x, y, w, h, w, h, 0, 0);
    }
    report.finish();
    return o.result;
}

// ---- TexturePacker XML ----

Ref<LumAtlasFrames> LumAtlasFrames::fromTexturePackerXml(const Dynamic& source,
                                                         const std::optional<std::string>& description) {
    Opening o = open(source, description.has_value());
    if (o.done) return o.result;
    const Description d = resolve(*description);
    runtime::XmlDocument doc = runtime::parseXml(d.text, d.name.c_str());
    const pugi::xml_node root = rootElement(doc, d);
    OutsideReport report(*o.graphic, d.name);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        // Any element under the root counts as a region, whatever its name, unlike in the Sparrow
        // reader.
        if (node.type() != pugi::node_element) continue;
        // One of the two offsets is enough to mark a trimmed region, since the other then reads as
        // 0.
        const bool trimmed = bool(node.attribute("oX")) || bool(node.attribute("oY"));
        const bool rotated = attribute(node, "r") == std::optional<std::string>("y");
        const std::optional<std::string> name = attribute(node, "n");
        const double x = intAttribute(node, "x"), y = intAttribute(node, "y");
        const double w = intAttribute(node, "w"), h = intAttribute(node, "h");
        double offsetX = 0, offsetY = 0;
        // A turned region is stored turned: its upright box is h wide and w tall, as in Sparrow.
        double sourceW = rotated ? h : w, sourceH = rotated ? w : h;
        if (trimmed) {
            // The offsets are used with their sign as written, unlike Sparrow's frameX. oW and oH
            // replace the exchanged size and are not exchanged themselves.
            offsetX = intAttribute(node, "oX");
            offsetY = intAttribute(node, "oY");
            sourceW = intAttribute(node, "oW");
            sourceH = intAttribute(node, "oH");
        }
        addFrame(*o.result, report, name, x, y, w, h, sourceW, sourceH, offsetX, offsetY,
                 rotated ? LumFrameAngle::ANGLE_NEG_90 : LumFrameAngle::ANGLE_0);
    }
    report.finish();
    return o.result;
}

// ---- LibGDX text ----

LumAtlasFrames::Dimensions LumAtlasFrames::getDimensions(const std::string& line) {
    namespace utf = runtime::utf;
    const int64_t colon = utf::indexOf(line, ":");
    const int64_t comma = utf::indexOf(line, ",");
    Dimensions result;
    // For "xy: 2, 34" the piece between colon and comma gives 2 and the rest gives 34, as readInt
    // skips the leading blank. A piece without a number stays absent, and fromLibGdx takes it as
    // 0.
    result.x = atlas::readInt(utf::substring(line, colon + 1, comma));
    result.y = atlas::readInt(utf::substr(line, comma + 1));
    return result;
}

Ref<LumAtlasFrames> LumAtlasFrames::fromLibGdx(const Dynamic& source, const std::optional<std::string>& description) {
    Opening o = open(source, description.has_value());
    if (o.done) return o.result;
    const Description d = resolve(*description);
    std::vector<std::string> lines;
    for (std::string_view line : split(trim(d.text), '\n')) {
        // Files with CRLF line ends must give the same names as LF files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
    }
    // The fourth line tells the two header lengths apart: with "repeat:" there the regions start
    // after 4 lines, otherwise after 5. Trimming the whole text first matters, because blank lines
    // at the top would shift this count.
    const size_t header = lines.size() > 3 && lines[3].find("repeat:") != std::string::npos ? 4 : 5;
    // Each region takes seven lines, and an unfinished group at the end is dropped: 15 lines after
    // the header give 2 regions. The size test keeps the unsigned subtraction from wrapping on
    // short text.
    const size_t regions = lines.size() > header ? (lines.size() - header) / 7 : 0;
    OutsideReport report(*o.graphic, d.name);
    for (size_t r = 0; r < regions; ++r) {
        const size_t b = header + r * 7;
        // The seven lines are read by position: name, rotation, place, size, original size, offset
        // and index. Only their order counts, not their labels.
        std::string name = lines[b];
        const bool rotated = lines[b + 1].find("true") != std::string::npos;
        const Dimensions xy = getDimensions(lines[b + 2]);
        const Dimensions size = getDimensions(lines[b + 3]);
        const Dimensions orig = getDimensions(lines[b + 4]);
        const Dimensions shift = getDimensions(lines[b + 5]);
        const double x = xy.x.value_or(0), y = xy.y.value_or(0);
        const double w = size.x.value_or(0), h = size.y.value_or(0);
        const double origW = orig.x.value_or(0), origH = orig.y.value_or(0);
        const double dx = shift.x.value_or(0), dy = shift.y.value_or(0);

        const std::vector<std::string_view> indexParts = split(lines[b + 6], ':');
        const std::optional<int32_t> index =
            indexParts.size() > 1 ? atlas::readInt(indexParts[1]) : std::optional<int32_t>();
        // An index of -1 leaves the name alone. For a region "walk", index 3 gives "walk_3", which
        // keeps numbered regions of one name apart, and an unreadable index gives "walk_null".
        if (!index || *index != -1) name += "_" + (index ? std::to_string(*index) : std::string("null"));

        // The offset's y is measured from the bottom in this format.
        addFrame(*o.result, report, name, x, y, w, h, origW, origH, dx, origH - dy - h,
                 rotated ? LumFrameAngle::ANGLE_90 : LumFrameAngle::ANGLE_0);
    }
    report.finish();
    return o.result;
}

// ---- TexturePacker JSON ----

Ref<LumAtlasFrames> LumAtlasFrames::fromTexturePackerJson(const Dynamic& source, const Dynamic& description) {
    Opening o = open(source, !description.isNull());
    if (o.done) return o.result;
    Dynamic data = description;
    std::string where = "TexturePacker JSON data";
    // Text is resolved and parsed; any other value is taken as data that is already parsed, and
    // warnings then carry the general label.
    if (description.isString()) {
        const Description d = resolve(description.str());
        data = runtime::parseJson(d.text, d.name);
        where = d.name;
    }
    if (data.isNull()) runtime::throwNullObject();
    OutsideReport report(*o.graphic, where);
    const Dynamic frames = runtime::Reflect::field(data, "frames");
    if (frames.isArray() || frames.isList()) {
        // Walks a copy of the items, so the loop does not depend on the script's array staying
        // unchanged.
        for (const Dynamic& entry : std::vector<Dynamic>(frames.arr().items)) {
            if (entry.isNull()) runtime::throwNullObject();
            const Dynamic filename = runtime::Reflect::field(entry, "filename");
            // An entry without a filename is stored without a name instead of being refused.
            readTexturePackerEntry(filename.isNull() ? std::nullopt : std::optional<std::string>(filename.toString()),
                                   entry, *o.result, report);
        }
    } else if (!frames.isNull()) {
        // In the object form the member names are the frame names. When "frames" is missing
        // altogether, the collection comes back without frames.
        for (const std::string& name : runtime::Reflect::fields(frames))
            readTexturePackerEntry(name, runtime::Reflect::field(frames, name), *o.result, report);
    }
    report.finish();
    return o.result;
}

void LumAtlasFrames::texturePackerHelper(const std::optional<std::string>& frameName, const Dynamic& entry,
                                         LumAtlasFrames* frames) {
    // The parent graphic is needed for the image size the region is checked against.
    if (!frames || !frames->parent) runtime::throwNullObject();
    OutsideReport report(*frames->parent, "TexturePacker JSON entry");
    // finish is not called, as a report that sees one entry has no further offenders to count.
    readTexturePackerEntry(frameName, entry, *frames, report);
}

// ---- borders ----

Ref<LumFramesCollection> LumAtlasFrames::addBorder(LumPoint* extra) {
    if (!extra || !border) runtime::throwNullObject();
    Ref<LumPoint> combined = LumPoint::get(border->x + extra->x, border->y + extra->y);
    if (Ref<LumAtlasFrames> found = findFrame(parent.get(), combined.get())) {
        // Only this path gives combined back; below, the new collection takes it as its border.
        combined->put();
        return found;
    }
    Ref<LumAtlasFrames> bordered = runtime::make<LumAtlasFrames>(parent, combined);
    // The frames receive the added border alone, not the total that the new collection carries.
    // The list is copied before the walk.
    for (const Ref<LumFrame>& frame : std::vector<Ref<LumFrame>>(frames))
        bordered->pushFrame(frame->setBorderTo(extra));
    // Given up only after the loop, since every setBorderTo call still needs it.
    extra->putWeak();
    return bordered;
}

}  // namespace lumen

using lumen::LumAtlasFrames;

RT_REFLECT(LumAtlasFrames, "lumen.graphics.frames.LumAtlasFrames", lumen::LumFramesCollection) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::LumGraphic>, runtime::Ref<lumen::LumPoint>>(arg("parent"), opt("border"))
        .method("addBorder", &LumAtlasFrames::addBorder, arg("border"))
        .staticMethod("findFrame", &LumAtlasFrames::findFrame, arg("graphic"), opt("border"))
        .staticMethod("fromSparrow", &LumAtlasFrames::fromSparrow, opt("source"), opt("description"))
        .staticMethod("fromSpriteSheetPacker", &LumAtlasFrames::fromSpriteSheetPacker, opt("source"),
                      opt("description"))
        .staticMethod("fromTexturePackerXml", &LumAtlasFrames::fromTexturePackerXml, opt("source"),
                      opt("description"))
        .staticMethod("fromLibGdx", &LumAtlasFrames::fromLibGdx, opt("source"), opt("description"))
        .staticMethod("fromTexturePackerJson", &LumAtlasFrames::fromTexturePackerJson, opt("source"),
                      opt("description"))
        .staticMethod("texturePackerHelper", &LumAtlasFrames::texturePackerHelper, opt("frameName"),
                      opt("frameData"), arg("frames"))
        .rawStaticMethod("getDimensions", [](runtime::Args a) {
            const LumAtlasFrames::Dimensions dims =
                LumAtlasFrames::getDimensions(a.empty() || a[0].isNull() ? std::string() : a[0].toString());
            // Scripts get null for a number that could not be read, so they can tell it from a
            // real 0.
            auto value = [](const std::optional<int32_t>& v) { return v ? runtime::Dynamic(*v) : runtime::Dynamic(); };
            return runtime::Dynamic::record({{"x", value(dims.x)}, {"y", value(dims.y)}});
        });
}
