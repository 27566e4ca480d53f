/*
 * Turns a string into placed letter sprites and keeps them in line as the text is aligned, scaled
 * or moved. set_text drops the old letters, lays out the new ones with createLetters and then
 * shifts each row with updateAlignment. The layout leaves in each letter its spawn position, spawn
 * scale and row width, and in the text its own position at that time; later scaling and alignment
 * work from these values, not from earlier results. For a menu item, update and snapToPosition
 * move the whole group to the slot given by targetY.
 */
#include "source/Alphabet.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/EnumConv.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/AlphaCharacter.hpp"

using runtime::Dynamic;

double Alphabet::Y_PER_ROW = 85;

const runtime::EnumInfo* alignmentEnum() {
    // Defined on the first call and shared from then on by the converter below and the registrar
    // near the end.
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("Alignment", {{"LEFT", 0}, {"CENTERED", 0}, {"RIGHT", 0}},
                                      runtime::EnumText::Qualified);
    return info;
}

template <>
struct runtime::Conv<Alignment> : lumen::detail::EnumConv<Alignment, &alignmentEnum> {};

namespace {

// Width of one blank in pixels at scale 1.
constexpr double kBlankWidth = 28;
// Share of the game's width after which normal text wraps: with a width of 1280 the limit is 832
// pixels.
constexpr double kWrapFraction = 0.65;
// A letter is a sprite that looks up its atlas and animation: worth many script steps.
constexpr int64_t kLetterUnits = 256;
// Each letter is a sprite of its own: a menu line, a credits row or a dialogue page never
// comes near this many, and past it the screen would take seconds and megabytes to open.
constexpr size_t kMaxLetters = 4096;
// Every letter is updated and drawn each frame, and a list of many texts (a credits file of
// thousands of long rows) multiplies the cap above: the letters of all texts together stop here.
constexpr size_t kMaxLiveLetters = 100000;
bool toldTooManyLetters = false;  // said once while the letters stay that many

// The next UTF-8 character of text from i, advancing i past it.
std::string nextCharacter(const std::string& text, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xE2 shifted right by 4 is 0xE, so the curly quotes of the
    // letter table take three bytes. A stray continuation byte counts as one, so the index always
    // advances and the caller's loop ends.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut off by the end of the text yields just the bytes that are left.
    len = std::min(len, text.size() - i);
    std::string c = text.substr(i, len);
    i += len;
    return c;
}


std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    // Text of blanks only has no first character to cut from; it comes back empty, which
    // setAlignmentFromString takes as left.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

Alphabet::Alphabet(double x, double y, const std::string& newText, bool isBold) : LumTypedSpriteGroup(x, y, 0) {
    distancePerItem = lumen::LumPoint::_new(20, 120);
    startPosition = lumen::LumPoint::_new(x, y);
    // Has to be set before set_text, since createLetters reads it for each character. Changing the
    // field later affects only letters laid out afterwards.
    bold = isBold;
    set_text(newText);
}

Alphabet::~Alphabet() {
    // A letter can outlive its text through another reference, and its set_image reads the
    // parent's scale, so the pointer must not stay behind.
    for (const runtime::Ref<AlphaCharacter>& letter : letters)
        if (letter) letter->parent = nullptr;
}

std::string Alphabet::set_text(const std::string& newText) {
    std::string replaced;
    replaced.reserve(newText.size());
    for (size_t i = 0; i < newText.size(); ++i) {
        // Turns a typed backslash followed by n into a real line break: the four characters a, \,
        // n, b become three and give two rows. A backslash before anything else, or at the very
        // end, stays and is drawn as a letter.
        if (newText[i] == '\\' && i + 1 < newText.size() && newText[i + 1] == 'n') {
            replaced += '\n';
            ++i;
        } else {
            replaced += newText[i];
        }
    }
    // createLetters appends to the list, so the old letters have to go first; alignment comes last
    // because it needs the finished row widths.
    clearLetters();
    createLetters(replaced);
    updateAlignment();
    text = replaced;
    return text;
}

void Alphabet::clearLetters() {
    // Walks from the back so that erasing an entry leaves the indices still to be visited
    // unchanged.
    for (size_t i = letters.size(); i-- > 0;) {
        // This reference keeps the letter alive after the group and the list have let go of it,
        // until destroy has run.
        runtime::Ref<AlphaCharacter> letter = letters[i];
        if (!letter) continue;
        letter->kill();
        // Out of the member list too, so later moves, fades and scales never reach it.
        if (group) remove(letter.get(), true);
        letters.erase(letters.begin() + std::ptrdiff_t(i));
        letter->destroy();
        letter->parent = nullptr;
    }
    // Drops the null entries that the loop passed over.
    letters.clear();
    rows = 0;
}

void Alphabet::createLetters(const std::string& newText) {
    // The pen is the x position inside the row, counted from the text's own x and already in
    // scaled pixels.
    double pen = 0;
    int32_t pendingBlanks = 0;
    std::vector<double> rowWidths;
    rows = 0;
    // Letters from an earlier call stay in the list; the per-text limit and the final pass cover
    // only those added from here on.
    const size_t firstNew = letters.size();
    if (AlphaCharacter::live() < kMaxLiveLetters) toldTooManyLetters = false;
    for (size_t i = 0; i < newText.size();) {
        // A script's text may be megabytes long.
        runtime::ScriptBudget::spend(1);
        const std::string c = nextCharacter(newText, i);
        if (c == "\n") {
            // During the loop `rows` is the index of the current row, and it becomes a count only
            // at the end: "a", a line break and "b" go from 0 to 1 and finish at 2.
            ++rows;
            pen = 0;
            continue;
        }
        // Blanks are only counted here and take up width once a letter follows, so trailing ones
        // do not widen the row and push aligned text off centre. In bold style an underscore is a
        // blank too.
        if (c == " " || (bold && c == "_")) {
            ++pendingBlanks;
            continue;
        }
        // A character without a key in the table is left out and takes no width.
        if (!AlphaCharacter::hasLetter(runtime::utf::toLower(c))) continue;
        if (pendingBlanks > 0) {
            pen += kBlankWidth * pendingBlanks * scaleX;
            // Checked only after blanks, so a word is never split and may run past the limit. With
            // a limit of 832, a pen at 820 plus one blank gives 848, and the next word starts a
            // new row at 0 without that blank.
            if (!bold && pen >= kWrapFraction * lumen::LumG::width) {
                pen = 0;
                ++rows;
            }
            pendingBlanks = 0;
        }
        if (letters.size() - firstNew >= kMaxLetters) {
            RT_TRACE(Dynamic("Alphabet: the text \"" + runtime::utf::substring(newText, 0, 40) +
                             "…\" has more than " + std::to_string(kMaxLetters) +
                             " letters; the rest is not drawn"));
            break;
        }
        if (AlphaCharacter::live() >= kMaxLiveLetters) {
            if (!toldTooManyLetters)
                RT_TRACE(Dynamic("Alphabet: more than " + std::to_string(kMaxLiveLetters) +
                                 " letters are shown at once; the text \"" + runtime::utf::substring(newText, 0, 40) +
                                 "…\" and the texts after it are not drawn in full"));
            toldTooManyLetters = true;
            break;
        }
        runtime::ScriptBudget::spend(kLetterUnits);
        auto letter = runtime::make<AlphaCharacter>(pen, rows * Y_PER_ROW * scaleY, c, bold, this);
        // The nudge is applied before the letter joins the group and before its spawn position is
        // recorded, so later scaling stretches it along with the rest.
        letter->set_x(letter->x + letter->letterOffset[0] * scaleX);
        letter->set_y(letter->y - letter->letterOffset[1] * scaleY);
        letter->row = rows;
        // The letter's width already includes the scale, so only the nudge and the 2 pixel gap of
        // normal style are multiplied: a frame 40 wide advances the pen by 42 at scale 1 and by 20
        // + 1 = 21 at scale 0.5.
        pen += letter->width + (letter->letterOffset[0] + (bold ? 0 : 2)) * scaleX;
        // Rows without letters are filled with 0, so the list can be indexed by row number.
        if (rowWidths.size() <= size_t(rows)) rowWidths.resize(size_t(rows) + 1, 0);
        rowWidths[size_t(rows)] = pen;
        add(letter.get());
        letters.push_back(letter);
    }
    // A second pass, because a row's full width is known only after its last letter has been
    // placed.
    for (size_t i = firstNew; i < letters.size(); ++i) {
        AlphaCharacter& letter = *letters[i];
        letter.spawnPos->set(letter.x, letter.y);
        letter.spawnScale->set(scaleX, scaleY);
        letter.rowWidth = size_t(letter.row) < rowWidths.size() ? rowWidths[size_t(letter.row)] : 0;
    }
    // The spawn positions include the text's own place, so that place is kept for rescaleLetters
    // to subtract, even if the text moves later.
    layoutX_ = x;
    layoutY_ = y;
    if (letters.size() > firstNew) ++rows;
}

void Alphabet::setAlignmentFromString(const std::string& word) {
    // Case and surrounding blanks do not matter: " Centered " gives CENTERED, and any word not
    // listed gives LEFT.
    const std::string w = runtime::utf::toLower(trimmed(word));
    if (w == "center" || w == "centered") set_alignment(Alignment::CENTERED);
    else if (w == "right") set_alignment(Alignment::RIGHT);
    else set_alignment(Alignment::LEFT);
}

Alignment Alphabet::set_alignment(Alignment value) {
    alignment = value;
    updateAlignment();
    return value;
}

void Alphabet::updateAlignment() {
    for (const auto& letter : letters) {
        if (!letter) continue;
        // Row widths are measured at the layout scale; a later scale stretches them alike.
        const double width = letter->spawnScale->x != 0 ? letter->rowWidth * scaleX / letter->spawnScale->x
                                                        : letter->rowWidth;
        // A positive offset draws a sprite further left, so the text's x marks the start of a
        // left-aligned row, the middle of a centred one and the end of a right-aligned one. A row
        // laid out 200 wide at scale 1 and now at 0.5 measures 100, so centring shifts it by 50.
        double shift = 0;
        if (alignment == Alignment::CENTERED) shift = width * 0.5;
        else if (alignment == Alignment::RIGHT) shift = width;
        // Replaces the former shift instead of adding to it, so repeated calls leave the letter
        // where it is.
        letter->offset.setX(letter->offset.x() - letter->alignOffset + shift);
        letter->alignOffset = shift;
    }
}

void Alphabet::rescaleLetters(bool vertical, double value) {
    // The group's scale is set first because updateHitbox below measures each letter at its new
    // scale; scaleX and scaleY are the text's own copies, read by updateAlignment and
    // createLetters.
    if (vertical) scale.setY(value);
    else scale.setX(value);
    if (vertical) scaleY = value;
    else scaleX = value;
    for (const auto& letter : letters) {
        if (!letter) continue;
        letter->updateHitbox();
        letter->updateLetterOffset();
        // updateHitbox dropped the alignment shift; updateAlignment puts it back.
        letter->alignOffset = 0;
        // Scaled about the text's own place, not about the world's origin.
        if (vertical) {
            const double ratio = letter->spawnScale->y != 0 ? value / letter->spawnScale->y : 1;
            // Starts from the spawn position, so repeated scaling does not build up error and a
            // scale of 0 can be undone. The horizontal branch works alike: laid out at x 100 with
            // a letter at 300, then moved to 400 and scaled to 0.5, the letter lands at 400 + 200
            // * 0.5 = 500.
            letter->set_y(y + (letter->spawnPos->y - layoutY_) * ratio);
        } else {
            const double ratio = letter->spawnScale->x != 0 ? value / letter->spawnScale->x : 1;
            letter->set_x(x + (letter->spawnPos->x - layoutX_) * ratio);
        }
    }
    updateAlignment();
}

double Alphabet::set_scaleX(double value) {
    if (value == scaleX) return value;
    rescaleLetters(false, value);
    return value;
}

double Alphabet::set_scaleY(double value) {
    if (value == scaleY) return value;
    rescaleLetters(true, value);
    return value;
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        // With the default distances (20, 120) each step of targetY is 20 pixels across and 1.3 *
        // 120 = 156 down. snapToPosition uses the same formula, and the two must agree or a
        // snapped item would start gliding again.
        const double slotX = targetY * distancePerItem->x + startPosition->x;
        const double slotY = targetY * 1.3 * distancePerItem->y + startPosition->y;
        // The share of the remaining way covered in this frame: 0.16 at 60 frames a second. The
        // clamp makes a frame longer than about 0.104 seconds land on the slot instead of
        // overshooting it.
        const double factor = std::clamp(elapsed * 9.6, 0.0, 1.0);
        if (changeX) set_x(x + (slotX - x) * factor);
        if (changeY) set_y(y + (slotY - y) * factor);
    }
    // Runs after the move, so the letters are updated at their new place.
    LumTypedSpriteGroup::update(elapsed);
}

