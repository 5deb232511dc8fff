#pragma once

#include "imaging/Bitmap.h"

#include <QByteArray>
#include <QSize>

namespace tovi {

// How a camera stored a photo relative to how it is meant to be seen: the Exif
// orientation, 1 (as stored) to 8. 5 to 8 swap width and height.
inline constexpr int UnturnedOrientation = 1;

// The orientation tag of a JPEG file's Exif block, as readPhotoMetadata reads it. A
// missing, damaged or unknown value gives 1; never throws.
int exifOrientation(const QByteArray& jpeg);

// The size a picture of the stored size shows at once turned by orientation.
QSize orientedSize(QSize stored, int orientation);

// The turn that undoes orientation's turn.
int inverseOrientation(int orientation);

// Turns and mirrors the pixels so that a picture stored with the given orientation
// stands as meant; the format and palette stay. 1 or an unknown value changes nothing.
void applyOrientation(Bitmap& bitmap, int orientation);

} // namespace tovi
