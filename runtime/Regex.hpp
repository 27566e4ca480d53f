#pragma once
// Regular expressions over PCRE2, in the two widths the runtime needs: `Regex` over UTF-8 texts
// (positions reported in UTF-16 units, like every text index of the value model) and `Regex16`
// over UTF-16 texts. Both always work in UTF mode; invalid sequences in a subject never match
// anything but are not an error.
//
// Options are letters: "i" caseless, "g" global (replace, split and map act on every match),
// "m" multiline, "s" dot matches newlines, "u" UTF (always on). Any other letter is an error.
// Errors (bad pattern, bad option, a group that does not exist, a match that runs out of
// resources) raise runtime::Exception with a text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

template <class Char>
class BasicRegex {
public:
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;
    struct Pos {
        int32_t pos;  // UTF-16 units from the start of the subject
        int32_t len;  // UTF-16 units
    };

    BasicRegex(View pattern, std::string_view options = {});
    ~BasicRegex();
    BasicRegex(BasicRegex&& o) noexcept;
    BasicRegex& operator=(BasicRegex&& o) noexcept;
    BasicRegex(const BasicRegex&) = delete;
    BasicRegex& operator=(const BasicRegex&) = delete;

    // Searches the whole text from its start; remembers the text for the readers below.
    bool match(View s);
    // Searches only units [pos, pos + len) of `s` (len < 0: to the end); positions stay those of `s`.
    bool matchSub(View s, int64_t pos, int64_t len = -1);

    // Group n of the last match (0 is the whole match); no value when the group took no part.
    // Raises when n is not a group of the pattern or when nothing has matched.
    std::optional<String> matched(int n) const;
    String matchedLeft() const;   // the text before the match
    String matchedRight() const;  // the text after the match
    Pos matchedPos() const;

    // Pieces between matches (every match when global, else the first). An empty match never
    // cuts at the start of the current piece or at the end of the text.
    std::vector<String> split(View s);
    // Replaces matches (every one when global, else the first) by `by`, in which "$0".."$9" stand
    // for groups (empty when a group took no part; kept as written when the group does not exist)
    // and "$$" for "$".
    String replace(View s, View by);
    // Replaces matches (every one when global, else the first) by what `fn` returns; while `fn`
    // runs, the readers above describe the current match within `s`.
    String map(View s, const std::function<String(BasicRegex&)>& fn);

    bool isGlobal() const noexcept { return global_; }
    int groupCount() const noexcept { return groups_; }

private:
    // Runs one search of subject[0, limit) from `start`; returns whether it matched.
    bool exec(View subject, size_t limit, size_t start, uint32_t options);
    void requireMatch() const;
    size_t groupStart(int n) const;
    size_t groupEnd(int n) const;
    template <class OnMatch>
    void forEachMatch(View s, bool all, OnMatch onMatch);

    void* code_ = nullptr;  // pcre2_code of the width
    void* data_ = nullptr;  // pcre2_match_data of the width, one per object
    bool global_ = false;
    int groups_ = 0;
    bool hasMatch_ = false;
    int pairs_ = 0;  // ovector pairs set by the last match
    String subject_;
    uint64_t subjectVersion_ = 0;
};

extern template class BasicRegex<char>;
extern template class BasicRegex<char16_t>;

using Regex = BasicRegex<char>;
using Regex16 = BasicRegex<char16_t>;

}  // namespace runtime
