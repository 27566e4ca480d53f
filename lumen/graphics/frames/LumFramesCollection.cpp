/*
 * Holds the frames of a graphic in a list and a name table, and answers questions about them by
 * position, by name or by the start of a name. Frames enter through pushFrame or addEmptyFrame,
 * which charge the memory account before the list grows. From 64 frames on, prefix searches,
 * number tables and animation runs go through one Lookups object, which lookups() brings up to
 * date before it is read; shorter lists are walked. A reorder changes neither the list's length
 * nor a frame, so whoever makes one has to call framesChanged. After destroy the collection
 * answers as one without frames.
 */
#include "lumen/graphics/frames/LumFramesCollection.hpp"

#include <algorithm>
#include <string_view>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

using runtime::Ref;

namespace {

// Below this many frames a walk of the list costs less than keeping lookups over it.
constexpr size_t kLookupsFrom = 64;
// Runs kept for prefixes; past it they are made again (what animations hold stays counted).
constexpr size_t kMostRuns = 4096;
// Number tables are asked for while animations are made and not held by them: a few are kept.
constexpr size_t kMostNumberTables = 64;
// From this many, runs no animation reads are let go before another is kept.
constexpr size_t kSweepRunsFrom = 64;

// What a frame of a collection takes besides its name: the object and its parts, its place in
// the list, in the name table and in the sorted names.
constexpr int64_t kFrameBytes = int64_t(sizeof(LumFrame)) + 128;

// A name shorter than the prefix is compared whole and fails, as substr cuts at its end. An empty
// prefix matches every named frame; null entries and unnamed frames never match.
bool startsWith(const LumFrame* f, std::string_view prefix) {
    return f && f->name && std::string_view(*f->name).substr(0, prefix.size()) == prefix;
}

}  // namespace

LumFrameRun::LumFrameRun(std::vector<int32_t> positions) : positions_(std::move(positions)) {
    std::string refused;
    // The capacity is counted, not the size, since that is what the vector occupies: 100 positions
    // in room for 128 count as 512 bytes plus the object. A refusal throws from the constructor,
    // so no uncounted run can exist.
    if (!held_.resizeWhereAnswered(int64_t(positions_.capacity() * sizeof(int32_t)) + int64_t(sizeof(LumFrameRun)), &refused))
        throw runtime::MemoryAccount::Refused("an animation of " + std::to_string(positions_.size()) +
                                              " frames: " + refused);
}

LumFrameNumbers::LumFrameNumbers(std::unordered_map<int32_t, int32_t> firstOf) : firstOf_(std::move(firstOf)) {
    std::string refused;
    // A node of the table and its share of the buckets.
    const int64_t bytes = int64_t(firstOf_.size()) * 40 + int64_t(sizeof(LumFrameNumbers));
    // The table is sized through the member because the parameter was moved from. 100 numbers
    // count as 4000 bytes plus the object.
    if (!held_.resizeWhereAnswered(bytes, &refused))
        throw runtime::MemoryAccount::Refused("the frame numbers of " + std::to_string(firstOf_.size()) +
                                              " frames: " + refused);
}

// Everything derived from the list, valid for one state of it. An append keeps byName and extends
// it, but drops intact, runs and numbers, since these describe the list as a whole.
struct LumFramesCollection::Lookups {
    using Entry = std::pair<LumFrameName, int32_t>;
    // Every named frame filed, by name and then position.
    std::vector<Entry> byName;
    // Null and unnamed frames count here too, so this can be larger than byName.size().
    size_t filed = 0;      // the list's positions read into byName
    uint64_t changes = 0;  // LumFrame::changes() when they were read
    // Unset until intact() asks, and again after each refresh.
    std::optional<bool> intact;
    std::unordered_map<std::string, Ref<LumFrameRun>> runs;
    // By the prefix's length, the prefix and the postfix.
    std::unordered_map<std::string, Ref<LumFrameNumbers>> numbers;

    // Equal names are ordered by position, so no two entries tie and the first frame of a name
    // comes first.
    static bool before(const Entry& a, const Entry& b) {
        const int c = a.first->compare(*b.first);
        return c < 0 || (c == 0 && a.second < b.second);
    }
};

