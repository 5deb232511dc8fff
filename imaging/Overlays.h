#pragma once

#include "imaging/JpegImage.h"
#include "imaging/OverlayFont.h"

#include <QString>

namespace tovi {

// Stamps the first frame of the GIF at path into the image's bottom-right corner,
// its logical screen ending 2 pixels short of the right and bottom edges; the
// transparent colour lets the picture underneath show. The GIF is read anew on
// every call. Throws Error (the codec's, Cannot open file, the GIF's defect) and
// then leaves the image as it was. A picture larger than the image is cut at the
// left and top; one without frames draws nothing, but the image is still re-encoded.
void addPictureOverlay(const QString& path, JpegImage& image);

// Stamps one line of text into the image's bottom-right corner, its measured box
// ending 2 pixels short of the right and bottom edges: four white copies one pixel
// off on the diagonals, then the text in the font's colour. Empty text returns at
// once and the image keeps its bytes. Needs a QGuiApplication. Throws the codec's
// Error and then leaves the image as it was.
void addTextOverlay(const QString& text, const OverlayFont& font, JpegImage& image);

} // namespace tovi
