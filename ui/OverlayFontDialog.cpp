/*
 * Lets the user edit an overlay font in an embedded QFontDialog with a colour sample and button
 * beside it. setOverlayFont spreads a font over the chooser, the held face and the colour, and
 * overlayFont gathers them again, so a caller sets the font, runs the dialog and reads the result
 * if it was accepted. The chooser itself holds the size and style; only the colour and the
 * original face name are kept here, because the chooser cannot return them.
 */
#include "ui/OverlayFontDialog.h"

#include "engine/Options.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tovi {

namespace {

// The sizes the options file keeps.
const Option& fontSize()
{
    return optionNamed(u"FontSize");
}

} // namespace

OverlayFontDialog::OverlayFontDialog(QWidget* parent)
    : QDialog(parent)
    , m_fonts(new QFontDialog(this))
    , m_colorSample(new QLabel(this))
    , m_chooseColor([](QWidget* owner, const QColor& initial) {
        return QColorDialog::getColor(initial, owner, QStringLiteral("Color"));
    })
{
    setObjectName(QStringLiteral("dlgOverlayFont"));
    setWindowTitle(QStringLiteral("Font"));

    // Embedded as a plain widget: no window of its own, no buttons, never the desktop's.
    m_fonts->setObjectName(QStringLiteral("fontChooser"));
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    m_fonts->setSizeGripEnabled(false);

    auto* colorGroup = new QGroupBox(QStringLiteral("Color"), this);
    m_colorSample->setObjectName(QStringLiteral("pnColor"));
    m_colorSample->setFrameShape(QFrame::Panel);
    m_colorSample->setFrameShadow(QFrame::Sunken);
    // The sample's colour is its Window role, which a label does not paint by itself.
    m_colorSample->setAutoFillBackground(true);
    m_colorSample->setMinimumSize(48, 22);
    m_colorSample->setAccessibleName(QStringLiteral("Font color"));
    auto* colorButton = new QPushButton(QStringLiteral("C&olor..."), colorGroup);
    colorButton->setObjectName(QStringLiteral("btnColor"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the colour dialog
    // instead of accepting.
    colorButton->setAutoDefault(false);
    auto* colorRow = new QHBoxLayout(colorGroup);
    colorRow->addWidget(m_colorSample);
    colorRow->addWidget(colorButton);
    colorRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addWidget(colorGroup);
    layout->addWidget(buttons);

    connect(colorButton, &QPushButton::clicked, this, &OverlayFontDialog::chooseColor);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Escape and Enter reach the embedded chooser first, which as a dialog of its own would
    // close itself and leave this one empty: they end this dialog instead.
    connect(m_fonts, &QDialog::finished, this, [this](int result) {
        // Finishing has hidden the chooser; it is made visible again so that this dialog is
        // complete when shown another time.
        m_fonts->setVisible(true);
        done(result);
    });

    setOverlayFont(OverlayFont());
}

void OverlayFontDialog::setOverlayFont(const OverlayFont& font)
{
    m_heldFace = font.face;
    // The family shown is remembered beside the face asked for, so that overlayFont can tell an
    // untouched alias from a new pick.
    m_shownFamily = font.face;
    if (!QFontDatabase::families().contains(font.face, Qt::CaseInsensitive))
        m_shownFamily = QFontInfo(QFont(font.face)).family();

    QFont shown(m_shownFamily);
    // Keeps the size within the range of the "FontSize" option, also for a font that came with a
    // size outside it.
    shown.setPointSize(std::clamp(font.points, fontSize().min, fontSize().max));
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    shown.setUnderline(font.underline);
    shown.setStrikeOut(font.strikeOut);
    m_fonts->setCurrentFont(shown);

    m_color = font.color;
    showColor();
}

OverlayFont OverlayFontDialog::overlayFont() const
{
    const QFont chosen = m_fonts->currentFont();
    OverlayFont font;
    // If "Arial" was shown as "Liberation Sans" and that family is still selected, "Arial" is
    // returned; any other family is returned under its own name.
    font.face = chosen.family().compare(m_shownFamily, Qt::CaseInsensitive) == 0 ? m_heldFace
                                                                                 : chosen.family();
    // A font sized in pixels has a point size of -1, which the clamp raises to the minimum.
    font.points = std::clamp(chosen.pointSize(), fontSize().min, fontSize().max);
    // The chooser offers more weights than the record can hold: Bold and heavier count as bold,
    // DemiBold does not.
    font.bold = chosen.weight() >= QFont::Bold;
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    font.color = m_color;
    return font;
}

void OverlayFontDialog::chooseColor()
{
    // An invalid colour means the user cancelled, and the held colour stays.
    const QColor chosen = m_chooseColor(this, QColor(m_color));
    if (!chosen.isValid())
        return;
    m_color = chosen.rgb();
    showColor();
}

void OverlayFontDialog::showColor()
{
    QPalette palette = m_colorSample->palette();
    palette.setColor(QPalette::Window, QColor(m_color));
    m_colorSample->setPalette(palette);
}

} // namespace tovi
