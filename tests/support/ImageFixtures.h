/*
 * Builds pictures whose pixels can be computed beforehand, and small GIFs whose decoded look can
 * be predicted. The bitmap makers fill rows through scanLine(); quarterColours() reads four points
 * back through a function the caller passes, so it works on whatever that function can read. A Gif
 * describes a file as plain data: writeGif() encodes it, and shownAt() works out what its first
 * frame shows. Both take pixels from GifFrame::index() and palettes from paletteOf(), so a change
 * to either method moves the file and the expectation together.
 */
#pragma once

// Fixtures made in code for the imaging tests: bitmaps of one colour, and small
// GIF files written with giflib's encoder.

#include "imaging/Bitmap.h"

#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <gif_lib.h>
#include <vector>

namespace fixtures {

inline tovi::Bitmap flat(int width, int height, QRgb color)
{
    tovi::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Three bytes a pixel, blue first: pure red, qRgb(255, 0, 0), is stored as 0, 0, 255.
            row[3 * x] = static_cast<uint8_t>(qBlue(color));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(color));
            row[3 * x + 2] = static_cast<uint8_t>(qRed(color));
        }
    }
    return bitmap;
}

// Blue rises to the right, green downwards; red is even.
inline tovi::Bitmap gradient(int width, int height, int red = 200)
{
    tovi::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Dividing by the width, not by the width less one, keeps the last column below 255:
            // at width 64 it gets 63 * 255 / 64 = 251.
            row[3 * x] = static_cast<uint8_t>(x * 255 / width);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / height);
            row[3 * x + 2] = static_cast<uint8_t>(red);
        }
    }
    return bitmap;
}

// Four flat quarters, red, green / blue, white, in blocks the encoder keeps clean.
inline tovi::Bitmap quarters(int width, int height)
{
    tovi::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Halves round down: at height 5, rows 0 and 1 are the upper half and rows 2 to 4 the
            // lower.
            const QRgb c = y < height / 2 ? (x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                          : (x < width / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255));
            uint8_t* p = bitmap.scanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(qBlue(c));
            p[1] = static_cast<uint8_t>(qGreen(c));
            p[2] = static_cast<uint8_t>(qRed(c));
        }
    }
    return bitmap;
}

// The colours at the centres of the four quarters, each channel rounded to 0 or 255.
inline QList<QRgb> quarterColours(const std::function<QRgb(int, int)>& pixel, int width, int height)
{
    QList<QRgb> colours;
    // An 8 x 8 image is read at 2 and 6 both ways, row by row, so quarters() gives red, green,
    // blue, white. Rounding absorbs small losses from encoding: 250 becomes 255 and 9 becomes 0.
    for (int y : {height / 4, height * 3 / 4}) {
        for (int x : {width / 4, width * 3 / 4}) {
            const QRgb c = pixel(x, y);
            const auto level = [](int v) { return v < 128 ? 0 : 255; };
            colours << qRgb(level(qRed(c)), level(qGreen(c)), level(qBlue(c)));
        }
    }
    return colours;
}

// One image of a GIF and how it is to be encoded. The with...() methods change this frame and
// return it, so they chain onto a constructor call. Pixels are not stored but computed by index(),
// which takes a remainder by the palette's size and so needs at least one colour.
struct GifFrame {
    explicit GifFrame(QRect rect) : rect(rect) {}
    GifFrame& withLocalPalette(const QVector<QRgb>& palette) { localPalette = palette; return *this; }
    GifFrame& withTransparentIndex(int index) { transparentIndex = index; return *this; }
    GifFrame& withInterlace() { interlaced = true; return *this; }
    GifFrame& withSeed(int value) { seed = value; return *this; }

    // Palette index of the frame's pixel (x, y): every row and column differs.
    int index(int x, int y, int colors) const { return (x * 3 + y * 5 + seed) % colors; }

    QRect rect;
    QVector<QRgb> localPalette;   // empty: the global one applies
    int transparentIndex = -1;    // -1: no graphic control extension
    bool interlaced = false;
    int seed = 0;                 // varies the pixel pattern between frames
};

// Frames are placed on a logical screen of width x height. A frame without a local palette relies
// on globalPalette, which then must not be empty.
struct Gif {
    int width = 0;
    int height = 0;
    QVector<QRgb> globalPalette;
    std::vector<GifFrame> frames;

