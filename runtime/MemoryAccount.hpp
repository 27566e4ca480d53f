#pragma once
// One account of what the engine holds because of the content it plays: pictures and their
// textures, frames, decoded sounds, texts, notes and events, script memory, parsed code and
// shader texts. A mod chooses how many items and scripts it ships, so a limit per item or per
// script bounds nothing; this account bounds the whole. The finer limits (one picture, one
// script, one chart) stay inside it.
//
// Whatever is counted is given back when it is freed. `take` refuses past the line the asker
// meets; `add` counts what must not be refused (the engine's own pictures and values).
// Counting is atomic: sounds and pictures are decoded off the main thread.
//
// The lines, from the top: the limit, which only the game's own way out of a song reaches (the
// pause menu, the game-over screen and the menus they lead to, see Refusing(false)); below it by
// the way out's room, the line every other ask meets, a mod's and a screen's being made; below
// that by a holder's margin, the line of a script that holds more than the margin itself. So a
// mod that fills the account leaves the player's way out whole, and the script its ask stops is
// one that holds much, not one that only runs beside it.
//
// Past the line, a small ask of a script that holds little is not the one refused: it is let
// through (into the upper half of the way out's room) and the script that holds most is let go
// between frames (see makeRoom), as is whatever must go for growth the engine counted past the
// line. What a script makes the engine hold is counted for it, so letting go of it gives back.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace runtime {

class MemoryAccount {
public:
    enum class Kind : uint8_t { Pictures, Textures, Frames, Sounds, Texts, Notes, Events, Scripts, Code, Shaders, Fonts, Videos, Count };
    static const char* name(Kind kind) noexcept;  // "pictures", "sounds", … for messages

    // A quarter of the machine's memory, between 768 MB and 2 GB: far above the game's own
    // content (about 520 MB counted on its largest song, its videos included) with the way
    // out's room beside it, so ordinary mods never meet it.
    static constexpr int64_t kFloor = int64_t(768) << 20;
    static constexpr int64_t kCeiling = int64_t(2) << 30;
    static int64_t defaultLimit() noexcept;
    static int64_t limit() noexcept;
    // What the game's own way out of a song needs, kept free of every other ask: twice the most
    // it was measured to add over a song (the game-over screen, its pictures, its character and
    // its cover of three screens, 45 MB; the pause menu 8 MB), made while the song still holds
    // what it held.
    static constexpr int64_t kWayOut = int64_t(96) << 20;
    static int64_t wayOut() noexcept;
    // Tests set a smaller limit, and the way out's room inside it (none unless given: then the
    // account has one line, as it had before the way out's room); 0 goes back to the default,
    // with kWayOut.
    static void setLimit(int64_t bytes, int64_t wayOut = 0) noexcept;
    // What may still be asked now before the asker's line (see above): what a bound reads
    // before it asks.
    static int64_t room() noexcept;
    // Asks under this (what the messages write as "0 KB") are let through up to the limit.
    static constexpr int64_t kTrifle = 512;

    static int64_t held() noexcept;
    static int64_t held(Kind kind) noexcept;
    // What is held, by kind ("pictures 12 MB, sounds 3 MB"; kinds holding nothing left out):
    // for finding what a holder kept.
    static std::string describe();

    // Whether `bytes` more fit. When they do not, `error` says why with the sizes ("not enough
    // memory for sounds (40 MB asked; the game holds 1,990 MB of at most 2,048 MB)"), and a
    // script call running now is stopped for memory, so the script that asked is the one its
    // guard ends.
    static bool admits(int64_t bytes, Kind kind, std::string* error = nullptr);
    // Inside Refusing(false), and no script's call opened inside it asking: what is asked now
    // is never refused (the finer limits inside the account included).
    static bool neverRefused() noexcept;
    // admits(), and counts the bytes when they fit.
    static bool take(int64_t bytes, Kind kind, std::string* error = nullptr);
    // Counts without refusing.
    static void add(int64_t bytes, Kind kind) noexcept;
    static void give(int64_t bytes, Kind kind) noexcept;
    // Counts as add() does what is made and freed by the thousand (script values), through a
    // tally of this thread's that joins the account every 64 KB. What this thread reads of the
    // account includes its own tally.
    static void tally(int64_t bytes, Kind kind) noexcept;
    // Whether a refusal is answered now: a script's call runs (and is not stopped), or a screen
    // is being made (see Refusing). Elsewhere what the engine makes for itself is counted and
    // never refused, as its pictures are.
    static bool answersRefusal() noexcept;

    // Thrown where a refusal cannot be answered with a value: a want of memory that says what
    // was refused (the refusal's own message).
    class Refused : public std::bad_alloc {
    public:
        explicit Refused(std::string text) : text_(std::move(text)) {}
        const char* what() const noexcept override { return text_.c_str(); }

