#include "imaging/GifPicture.h"

#include "common/Error.h"
#include "common/OutputFile.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <optional>

namespace tovi {

namespace {

struct MemorySource {
    const QByteArray& bytes;
    const QString& path;
    qsizetype position = 0;
    bool ranOut = false;
};

// giflib's reader. giflib reports a short read under several codes, so the
// source remembers it and the message can say what went wrong.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const qsizetype count = std::min<qsizetype>(length, source->bytes.size() - source->position);
    std::memcpy(buffer, source->bytes.constData() + source->position, static_cast<size_t>(count));
    source->position += count;
    source->ranOut = source->ranOut || count < length;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

QString defectMessage(int code)
{
    switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
        return QStringLiteral("Invalid GIF signature");
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return QStringLiteral("Premature end of data");
    default:
        if (const char* text = GifErrorString(code))
            return QString::fromLatin1(text);
        return QStringLiteral("GIF error #%1").arg(code);
    }
}

[[noreturn]] void throwDefect(int code, const MemorySource& source)
{
    throw Error(QStringLiteral("Cannot read \"%1\": %2")
                    .arg(source.path, defectMessage(source.ranOut ? D_GIF_ERR_EOF_TOO_SOON : code)));
}

[[noreturn]] void throwDefect(GifFileType* gif)
{
    throwDefect(gif->Error, *static_cast<MemorySource*>(gif->UserData));
}

QVector<QRgb> paletteOf(const ColorMapObject* map)
{
    QVector<QRgb> palette;
    palette.reserve(map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i)
        palette.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return palette;
}

// Reads the image whose descriptor is next in the file, keeping the rows and columns
// of it that lie in visible (logical screen coordinates).
GifPicture::Frame readFrame(GifFileType* gif, int transparentIndex, const std::optional<QRect>& visible)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        throwDefect(gif);
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map)
        throwDefect(D_GIF_ERR_NO_COLOR_MAP, *static_cast<MemorySource*>(gif->UserData));

    GifPicture::Frame frame;
    frame.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
    frame.kept = visible ? frame.rect.intersected(*visible) : frame.rect;
    frame.palette = paletteOf(map);
    frame.transparentIndex = transparentIndex;
    if (frame.kept.isEmpty()) {
        frame.kept = QRect();
        return frame;
    }
    frame.pixels.resize(static_cast<size_t>(frame.kept.width()) * frame.kept.height());
    // One row of the frame at a time: its width is at most 65535.
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    const int firstKept = frame.kept.top() - desc.Top;
    const int lastKept = frame.kept.bottom() - desc.Top;
    const int skipped = frame.kept.left() - desc.Left;

    // An interlaced image sends every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr int interlacedStart[] = {0, 4, 2, 1};
    static constexpr int interlacedStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? interlacedStart[pass] : 0;
        const int step = desc.Interlace ? interlacedStep[pass] : 1;
        // Rows after the last kept one are never needed, and never read in the last pass.
        const int end = pass == passes - 1 ? lastKept + 1 : desc.Height;
        for (int row = start; row < end; row += step) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                throwDefect(gif);
            if (row >= firstKept && row <= lastKept)
                std::memcpy(frame.pixels.data() + static_cast<size_t>(row - firstKept) * frame.kept.width(),
                            line.data() + skipped, static_cast<size_t>(frame.kept.width()));
        }
    }
    return frame;
}

} // namespace

void GifPicture::loadFromFile(const QString& path, const Visible& visible)
{
    loadFromData(readInputFile(path), path, visible);
}

void GifPicture::loadFromData(const QByteArray& bytes, const QString& path, const Visible& visible)
{
    MemorySource source{bytes, path};
    int error = D_GIF_SUCCEEDED;
    GifHandle gif(DGifOpen(&source, readFromMemory, &error));
    if (!gif)
        throwDefect(error, source);

    // Only the first image is drawn, so reading stops there; the graphic control
    // extension that applies to it is the last one before it.
    int transparentIndex = -1;
    bool hasFrame = false;
    Frame frame;
    for (bool done = false; !done;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            throwDefect(gif.get());
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            frame = readFrame(gif.get(), transparentIndex,
                              visible ? std::optional(visible(QSize(gif->SWidth, gif->SHeight)))
                                      : std::nullopt);
            hasFrame = true;
            done = true;
            break;
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                throwDefect(gif.get());
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block
                && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    throwDefect(gif.get());
            }
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            throwDefect(D_GIF_ERR_WRONG_RECORD, source);
        }
    }

    m_width = gif->SWidth;
    m_height = gif->SHeight;
    m_hasFrame = hasFrame;
    m_frame = std::move(frame);
}

} // namespace tovi
