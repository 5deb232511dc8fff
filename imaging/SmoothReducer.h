#pragma once

#include "imaging/Bitmap.h"

namespace tovi {

// Scales a 24-bit source into the destination's size by area averaging: each
// destination pixel is the mean of the source area it covers, every source pixel
// under it weighted by how much of it lies inside. Fine lines thus blend into an
// even tone instead of breaking up. Integer arithmetic, rounded to nearest.
// Both bitmaps must be 24 bits a pixel and not empty.
void SmoothResampleBitmap(const Bitmap& source, Bitmap& destination);

} // namespace tovi
