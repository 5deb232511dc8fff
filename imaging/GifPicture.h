#pragma once

#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

namespace tovi {

// A GIF87a or GIF89a file as far as it is drawn: the logical screen's size and
// the first frame, with its palette (local, else global) and the transparent
// index of the graphic control extension before it. Later frames are not read.
class GifPicture {
public:
    struct Frame {
        QRect rect;                    // within the logical screen
        std::vector<uint8_t> pixels;   // palette indices, rect.width() a row, top row first
        QVector<QRgb> palette;
        int transparentIndex = -1;     // -1: every pixel is drawn
    };

    // Replaces what was loaded. Throws Error: `Cannot open file "path". reason`,
    // or a message naming the defect ("Invalid GIF signature", "Premature end of data"...).
    void loadFromFile(const QString& path);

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
