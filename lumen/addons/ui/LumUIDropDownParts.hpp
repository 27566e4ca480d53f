#pragma once
// The pieces both drop-down lists are made of (the toolkit's and the game's own): the framed
// box, the drop-down mark button fitted into a header, and the look of one entry of a column.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class LumSprite;
class LumUIButton;
class LumUIGroup;
class LumUI9SliceSprite;
class LumUISpriteButton;
class LumUIText;
class StrNameLabel;

namespace dropdown {

// The white box with a black frame, painted to w x h.
runtime::Ref<LumUI9SliceSprite> makeBox(double w, double h);
// The grey button with the drop-down mark as its label, before fitting.
runtime::Ref<LumUISpriteButton> makeMarkButton();
// Makes the mark button a square of the box's height whose hit box spans the header's width
// while its picture (and mark) stay drawn at the right end of the header.
void fitMarkButton(LumUISpriteButton& button, double boxX, double boxWidth, double boxHeight, int32_t width,
                   double headerOffsetX);
// Gives a new entry its highlight frames, label colours and place for a column of rows
// rowWidth x rowHeight (the entry itself is 2 narrower and 1 lower, at x 1).
void dressEntry(LumUIButton& entry, double rowWidth, double rowHeight);

// Lays out a header: the mark button fitted at the box's right, the text (made when absent) over
// the box, and the three added in drawing order.
void assembleHeader(LumUIGroup& header, LumSprite& background, runtime::Ref<LumUIText>& text,
                    LumUISpriteButton& button, int32_t width);

using Entries = std::optional<std::vector<runtime::Ref<LumUIButton>>>;
using Items = std::optional<std::vector<runtime::Ref<StrNameLabel>>>;
using MakeEntry = std::function<runtime::Ref<LumUIButton>(int32_t i, const std::string& label, const std::string& id)>;

// A dressed entry named id that does not tell the toolkit of its own clicks.
runtime::Ref<LumUIButton> makeEntry(const std::string& label, const std::string& id, double rowWidth,
                                    double rowHeight);
// The entries of a new list: one made per item, else the given buttons fitted to a row.
void fillEntries(Entries& list, const Items& items, const Entries& buttons, const MakeEntry& make,
                 double rowWidth, double rowHeight);
// Adds a new list's parts to it in drawing order: the panel and the entries hidden, the header on top.
void mountParts(LumUIGroup& owner, LumSprite& panel, const Entries& list, LumUIGroup& header);
// Gives the entries the items' labels and ids: missing entries are made and added hidden,
// surplus ones removed and destroyed.
void refillEntries(LumUIGroup& owner, Entries& list, const Items& items, const MakeEntry& make);

std::string labelText(const LumUIButton& entry);
// Relabels an entry; nothing happens without one.
void relabel(LumUIButton* entry, const std::string& label);
LumUIButton* entryAt(const Entries& list, int32_t i);
LumUIButton* entryNamed(const Entries& list, const std::optional<std::string>& id);
// The first entry that has a label reading `label`.
LumUIButton* entryLabelled(const Entries& list, const std::string& label);

// Which entries are shown, to put back after the group's visibility has been set over them.
std::vector<bool> shownEntries(const Entries& list);
void restoreShown(const Entries& list, const std::vector<bool>& shown);

std::vector<runtime::Ref<StrNameLabel>> makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                            bool useIndexAsId);

}  // namespace dropdown
}  // namespace lumen