    private:
        std::string text_;
    };

    // Held while a screen is made: a refusal there is answered by the screen not opening, so
    // what it asks for past the account is refused, as a script's ask is.
    // Refusing(false) holds the opposite for the game's own way back (its menus, the pause
    // menu, the menu a refused song goes back to): what they make is counted and never refused,
    // whatever a mod holds (even when a script asked for it); only a script's call that runs
    // inside it is still refused.
    class Refusing {
    public:
        explicit Refusing(bool refuse = true) noexcept;
        ~Refusing();
        Refusing(const Refusing&) = delete;
        Refusing& operator=(const Refusing&) = delete;

    private:
        int saved_;
        int savedGranted_;
    };

    // Held where the asker answers a refusal itself (a font refused is drawn in the default
    // one): the script's call that asked is not stopped for it.
    class AnsweredHere {
    public:
        AnsweredHere() noexcept;
        ~AnsweredHere();
        AnsweredHere(const AnsweredHere&) = delete;
        AnsweredHere& operator=(const AnsweredHere&) = delete;

    private:
        bool saved_;
    };

    // What one script holds in the account: what was counted while its code ran, less what was
    // given back then, and what its shares hold wherever they are resized or freed (a picture it
    // made, a font it set, a video it plays). A holder that holds more than the margin meets the
    // lower line. Its count lives in a cell its shares keep: a share that outlives its holder
    // gives back to a cell nobody reads.
    class Holder {
    public:
        Holder();
        ~Holder();  // no longer counted for, if it was; its shares fall to nobody
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        int64_t bytes() const noexcept;
        // How the account lets go of what the holder holds when it must make room: its owner
        // stops and closes it. A holder without one is never let go.
        using LetGo = void (*)(void* context, const std::string& why);
        void onLetGo(LetGo letGo, void* context) noexcept;
        // Whether the account let go of it (once; it is not chosen again).
        bool letGo() const noexcept;
        struct Cell;

    private:
        friend class MemoryAccount;
        std::shared_ptr<Cell> cell_;
    };
    // Makes `holder` the one counted for on this thread while it lives (null: none).
    class Holding {
    public:
        explicit Holding(Holder* holder) noexcept;
        ~Holding();
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        Holder* outer_;
    };
    // Past this a script holds much: a sixty-fourth of the limit (none where a test's limit
    // keeps no room for the way out).
    static int64_t holdersMargin() noexcept;

    // Lets go of the holders that hold most (each stopped and closed by its owner) until what the
    // account holds, and what it was asked past its line, is back under the line: growth the
    // engine counts without refusing, and the small asks let through while a larger holder was
    // to go, are made room for here. Run between frames, where no script's code runs; does
    // nothing when no room is wanted.
    static void makeRoom();
    // The holder that holds most and may be let go, or null (for tests and messages).
    static const Holder* largest() noexcept;

    // "1,234 MB" or "56 KB", as the account's messages write sizes.
    static std::string sizeText(int64_t bytes);

    // Bytes counted for one holder, given back to that holder whenever and on whatever thread
    // they change or go: the holder is the one counted for when the share first holds bytes
    // (see charge() to name it later). Move-only.
    class Share {
    public:
        Share() noexcept = default;
        explicit Share(Kind kind) noexcept : kind_(kind) {}
        ~Share() { reset(); }
        Share(Share&& other) noexcept
            : kind_(other.kind_), bytes_(other.bytes_), holder_(std::move(other.holder_)) { other.bytes_ = 0; }
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Changes the count to `bytes`: a growth must be admitted (false, nothing changed, and
        // `error` set, when it is not); a shrink always is.
        bool resize(int64_t bytes, std::string* error = nullptr);
        // As resize(), but a growth is refused only where a refusal is answered: while a
        // script's call runs (and is not stopped) or a screen is being made (see Refusing).
        // What the engine makes for itself in a frame (a countdown's frames, an event's
        // character) is counted and never refused, as its pictures are.
        bool resizeWhereAnswered(int64_t bytes, std::string* error = nullptr);
        // Changes the count to `bytes` without refusing.
        void set(int64_t bytes) noexcept;
        void reset() noexcept { set(0); }
        int64_t bytes() const noexcept { return bytes_; }
        Kind kind() const noexcept { return kind_; }
        // Makes the holder counted for on this thread now (none: nobody) the one this share is
        // counted for, what it holds now moved along: for what a script starts that grows later
        // off its call (a video's frames on the decoder's thread).
        void charge() noexcept;

    private:
        void moveTo(std::shared_ptr<Holder::Cell> holder) noexcept;
        Kind kind_ = Kind::Pictures;
        int64_t bytes_ = 0;
        std::shared_ptr<Holder::Cell> holder_;
    };
};

}  // namespace runtime