// Refreshes in one of two ways: a changed frame or a shorter list drops everything and reads it
// again, while an append files the new tail only. With 100 positions filed and 103 frames, three
// are read, sorted and merged into the rest. The reference returned lasts until framesChanged or
// the collection's end.
LumFramesCollection::Lookups& LumFramesCollection::lookups() const {
    if (!lookups_) lookups_ = std::make_unique<Lookups>();
    Lookups& l = *lookups_;
    // With fewer frames than were filed, kept positions could point past the end of the list.
    if (l.changes != LumFrame::changes() || l.filed > frames.size()) {
        l.byName.clear();
        l.filed = 0;
        l.intact.reset();
        l.runs.clear();
        l.numbers.clear();
        l.changes = LumFrame::changes();
    }
    // Also taken after a full drop, when filed is 0 and the tail is the whole list.
    if (l.filed < frames.size()) {
        const size_t sortedUpTo = l.byName.size();
        for (size_t i = l.filed; i < frames.size(); ++i) {
            LumFrame* f = frames[i].get();
            if (!f) continue;
            // Unnamed frames are marked as well: they have no entry in byName, but the kept answer
            // of intact() covers them.
            f->markFiled();
            if (f->name) l.byName.emplace_back(f->name, int32_t(i));
        }
        // The merge needs both halves sorted by the same order: the old entries already are, so
        // only the new ones are sorted here.
        std::sort(l.byName.begin() + std::ptrdiff_t(sortedUpTo), l.byName.end(), &Lookups::before);
        std::inplace_merge(l.byName.begin(), l.byName.begin() + std::ptrdiff_t(sortedUpTo), l.byName.end(),
                           &Lookups::before);
        l.filed = frames.size();
        // A new frame may lack its parts, match a kept prefix or bring a new number, so these
        // answers no longer hold.
        l.intact.reset();
        l.runs.clear();
        l.numbers.clear();
    }
    return l;
}

// Appends to `out` without clearing it. Both ways give the same positions in the same order; only
// the cost differs.
void LumFramesCollection::positionsByPrefix(const std::string& prefix, std::vector<int32_t>& out) const {
    if (frames.size() < kLookupsFrom) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (startsWith(frames[i].get(), prefix)) out.push_back(int32_t(i));
        return;
    }
    const Lookups& l = lookups();
    // Names sharing a prefix lie side by side in sorted order. Among "idle1", "run1", "run2" and
    // "walk", the prefix "run" starts at "run1" and the loop stops at "walk".
    auto it = std::lower_bound(l.byName.begin(), l.byName.end(), prefix,
                               [](const Lookups::Entry& e, const std::string& p) { return *e.first < p; });
    const size_t first = out.size();
    for (; it != l.byName.end() && std::string_view(*it->first).substr(0, prefix.size()) == prefix; ++it)
        if (startsWith(frames[size_t(it->second)].get(), prefix)) out.push_back(it->second);
    // Matches come in name order, which is not list order: "run10" sorts before "run2" even when
    // it stands later in the list. Only the part added here is sorted, so what the caller already
    // had in `out` stays put.
    std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

void LumFramesCollection::framesByPrefix(const std::string& prefix, std::vector<Ref<LumFrame>>& out) const {
    std::vector<int32_t> found;
    positionsByPrefix(prefix, found);
    out.reserve(out.size() + found.size());
    for (int32_t at : found) out.push_back(frames[size_t(at)]);
}

// Finds the frames by prefix, has `read` take a number from each name and files the position under
// it. The table is kept by prefix and postfix alone, so calls with the same pair share it
// whichever reader they pass.
Ref<LumFrameNumbers> LumFramesCollection::numbersOf(const std::string& prefix, const std::string& postfix,
                                                    NumberReader read) const {
    const bool keep = frames.size() >= kLookupsFrom;
    std::string key;
    if (keep) {
        // The length keeps different splits of the same text apart: "a" with "bc" gives "1:abc",
        // "ab" with "c" gives "2:abc".
        key.append(std::to_string(prefix.size())).append(":").append(prefix).append(postfix);
        const Lookups& l = lookups();
        if (auto it = l.numbers.find(key); it != l.numbers.end()) return it->second;
    }
    std::vector<int32_t> named;
    positionsByPrefix(prefix, named);
    std::unordered_map<int32_t, int32_t> firstOf;
    // Positions arrive ascending and try_emplace keeps the first, so a number found at 5 and 9
    // yields 5. The dereference holds because positionsByPrefix reports only frames that exist and
    // have a name.
    for (int32_t at : named)
        if (const std::optional<int32_t> number = read(*frames[size_t(at)], prefix, postfix))
            firstOf.try_emplace(*number, at);
    Ref<LumFrameNumbers> made = runtime::make<LumFrameNumbers>(std::move(firstOf));
    if (keep) {
        Lookups& l = lookups();
        // A table dropped here lives on for as long as a caller holds its reference.
        if (l.numbers.size() >= kMostNumberTables) l.numbers.clear();
        l.numbers[key] = made;
    }
    return made;
}

