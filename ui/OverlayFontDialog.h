#pragma once

#include "imaging/OverlayFont.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QFontDialog;
class QLabel;

namespace tovi {

// The overlay font's dialog: face, size, bold, italic, underline and strike-out in
// Qt's own font chooser, the colour beside it. Neither Qt's font dialog nor the
// desktop's has a colour, and the desktop's has no underline or strike-out.
class OverlayFontDialog : public QDialog {
    Q_OBJECT

public:
    // Asks for a colour starting at initial; an invalid colour when cancelled.
    using ColorChooser = std::function<QColor(QWidget* parent, const QColor& initial)>;

    explicit OverlayFontDialog(QWidget* parent = nullptr);

    // Shows font. A face the chooser does not list (a fontconfig alias such as
    // "Arial") is shown as the family it resolves to, and kept unless the user picks
    // another family.
    void setOverlayFont(const OverlayFont& font);
    OverlayFont overlayFont() const;

    // The colour dialog behind the colour button; QColorDialog unless replaced.
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    QFontDialog* fontChooser() const { return m_fonts; }

private:
    void chooseColor();
    void showColor();

    QFontDialog* m_fonts;
    QLabel* m_colorSample;
    ColorChooser m_chooseColor;
    QString m_heldFace;
    QString m_shownFamily;
    QRgb m_color = qRgb(0, 0, 0);
};

} // namespace tovi
