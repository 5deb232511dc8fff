#pragma once

#include "imaging/Bitmap.h"
#include "imaging/JpegImage.h"

namespace tovi {

// a * b / c without intermediate overflow, rounded half away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
int mulDiv(int a, int b, int c);

// Bilinear 2x2 resampling in 16.16 fixed point into destination's size, integer
// arithmetic only. Both bitmaps end up 24 bits a pixel.
void resampleBitmap(Bitmap& source, Bitmap& destination);

enum class Resampling {
    FourTap, // the bilinear resampler above
    Smooth,  // a Lanczos filter (SmoothReducer.h): fine detail fades instead of folding into moire
};

// Replaces the image's content by its picture stretched to width x height; a side
// of 0 leaves a picture without pixels. The image is unchanged when anything throws.
void resizeImage(int width, int height, JpegImage& image, Resampling resampling = Resampling::FourTap);

} // namespace tovi
