/*
 * Draws a picture from its coordinates and saves it as a JPEG, so tests need no sample photos.
 */
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/JpegImage.h"

#include <QString>

// Writes a colourful width x height JPEG made in code; seed varies the picture.
inline void writePhoto(const QString& path, int width, int height, int seed = 0, int quality = 90)
{
    tovi::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Width 90 reaches 255 at x = 89; max() avoids dividing by zero at width 1.
            row[3 * x] = static_cast<uint8_t>((x * 255) / std::max(width - 1, 1));
            row[3 * x + 1] = static_cast<uint8_t>((y * 255) / std::max(height - 1, 1));
            // The mask wraps the sum: 260 becomes 4.
            row[3 * x + 2] = static_cast<uint8_t>((x + y + seed * 40) & 0xff);
        }
    }
    tovi::JpegImage image;
    image.setQuality(quality);
    image.assign(bitmap);
    image.saveToFile(path);
}