Ref<LumFrameRun> LumFramesCollection::keptRun(const std::string& prefix) const {
    if (frames.size() < kLookupsFrom) return nullptr;
    // Calling lookups() first drops runs made before the frames changed, so a run found here fits
    // the present list.
    const Lookups& l = lookups();
    auto it = l.runs.find(prefix);
    return it == l.runs.end() ? nullptr : it->second;
}

// A run already kept for the prefix is replaced. Short lists keep none, matching keptRun, which
// gives null for them.
void LumFramesCollection::keepRun(const std::string& prefix, Ref<LumFrameRun> run) const {
    if (frames.size() < kLookupsFrom || !run) return;
    Lookups& l = lookups();
    // The sweep comes before the insertion, so it can't drop the run being kept. The full clear
    // below is reached only when 4096 runs are still in use after it.
    if (l.runs.size() >= kSweepRunsFrom) dropUnusedRuns();
    if (l.runs.size() >= kMostRuns) l.runs.clear();
    l.runs[prefix] = std::move(run);
}

// A count of 1 means the table is the last holder. Works on the lookups as they are and doesn't
// build them.
void LumFramesCollection::dropUnusedRuns() const noexcept {
    if (!lookups_) return;
    std::erase_if(lookups_->runs, [](const auto& kept) { return kept.second->refCount() <= 1; });
}

// Called before the frame is stored: a refusal throws while the list and the name table are still
// as they were. A name of 8 characters adds 8 bytes to the fixed cost of a frame.
void LumFramesCollection::countFrame(const LumFrame& frame) {
    std::string refused;
    const int64_t bytes = kFrameBytes + (frame.name ? int64_t(frame.name->size()) : 0);
    if (!held_.resizeWhereAnswered(held_.bytes() + bytes, &refused))
        throw runtime::MemoryAccount::Refused("the frames of " + (parent ? parent->key.value_or("a picture") : "a picture") +
                                              ": " + refused);
}

LumFramesCollection::LumFramesCollection(Ref<LumGraphic> graphic, std::optional<LumFrameCollectionType> kind,
                                         Ref<LumPoint> frameBorder)
    : parent(std::move(graphic)), type(std::move(kind)), border(frameBorder ? frameBorder : LumPoint::get(0, 0)) {
    // Last: once filed, the graphic holds this collection.
    if (parent) parent->addFrameCollection(this);
}

// Defined here because destroying the unique_ptr needs Lookups to be a complete type, which the
// header only declares.
LumFramesCollection::~LumFramesCollection() = default;

// Gives a borrowed pointer, or null for an unknown name. Unnamed frames, such as those of
// addEmptyFrame, can't be found this way.
LumFrame* LumFramesCollection::getByName(const std::string& name) const {
    auto it = framesHash.find(name);
    return it == framesHash.end() ? nullptr : it->second.get();
}

// Null stands for an index out of range, negative included, and also for an empty entry of the
// list.
LumFrame* LumFramesCollection::getByIndex(int32_t index) const {
    if (index < 0 || size_t(index) >= frames.size()) return nullptr;
    return frames[size_t(index)].get();
}

// Walks the list because the name table holds frames, not their positions.
int32_t LumFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] && frames[i]->name == name) return int32_t(i);
    return -1;
}

// Keeps a table from frame to first position and files only what was appended since the last call.
// Each hit is checked against the list; if the entry there is another frame, the table is rebuilt
// and asked once more. A null frame asks for the first empty entry.
int32_t LumFramesCollection::getFrameIndex(const LumFrame* frame) const {
    if (!frame) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (!frames[i]) return int32_t(i);
        return -1;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (positionsKept_ > frames.size()) {
            positions_.clear();
            positionsKept_ = 0;
        }
        // Frames appended since the last question are filed now.
        for (; positionsKept_ < frames.size(); ++positionsKept_)
            if (const LumFrame* f = frames[positionsKept_].get()) positions_.try_emplace(f, int32_t(positionsKept_));
        auto it = positions_.find(frame);
        // A miss is final, without a walk: a frame put in place of a filed one is found only once
        // framesChanged has been called.
        if (it == positions_.end()) return -1;
        const size_t at = size_t(it->second);
        if (at < frames.size() && frames[at].get() == frame) return it->second;
        // The list was changed in place: file it all again.
        positions_.clear();
        positionsKept_ = 0;
    }
    return -1;
}

