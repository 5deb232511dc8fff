#pragma once

#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>
#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

namespace tovi {

// A GIF87a or GIF89a file as far as it is drawn: the logical screen's size and
// the first frame, with its palette (local, else global) and the transparent
// index of the graphic control extension before it. Later frames are not read.
class GifPicture {
public:
    struct Frame {
        QRect rect;                    // within the logical screen
        QRect kept;                    // the part of rect whose pixels are held
        std::vector<uint8_t> pixels;   // palette indices of kept, kept.width() a row, top row first
        QVector<QRgb> palette;
        int transparentIndex = -1;     // -1: every pixel is drawn
    };

    // The part of the logical screen (of the given size) that will be drawn.
    using Visible = std::function<QRect(QSize screen)>;

    // Replaces what was loaded. Throws Error: `Cannot open file "path". reason`, or
    // `Cannot read "path": ` and the defect ("Invalid GIF signature", "Premature end
    // of data"...). Without visible, the whole frame is kept; with it, only the part
    // that will be drawn, so a header declaring 65535 x 65535 costs no more than that.
    void loadFromFile(const QString& path, const Visible& visible = {});
    // The same from bytes in memory; path only names them in errors.
    void loadFromData(const QByteArray& bytes, const QString& path, const Visible& visible = {});

    // The logical screen's size.
    int width() const { return m_width; }
    int height() const { return m_height; }

    // False for a file without any image.
    bool hasFrame() const { return m_hasFrame; }
    const Frame& firstFrame() const { return m_frame; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_hasFrame = false;
    Frame m_frame;
};

} // namespace tovi