void Alphabet::snapToPosition() {
    if (!isMenuItem) return;
    if (changeX) set_x(targetY * distancePerItem->x + startPosition->x);
    if (changeY) set_y(targetY * 1.3 * distancePerItem->y + startPosition->y);
}

void Alphabet::destroy() {
    // Goes first, while the group can still give up its letters one by one.
    clearLetters();
    LumTypedSpriteGroup::destroy();
}

namespace {
const runtime::Registrar kAlignment([] { alignmentEnum(); });

// Builds a new list on each read, so a script that adds to or removes from it does not change the
// text; only assigning a whole list to the field does.
Dynamic lettersArray(Alphabet& a) {
    Dynamic list = Dynamic::array();
    for (const auto& l : a.letters) list.arr().items.push_back(Dynamic::instance(l.get()));
    return list;
}
}  // namespace

RT_REFLECT(Alphabet, "Alphabet", lumen::LumTypedSpriteGroup) {
    using A = Alphabet;
    using runtime::arg;
    b.constructor<double, double, std::string, bool>(arg("x", 0.0), arg("y", 0.0), arg("text", std::string()),
                                                     arg("bold", true))
        .staticField("Y_PER_ROW", &A::Y_PER_ROW)
        .field("text", &A::text)
        .property("text", nullptr, &A::set_text)
        .field("bold", &A::bold)
        .field(
            "letters", [](A& a) { return lettersArray(a); },
            [](A& a, const Dynamic& v) {
                // Replaces the list alone: the former letters are neither destroyed nor taken out
                // of the group. A value that is no list leaves it empty, and entries that are not
                // AlphaCharacter objects are skipped.
                a.letters.clear();
                if (!v.isArray()) return;
                for (const Dynamic& d : v.arr().items)
                    if (auto* l = dynamic_cast<AlphaCharacter*>(d.as<runtime::Object>())) a.letters.emplace_back(l);
            })
        .field("isMenuItem", &A::isMenuItem)
        .field("targetY", &A::targetY)
        .field("changeX", &A::changeX)
        .field("changeY", &A::changeY)
        .field("alignment", &A::alignment)
        .property("alignment", nullptr, &A::set_alignment)
        .field("scaleX", &A::scaleX)
        .property("scaleX", nullptr, &A::set_scaleX)
        .field("scaleY", &A::scaleY)
        .property("scaleY", nullptr, &A::set_scaleY)
        .field("rows", &A::rows)
        .field("distancePerItem", &A::distancePerItem)
        .field("startPosition", &A::startPosition)
        .method("set_text", &A::set_text, arg("newText"))
        .method("clearLetters", &A::clearLetters)
        .method("createLetters", &A::createLetters, arg("newText"))
        .method("setAlignmentFromString", &A::setAlignmentFromString, arg("align"))
        .method("set_alignment", &A::set_alignment, arg("align"))
        .method("updateAlignment", &A::updateAlignment)
        .method("set_scaleX", &A::set_scaleX, arg("value"))
        .method("set_scaleY", &A::set_scaleY, arg("value"))
        .method("snapToPosition", &A::snapToPosition);
}
