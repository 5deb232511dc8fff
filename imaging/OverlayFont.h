#pragma once

#include <QString>

namespace tovi {

// The font of the text overlay; drawn at 96 dpi everywhere, so every front end
// stamps the same pixels. The initial values are the first-start font.
struct OverlayFont {
    QString face = QStringLiteral("Arial");
    int points = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 color = 0xff000000; // a QRgb: opaque black

    bool operator==(const OverlayFont&) const = default;
};

} // namespace tovi
