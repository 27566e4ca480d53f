#include "runtime/MemoryAccount.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "runtime/ScriptBudget.hpp"

namespace runtime {

struct MemoryAccount::Holder::Cell {
    // What was counted while the holder's code ran on the thread that runs it, and what its
    // shares hold, resized on any thread.
    int64_t own = 0;
    std::atomic<int64_t> shares{0};
    std::atomic<bool> letGo{false};
    // Guarded by the holders' lock: cleared when the holder goes.
    Holder* holder = nullptr;
    MemoryAccount::Holder::LetGo letGoBy = nullptr;
    void* context = nullptr;
    int64_t bytes() const noexcept { return own + shares.load(std::memory_order_relaxed); }
};

namespace {

using Cell = MemoryAccount::Holder::Cell;
// The holders that live now, for finding the one that holds most. Kept to the process's end:
// holders held by statics (a script's owner) end after this file's statics would.
struct Holders {
    std::mutex lock;
    std::vector<Cell*> list;
};
Holders& holders() {
    static Holders* kept = new Holders;
    return *kept;
}
// Room is wanted: growth passed the line, or a small ask was let through past it. With it, the
// holder that holds most is to go whatever the excess (one that holds much was let through
// beside it).
std::atomic<bool> gRoomWanted{false};
std::atomic<bool> gLargestWanted{false};

constexpr int kKinds = int(MemoryAccount::Kind::Count);
std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gHeldByKind[kKinds] = {};
std::atomic<int64_t> gLimit{0};  // 0: the default
std::atomic<int64_t> gWayOut{-1};  // -1: the default
// The script whose code runs on this thread, counted for as it asks and gives.
thread_local MemoryAccount::Holder* gHolder = nullptr;
thread_local int gRefusing = 0;  // Refusing scopes held on this thread
// What this thread counted and has not joined to the account yet, by kind and in all.
constexpr int64_t kTallyStep = int64_t(64) << 10;
thread_local int64_t gTally[kKinds] = {};
thread_local int64_t gTallied = 0;
// Inside Refusing(false): the script calls open when it began, plus one (0 outside it).
thread_local int gGranted = 0;
thread_local bool gAnsweredHere = false;  // see AnsweredHere

// A script's call that runs and is not stopped: its asks are refused wherever it runs.
bool scriptAsks() noexcept {
    return ScriptBudget::open() && ScriptBudget::stopped() == ScriptBudget::Stop::None;
}

int64_t modsLine() noexcept { return MemoryAccount::limit() - MemoryAccount::wayOut(); }

void join(int64_t bytes, MemoryAccount::Kind kind) noexcept {
    const int64_t now = gHeld.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    gHeldByKind[int(kind)].fetch_add(bytes, std::memory_order_relaxed);
    // What was counted past the line without a refusal is made room for between frames.
    if (bytes > 0 && now > modsLine()) gRoomWanted.store(true, std::memory_order_relaxed);
}

// The holder that holds most and is not let go yet, beyond `least`; under the holders' lock.
Cell* largestLocked(int64_t least) noexcept {
    Cell* found = nullptr;
    for (Cell* c : holders().list) {
        if (!c->letGoBy || c->letGo.load(std::memory_order_relaxed)) continue;
        const int64_t b = c->bytes();
        if (b > least && (!found || b > found->bytes())) found = c;
    }
    return found;
}

// The line the ask made now meets. The way out's room lies above every ask but the way out's
// own, so a full account leaves the player a pause menu and a game-over screen that open whole.
// A script that holds more than the margin meets a line the margin lower: when the account
// fills, the refusal falls on a script that filled it, and one that holds little (a meter
// writing a line a frame) still gets its small asks.
int64_t line() noexcept {
    int64_t at = modsLine();
    if (gHolder && scriptAsks() && gHolder->bytes() > MemoryAccount::holdersMargin()) at -= MemoryAccount::holdersMargin();
    return at;
}

std::string groupedThousands(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    const int lead = int(digits.size()) % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (int(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

const char* MemoryAccount::name(Kind kind) noexcept {
    switch (kind) {
        case Kind::Pictures: return "pictures";
        case Kind::Textures: return "textures";
        case Kind::Frames: return "frames";
        case Kind::Sounds: return "sounds";
        case Kind::Texts: return "texts";
        case Kind::Notes: return "notes";
        case Kind::Events: return "events";
        case Kind::Scripts: return "scripts";
        case Kind::Code: return "code";
        case Kind::Shaders: return "shaders";
        case Kind::Fonts: return "fonts";
        case Kind::Videos: return "videos";
        case Kind::Count: break;
    }
    return "data";
}

int64_t MemoryAccount::defaultLimit() noexcept {
    static const int64_t computed = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return kCeiling;
        return std::clamp(int64_t(pages) * pageSize / 4, kFloor, kCeiling);
    }();
    return computed;
}

int64_t MemoryAccount::limit() noexcept {
    const int64_t set = gLimit.load(std::memory_order_relaxed);
    return set > 0 ? set : defaultLimit();
}

void MemoryAccount::setLimit(int64_t bytes, int64_t wayOut) noexcept {
    gLimit.store(bytes > 0 ? bytes : 0, std::memory_order_relaxed);
    gWayOut.store(bytes > 0 ? std::max<int64_t>(wayOut, 0) : -1, std::memory_order_relaxed);
}

int64_t MemoryAccount::wayOut() noexcept {
    const int64_t set = gWayOut.load(std::memory_order_relaxed);
    return set >= 0 ? set : kWayOut;
}

// A limit a test sets with no room for the way out has one line, as the account had before.
int64_t MemoryAccount::holdersMargin() noexcept { return wayOut() > 0 ? limit() / 64 : 0; }

int64_t MemoryAccount::room() noexcept { return neverRefused() ? INT64_MAX / 4 : line() - held(); }

int64_t MemoryAccount::held() noexcept { return gHeld.load(std::memory_order_relaxed) + gTallied; }

int64_t MemoryAccount::held(Kind kind) noexcept {
    return kind < Kind::Count ? gHeldByKind[int(kind)].load(std::memory_order_relaxed) + gTally[int(kind)] : 0;
}

std::string MemoryAccount::describe() {
    std::string out;
    for (int k = 0; k < kKinds; ++k) {
        const int64_t bytes = held(Kind(k));
        if (bytes == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::string(name(Kind(k))) + " " + sizeText(bytes);
    }
    return out.empty() ? "nothing" : out;
}

std::string MemoryAccount::sizeText(int64_t bytes) {
    if (bytes < (int64_t(1) << 20)) return groupedThousands((bytes + 512) >> 10) + " KB";
    return groupedThousands((bytes + (int64_t(1) << 19)) >> 20) + " MB";
}

namespace {
// Past the line, the ask of a script that holds little (or of one beside a larger holder) is
// let through while the way out keeps half its room: the one to stop is the script that holds
// most, let go between frames. A script that holds much and most is refused as it asks.
bool letThrough(int64_t bytes, int64_t now) noexcept {
    MemoryAccount::Holder* asker = scriptAsks() ? gHolder : nullptr;
    const int64_t margin = MemoryAccount::holdersMargin();
    if (!asker || margin <= 0 || bytes > margin) return false;
    if (bytes > MemoryAccount::limit() - MemoryAccount::wayOut() / 2 - now) return false;
    if (asker->bytes() > margin) {
        const std::lock_guard<std::mutex> lock(holders().lock);
        const Cell* most = largestLocked(asker->bytes());
        if (!most) return false;
        gLargestWanted.store(true, std::memory_order_relaxed);
    }
    gRoomWanted.store(true, std::memory_order_relaxed);
    return true;
}
}  // namespace

bool MemoryAccount::admits(int64_t bytes, Kind kind, std::string* error) {
    if (bytes <= 0 || neverRefused()) return true;
    const int64_t now = held();
    const int64_t most = line();
    if (bytes <= most - now) return true;
    // An ask the messages would write as 0 KB (a meter's line, a value made for a call by no
    // script's own code) goes through whoever asks and whatever fills the account, up to the
    // limit: refusing it gives back nothing, and it stops a script that holds nothing.
    if (bytes < kTrifle && bytes <= limit() - now) return true;
    if (letThrough(bytes, now)) return true;
    if (error)
        *error = std::string("not enough memory for ") + name(kind) + " (" + sizeText(bytes) + " asked; the game holds " +
                 sizeText(now) + " of at most " + sizeText(most) + ")";
    if (!gAnsweredHere) ScriptBudget::stopForMemory();
    return false;
}

MemoryAccount::AnsweredHere::AnsweredHere() noexcept : saved_(gAnsweredHere) { gAnsweredHere = true; }
MemoryAccount::AnsweredHere::~AnsweredHere() { gAnsweredHere = saved_; }

bool MemoryAccount::neverRefused() noexcept {
    // The game's own making is never refused, even where a script asked for it (a script that
    // leaves the song); a script's call that runs inside it is.
    return gGranted > 0 && (ScriptBudget::depth() < gGranted || !scriptAsks());
}

bool MemoryAccount::take(int64_t bytes, Kind kind, std::string* error) {
    if (!admits(bytes, kind, error)) return false;
    add(bytes, kind);
    return true;
}

void MemoryAccount::add(int64_t bytes, Kind kind) noexcept {
    if (bytes == 0 || kind >= Kind::Count) return;
    if (gHolder) gHolder->cell_->own += bytes;
    join(bytes, kind);
}

void MemoryAccount::give(int64_t bytes, Kind kind) noexcept { add(-bytes, kind); }

void MemoryAccount::tally(int64_t bytes, Kind kind) noexcept {
    if (kind >= Kind::Count) return;
    if (gHolder) gHolder->cell_->own += bytes;
    int64_t& kept = gTally[int(kind)];
    kept += bytes;
    gTallied += bytes;
    if (kept < kTallyStep && kept > -kTallyStep) [[likely]]
        return;
    const int64_t joined = kept;
    kept = 0;
    gTallied -= joined;
    join(joined, kind);
}

MemoryAccount::Share& MemoryAccount::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        reset();
        kind_ = other.kind_;
        bytes_ = other.bytes_;
        holder_ = std::move(other.holder_);
        other.bytes_ = 0;
    }
    return *this;
}

bool MemoryAccount::Share::resize(int64_t bytes, std::string* error) {
    if (bytes > bytes_ && !admits(bytes - bytes_, kind_, error)) return false;
    set(bytes);
    return true;
}

MemoryAccount::Refusing::Refusing(bool refuse) noexcept : saved_(gRefusing), savedGranted_(gGranted) {
    gRefusing = refuse ? saved_ + 1 : 0;
    gGranted = refuse ? 0 : ScriptBudget::depth() + 1;
}
MemoryAccount::Refusing::~Refusing() {
    gRefusing = saved_;
    gGranted = savedGranted_;
}

MemoryAccount::Holder::Holder() : cell_(std::make_shared<Cell>()) {
    cell_->holder = this;
    const std::lock_guard<std::mutex> lock(holders().lock);
    holders().list.push_back(cell_.get());
}

MemoryAccount::Holder::~Holder() {
    if (gHolder == this) gHolder = nullptr;
    const std::lock_guard<std::mutex> lock(holders().lock);
    cell_->holder = nullptr;
    cell_->letGoBy = nullptr;
    holders().list.erase(std::remove(holders().list.begin(), holders().list.end(), cell_.get()), holders().list.end());
}

int64_t MemoryAccount::Holder::bytes() const noexcept { return cell_->bytes(); }

void MemoryAccount::Holder::onLetGo(LetGo letGo, void* context) noexcept {
    const std::lock_guard<std::mutex> lock(holders().lock);
    cell_->letGoBy = letGo;
    cell_->context = context;
}

bool MemoryAccount::Holder::letGo() const noexcept { return cell_->letGo.load(std::memory_order_relaxed); }

const MemoryAccount::Holder* MemoryAccount::largest() noexcept {
    const std::lock_guard<std::mutex> lock(holders().lock);
    const Cell* c = largestLocked(0);
    return c ? c->holder : nullptr;
}

void MemoryAccount::makeRoom() {
    if (!gRoomWanted.load(std::memory_order_relaxed)) return;
    // Only where no script's code runs: the one let go may be any of them.
    if (ScriptBudget::open()) return;
    gRoomWanted.store(false, std::memory_order_relaxed);
    bool largestWanted = gLargestWanted.exchange(false, std::memory_order_relaxed);
    const int64_t margin = holdersMargin();
    if (margin <= 0) return;  // one line: nothing is let through, and nobody let go
    // What the ones let go hold comes back as their hosts free it, maybe later than now.
    int64_t comingBack = 0;
    for (;;) {
        const int64_t now = held();
        if (now - comingBack <= modsLine() && !largestWanted) break;
        Holder::LetGo letGoBy = nullptr;
        void* context = nullptr;
        int64_t bytes = 0;
        {
            const std::lock_guard<std::mutex> lock(holders().lock);
            // Only a script that holds much: one that holds little (a meter) is never the room.
            Cell* c = largestLocked(margin);
            if (!c) break;
            c->letGo.store(true, std::memory_order_relaxed);
            letGoBy = c->letGoBy;
            context = c->context;
            bytes = c->bytes();
        }
        largestWanted = false;
        comingBack += bytes;
        letGoBy(context, "not enough memory: let go to make room (it held " + sizeText(bytes) + ", the most of any script; the game holds " +
                             sizeText(now) + " of at most " + sizeText(modsLine()) + ")");
    }
}

MemoryAccount::Holding::Holding(Holder* holder) noexcept : outer_(gHolder) { gHolder = holder; }
MemoryAccount::Holding::~Holding() { gHolder = outer_; }

bool MemoryAccount::answersRefusal() noexcept {
    return gRefusing > 0 || scriptAsks();
}

bool MemoryAccount::Share::resizeWhereAnswered(int64_t bytes, std::string* error) {
    if (answersRefusal()) return resize(bytes, error);
    set(bytes);
    return true;
}

void MemoryAccount::Share::set(int64_t bytes) noexcept {
    if (bytes < 0) bytes = 0;
    if (bytes_ == 0 && bytes > 0 && !holder_ && gHolder) holder_ = gHolder->cell_;
    const int64_t delta = bytes - bytes_;
    bytes_ = bytes;
    if (delta == 0 || kind_ >= Kind::Count) return;
    if (holder_) holder_->shares.fetch_add(delta, std::memory_order_relaxed);
    join(delta, kind_);
}

void MemoryAccount::Share::charge() noexcept { moveTo(gHolder ? gHolder->cell_ : nullptr); }

void MemoryAccount::Share::moveTo(std::shared_ptr<Holder::Cell> holder) noexcept {
    if (holder == holder_) return;
    if (holder_) holder_->shares.fetch_sub(bytes_, std::memory_order_relaxed);
    if (holder) holder->shares.fetch_add(bytes_, std::memory_order_relaxed);
    holder_ = std::move(holder);
}

}  // namespace runtime
