#pragma once
// What the create styles share: their integer parameters, the direction
// angle they aim along, and the one way they add a point pair, which stops
// an expansion at kMaxStylePairs. Content may ask for rings of huge radius,
// regions of millions of cells or fans of millions of effects; the first
// kMaxStylePairs pairs are kept and the rest is dropped, with one log line
// per magic template the first time it happens.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "GameBaseLib/Magic/IMagicStyle.h"

// The most point pairs one expansion yields.
constexpr size_t kMaxStylePairs = 4096;

// Fills `values` from the "|"-separated parameter text, blanks dropped: part
// i becomes value i (atoi, saturated to 32 bits; an empty or non-numeric
// part 0). Values without a part are 0; parts beyond the values are
// ignored.
void ReadStyleParams(const std::string& text, std::span<int32_t> values);

// The angle from s to t with the vertical distance doubled, so that a
// cell's width and height weigh alike: atan2((dy x 64) / 32, dx), the
// division truncating toward zero.
double StyleDirectionAngle(Point s, Point t);

// Appends the pair (source, target); false, with nothing appended, once the
// context holds kMaxStylePairs pairs.
bool AddStylePair(MagicStyleContext& context, Point source, Point target);
