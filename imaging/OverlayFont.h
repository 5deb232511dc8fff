#pragma once

#include <QRgb>
#include <QString>

namespace tovi {

// The font of the text overlay; drawn at 96 dpi everywhere, so every front end
// stamps the same pixels.
struct OverlayFont {
    QString face = QStringLiteral("Arial");
    int points = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QRgb color = qRgb(0, 0, 0);

    bool operator==(const OverlayFont&) const = default;
};

} // namespace tovi