    const QVector<QRgb>& paletteOf(const GifFrame& frame) const
    {
        return frame.localPalette.isEmpty() ? globalPalette : frame.localPalette;
    }

    // What drawing the first frame shows at a point of the logical screen.
    QRgb shownAt(QPoint inScreen, QRgb underneath) const
    {
        if (frames.empty())
            return underneath;
        const GifFrame& frame = frames.front();
        // Frame rectangles are in screen coordinates, index() counts from the frame's corner: with
        // the frame at (2, 1), screen point (3, 1) is frame pixel (1, 0), which has index 3 for
        // seed 0 and four or more colours.
        const QPoint inFrame = inScreen - frame.rect.topLeft();
        if (!QRect(QPoint(0, 0), frame.rect.size()).contains(inFrame))
            return underneath;
        const QVector<QRgb>& palette = paletteOf(frame);
        const int index = frame.index(inFrame.x(), inFrame.y(), static_cast<int>(palette.size()));
        // The default transparentIndex of -1 equals no index as long as seed is not negative, so
        // such a frame is opaque.
        return index == frame.transparentIndex ? underneath : palette[index];
    }
};

// The caller owns the returned map and frees it with GifFreeMapObject(). An empty palette gives
// null, which tells giflib to write no colour map at that level.
inline ColorMapObject* makeMap(const QVector<QRgb>& palette)
{
    if (palette.isEmpty())
        return nullptr;
    // giflib takes only powers of two as map sizes: 5 colours get a map of 8 whose last three
    // entries stay black.
    int size = 2;
    while (size < palette.size())
        size *= 2;
    std::vector<GifColorType> colors(size, GifColorType{0, 0, 0});
    for (int i = 0; i < palette.size(); ++i)
        colors[i] = GifColorType{static_cast<GifByteType>(qRed(palette[i])),
                                 static_cast<GifByteType>(qGreen(palette[i])),
                                 static_cast<GifByteType>(qBlue(palette[i]))};
    return GifMakeMapObject(size, colors.data());
}

// Writes the GIF; false when giflib refuses.
inline bool writeGif(const QString& path, const Gif& gif)
{
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!file)
        return false;
    // The graphic control extension belongs to GIF89a, and the version must be set before the
    // screen descriptor, which writes the file's header.
    EGifSetGifVersion(file, true);
    ColorMapObject* global = makeMap(gif.globalPalette);
    bool ok = EGifPutScreenDesc(file, gif.width, gif.height, 8, 0, global) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(global);
    for (const GifFrame& frame : gif.frames) {
        if (!ok)
            break;
        // The extension applies to the image that follows it, so it has to precede the image
        // descriptor.
        if (frame.transparentIndex >= 0) {
            GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, frame.transparentIndex};
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&control, extension);
            // Plain assignment hides no earlier failure, since the loop has just left if there was
            // one.
            ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        }
        ColorMapObject* local = makeMap(frame.localPalette);
        ok = ok && EGifPutImageDesc(file, frame.rect.x(), frame.rect.y(), frame.rect.width(),
                                    frame.rect.height(), frame.interlaced, local) == GIF_OK;
        GifFreeMapObject(local);

        const int colors = static_cast<int>(gif.paletteOf(frame).size());
        std::vector<int> rows;
        if (frame.interlaced) {
            // giflib writes lines in the order it is given them, so the four interlace passes are
            // spelled out: height 10 gives rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < frame.rect.height(); y += step)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < frame.rect.height(); ++y)
                rows.push_back(y);
        }
        std::vector<GifPixelType> line(frame.rect.width());
        for (int y : rows) {
            for (int x = 0; x < frame.rect.width(); ++x)
                line[x] = static_cast<GifPixelType>(frame.index(x, y, colors));
            ok = ok && EGifPutLine(file, line.data(), frame.rect.width()) == GIF_OK;
        }
    }
    // Closing stands first in the condition so that it also happens after a failure.
    return EGifCloseFile(file, &error) == GIF_OK && ok;
}

// Two colours, black and white, one frame filling the logical screen.
inline Gif twoColourGif(int width, int height)
{
    // With two colours index() comes down to (x + y) % 2: a checkerboard with black at the top
    // left.
    Gif gif{width, height, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {}};
    gif.frames.push_back(GifFrame(QRect(0, 0, width, height)));
    return gif;
}

} // namespace fixtures
