#pragma once

#include "common/Defaults.h"

#include <QRgb>
#include <QString>

namespace tovi {

// The font of the text overlay; drawn at 96 dpi everywhere, so every front end
// stamps the same pixels.
struct OverlayFont {
    QString face = QString::fromLatin1(defaults::FontName);
    int points = defaults::FontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QRgb color = qRgb(0, 0, 0);

    bool operator==(const OverlayFont&) const = default;
};

} // namespace tovi
