#pragma once

#include "imaging/Bitmap.h"

namespace tovi {

// Scales a 24-bit source into the destination's size with an area average when
// reducing (every source pixel under a destination pixel counts, so fine lines
// blend instead of breaking up) and a smooth interpolation when enlarging.
// Both bitmaps must be 24 bits a pixel and not empty.
void SmoothResampleBitmap(const Bitmap& source, Bitmap& destination);

} // namespace tovi