// Both tables are rebuilt by the next question that needs them. Any reference got from lookups()
// is invalid after this.
void LumFramesCollection::framesChanged() noexcept {
    positions_.clear();
    positionsKept_ = 0;
    lookups_.reset();
}

// When the name is already taken, the given frame is not stored and the earlier one is returned,
// so callers have to go on with the result, not with what they passed.
Ref<LumFrame> LumFramesCollection::pushFrame(Ref<LumFrame> frame) {
    if (!frame) runtime::throwNullObject();
    if (frame->name) {
        auto it = framesHash.find(*frame->name);
        if (it != framesHash.end()) return it->second;
    }
    // Has to precede push_back, so that a refused frame is not left in the list uncounted.
    countFrame(*frame);
    frames.push_back(frame);
    frame->cacheFrameMatrix();
    if (frame->name) framesHash.emplace(*frame->name, frame);
    return frame;
}

Ref<LumFrame> LumFramesCollection::addAtlasFrame(Ref<LumRect> region, Ref<LumPoint> size, Ref<LumPoint> at,
                                                 std::optional<std::string> name, LumFrameAngle angle, bool flipX,
                                                 bool flipY) {
    if (name) {
        auto it = framesHash.find(*name);
        if (it != framesHash.end()) return it->second;
    }
    if (!region || !size || !at) runtime::throwNullObject();
    Ref<LumFrame> frame = runtime::make<LumFrame>(parent, angle, flipX, flipY);
    frame->name = std::move(name);
    frame->sourceSize->set(size->x, size->y);
    frame->offset->set(at->x, at->y);
    // checkFrame returns the object it was given, so the frame holds the caller's region, cut to
    // the graphic. sourceSize keeps the full size passed in.
    frame->set_frame(Ref<LumRect>(checkFrame(region.get())));
    // The points go back only after their values were copied, as a pooled point may be handed out
    // again.
    size->put();
    at->put();
    return pushFrame(frame);
}

