#pragma once
// The pieces both drop-down lists are made of (the toolkit's and the game's own): the framed
// box, the drop-down mark button fitted into a header, and the look of one entry of a column.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumUIButton;
class LumUI9SliceSprite;
class LumUISpriteButton;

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

}  // namespace dropdown
}  // namespace lumen
