#pragma once

#include "imaging/Bitmap.h"

namespace tovi {

// Scales a 24-bit source into the destination's size with a Lanczos filter of three
// lobes, widened by the reduction factor when reducing, so that detail finer than the
// destination can show fades to its average instead of folding into moire. Down the
// columns first, then along the rows, one destination row at a time: the only work
// memory is a row of each. Integer arithmetic from weights that are the same on every
// machine; a flat colour stays exactly that colour.
// Both bitmaps must be 24 bits a pixel and not empty.
void smoothResampleBitmap(const Bitmap& source, Bitmap& destination);

namespace lanczos {

// Weights are integers in units of 1 / WeightOne; those of one destination pixel add up
// to exactly WeightOne.
inline constexpr int WeightBits = 14;
inline constexpr int WeightOne = 1 << WeightBits;

// The filter's value at x (in source pixels of an unwidened filter), from plain double
// arithmetic only, so that it does not hang on a maths library's rounding.
double kernel(double x);

} // namespace lanczos

} // namespace tovi