Ref<LumFrame> LumFramesCollection::addSpriteSheetFrame(Ref<LumRect> region) {
    if (!region) runtime::throwNullObject();
    Ref<LumFrame> frame = runtime::make<LumFrame>(parent);
    frame->set_frame(Ref<LumRect>(checkFrame(region.get())));
    // Read after the cut, so the source size is the visible part: a region 40 wide at x 90 of a
    // graphic 100 wide gives 10.
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

// Adds to the list directly, so it counts the frame itself. The frame has no name and an all-zero
// rectangle; the wanted size is kept in sourceSize alone.
Ref<LumFrame> LumFramesCollection::addEmptyFrame(LumRect* size) {
    if (!size) runtime::throwNullObject();
    Ref<LumFrame> frame = runtime::make<LumFrame>(parent);
    frame->type = LumFrameType::EMPTY;
    frame->set_frame(LumRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    countFrame(*frame);
    frames.push_back(frame);
    return frame;
}

// Clamps the edges, not the size. In a graphic 100 wide, x -10 with width 30 becomes 0 to 20; x
// 120 with width 30 becomes 100 with width 0. The four edges are worked out before set()
// overwrites the region they are read from.
LumRect* LumFramesCollection::checkFrame(LumRect* region, const std::optional<std::string>&) const {
    if (!region || !parent) runtime::throwNullObject();
    const double w = parent->width, h = parent->height;
    auto clamp = [](double v, double m) { return v < 0 ? 0.0 : (v > m ? m : v); };
    const double left = clamp(region->x, w);
    const double top = clamp(region->y, h);
    const double right = clamp(region->x + region->width, w);
    const double bottom = clamp(region->y + region->height, h);
    region->set(left, top, right - left, bottom - top);
    return region;
}

Ref<LumFramesCollection> LumFramesCollection::addBorder(LumPoint*) {
    throw runtime::Exception("To be overriden in subclasses");
}

bool LumFramesCollection::intact() const noexcept {
    // Asked first because destroy leaves an empty list, which the walk would report as whole.
    if (framesDropped_) return false;
    auto walk = [this] {
        for (const Ref<LumFrame>& f : frames)
            if (f && !f->hasParts()) return false;
        return true;
    };
    // Asked each time the collection is looked for (every sprite of a large atlas): the answer
    // is kept until a frame changes.
    if (frames.size() < kLookupsFrom) return walk();
    // This method is noexcept and refreshing the lookups can allocate, so running out of memory
    // falls back to the plain walk, which allocates nothing.
    try {
        Lookups& l = lookups();
        if (!l.intact) l.intact = walk();
        return *l.intact;
    } catch (const std::bad_alloc&) {
        return walk();
    }
}

// Destroys the frames themselves, even those still referenced elsewhere, and lets go of the list,
// the tables, the border and the graphic.
void LumFramesCollection::destroy() {
    for (Ref<LumFrame>& f : frames)
        if (f) f->destroy();
    frames.clear();
    framesChanged();
    // From here on the list reads as absent rather than as empty in toString, intact and the
    // reflected "frames" field.
    framesDropped_ = true;
    held_.reset();
    if (border) border->put();
    border = nullptr;
    framesHash.clear();
    parent = nullptr;
    type.reset();
}

std::string LumFramesCollection::toString() const {
    runtime::Dynamic list;
    if (!framesDropped_) {
        std::vector<runtime::Dynamic> items(frames.begin(), frames.end());
        list = runtime::Dynamic::array(std::move(items));
    }
    return LumStringUtil::getDebugString({LabelValuePair::weak("frames", list),
                                          LabelValuePair::weak("type", type ? type->toDynamic() : runtime::Dynamic())});
}

}  // namespace lumen

namespace {

using lumen::LumFrame;
using lumen::LumFrameCollectionType;
using lumen::LumFramesCollection;
using runtime::Dynamic;

// Null after destroy, an empty array for a collection that merely has no frames yet.
Dynamic framesToDynamic(const LumFramesCollection& c) {
    if (!c.hasFrames()) return Dynamic();
    std::vector<Dynamic> items;
    items.reserve(c.frames.size());
    for (const auto& f : c.frames) items.emplace_back(f);
    return Dynamic::array(std::move(items));
}

// Builds a new map on each read, so changes made to the result don't reach framesHash.
Dynamic hashToDynamic(const LumFramesCollection& c) {
    Dynamic map = Dynamic::stringMap();
    for (const auto& [name, f] : c.framesHash) map.smap().items.emplace(name, Dynamic(f));
    return map;
}

}  // namespace

RT_REFLECT(LumFramesCollection, "lumen.graphics.frames.LumFramesCollection", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::LumGraphic>, std::optional<LumFrameCollectionType>,
                  runtime::Ref<lumen::LumPoint>>(opt("parent"), opt("type"), opt("border"))
        .field("frames", [](LumFramesCollection& c) { return framesToDynamic(c); },
               [](LumFramesCollection& c, const Dynamic& v) {
                   c.frames.clear();
                   // Called before the refill, so the new entries count as appended. Otherwise a
                   // new list of the same length would pass for the one already filed. A value
                   // that is neither array nor list leaves the collection empty.
                   c.framesChanged();
                   if (v.isArray() || v.isList())
                       for (const Dynamic& d : v.arr().items) c.frames.emplace_back(d.as<LumFrame>());
               })
        .property("numFrames", &LumFramesCollection::get_numFrames, nullptr)
        .field("framesHash", [](LumFramesCollection& c) { return hashToDynamic(c); }, nullptr)
        .field("parent", &LumFramesCollection::parent)
        .field("type", &LumFramesCollection::type)
        .field("border", &LumFramesCollection::border)
        .method("getByName", &LumFramesCollection::getByName, arg("name"))
        .method("getByIndex", &LumFramesCollection::getByIndex, arg("index"))
        .method("getIndexByName", &LumFramesCollection::getIndexByName, opt("name"))
        .method("getFrameIndex", &LumFramesCollection::getFrameIndex, arg("frame"))
        .method("pushFrame", &LumFramesCollection::pushFrame, arg("frameObj"))
        .method("addAtlasFrame", &LumFramesCollection::addAtlasFrame, arg("frame"), arg("sourceSize"),
                arg("offset"), opt("name"), arg("angle", 0), arg("flipX", false), arg("flipY", false))
        .method("addSpriteSheetFrame", &LumFramesCollection::addSpriteSheetFrame, arg("region"))
        .method("addEmptyFrame", &LumFramesCollection::addEmptyFrame, arg("size"))
        .method("checkFrame", &LumFramesCollection::checkFrame, arg("frame"), opt("name"))
        .method("addBorder", &LumFramesCollection::addBorder, arg("border"))
        .method("destroy", &LumFramesCollection::destroy)
        .method("toString", &LumFramesCollection::toString);
}
