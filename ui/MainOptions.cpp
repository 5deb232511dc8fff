// The option controls' handlers of the main window: the mirrors, the enabling rules,
// "Reset to Default", the overlay font, colours and picture, and the homepage link.
#include "ui/Main.h"

#include "common/Error.h"
#include "engine/GallerySettings.h"
#include "pages/PageTexts.h"
#include "ui/Dialogs.h"
#include "ui/OptionBinder.h"
#include "ui/OptionTexts.h"
#include "ui/SourceBrowser.h"
#include "ui/WindowRun.h"
#include "ui_Main.h"

#include <QLocale>
#include <QUrl>

namespace tovi {

namespace {

// Only the given role is replaced in a copy of the palette, so a sample that carries two colours
// keeps the one set earlier.
void setSampleColor(QWidget* sample, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = sample->palette();
    palette.setColor(role, color);
    sample->setPalette(palette);
}

} // namespace

void Main::showThumbQuality()
{
    showQuality(ui->tBarQualityThumb, ui->edQualityThumb);
}

void Main::showFullQuality()
{
    showQuality(ui->tBarQualityFull, ui->edQualityFull);
}

// Blanks inside the number count here, since displayText() keeps them: "1 5" becomes 0, not 15. A
// text that gives the number the bar already holds makes the bar signal nothing.
void Main::takeThumbQualityText()
{
    ui->tBarQualityThumb->setValue(readQualityText(ui->edQualityThumb->displayText()));
}

void Main::takeFullQualityText()
{
    ui->tBarQualityFull->setValue(readQualityText(ui->edQualityFull->displayText()));
}

void Main::showQuality(const QSlider* bar, QLineEdit* edit)
{
    // Setting the text the edit already holds would only throw the caret to the end of
    // the mask while the user types the next digit.
    const QString number = QString::number(bar->value());
    if (edit->text() != number)
        edit->setText(number);
}

void Main::enableResizeSizes()
{
    const bool resize = ui->rbtnResizeFull->isChecked();
    // The colour comes from the window's palette, not from the box's, because an earlier call has
    // overwritten the box's own Base. Disabled boxes take the Window colour and so look like part
    // of the page.
    const QColor background = palette().color(QPalette::Active, resize ? QPalette::Base : QPalette::Window);
    for (QSpinBox* box : {ui->edWidthFull, ui->edHeightFull}) {
        box->setEnabled(resize);
        setSampleColor(box, QPalette::Base, background);
    }
}

// Works as a snapshot around the reset: the values and font held before go into BeforeReset for
// undoReset, and the settings right after it go into its "after" for dropUndoReset to compare
// with.
void Main::resetResizeOptions()
{
    // Read before the reset, which may clear this check box; the message below depends on the
    // earlier state.
    const bool overlayWasOn = ui->chkTextOverlay->isChecked();
    BeforeReset before;
    before.font = m_overlayFont;
    // The setters run here make the controls signal, which calls dropUndoReset while m_beforeReset
    // still holds an earlier reset or nothing. The new snapshot is stored only once every value is
    // in place, so these signals cannot drop it.
    before.options = m_options->resetToDesigned();
    // The font's colour is not one of the values reset.
    const quint32 color = m_overlayFont.color;
    m_overlayFont = OverlayFont();
    m_overlayFont.color = color;
    showOverlayFont();
    // Taken last, with the controls and the font both at their new values. Taken any earlier, it
    // would differ from the window's state and the next signal would withdraw the undo.
    before.after = settingsForRun();
    m_beforeReset = before;
    ui->lblResetDone->setText(overlayWasOn
                                  ? QStringLiteral("Sizes and qualities are back to their defaults, and the text "
                                                   "overlay on the Overlay tab is off.")
                                  : QStringLiteral("Sizes and qualities are back to their defaults."));
    ui->btnUndoReset->setEnabled(true);
}

void Main::undoReset()
{
    if (!m_beforeReset)
        return;
    // Copied and cleared before anything is put back. The controls signal during putBack and so
    // call dropUndoReset, which would otherwise see settings unlike "after" and destroy the
    // snapshot in use; with the member empty it returns at once.
    const BeforeReset before = *m_beforeReset;
    m_beforeReset.reset();
    m_options->putBack(before.options);
    m_overlayFont = before.font;
    showOverlayFont();
    ui->lblResetDone->setText(QStringLiteral("The reset is undone."));
    ui->btnUndoReset->setEnabled(false);
}

// Called at every watched control's change. It compares whole settings instead of trusting the
// signal, so the click on the reset button itself keeps the undo on offer. Once a real change has
// dropped it, setting the old value again does not bring it back.
void Main::dropUndoReset()
{
    if (!m_beforeReset || settingsForRun() == m_beforeReset->after)
        return;
    m_beforeReset.reset();
    ui->lblResetDone->clear();
    ui->btnUndoReset->setEnabled(false);
}

void Main::insertCopyrightSign()
{
    insertIntoTextOverlay(QStringLiteral("\u00a9"));
}

void Main::insertToday()
{
    // The date comes from the run's clock and is written in the short form of the default locale,
    // so its order and separators follow that locale.
    insertIntoTextOverlay(QLocale().toString(m_run->now().date(), QLocale::ShortFormat));
}

void Main::insertIntoTextOverlay(const QString& inserted)
{
    // Inserted into the text itself: QLineEdit::insert would replace the selection,
    // which must follow the inserted text instead.
    QLineEdit* edit = ui->edTextOverlay;
    const TextInsertion done = insertBeforeSelection(edit->text(), edit->selectionStart(),
                                                     edit->cursorPosition(), inserted);
    edit->setText(done.text);
    // Must follow setText, which leaves the caret at the end of the text.
    edit->setCursorPosition(done.caret);
}

void Main::chooseOverlayFont()
{
    // The dialog edits a copy, so the held font is untouched when the user cancels.
    OverlayFont font = m_overlayFont;
    if (!m_dialogs.chooseOverlayFont(this, font))
        return;
    m_overlayFont = font;
    showOverlayFont();
}

void Main::showOverlayFont()
{
    ui->txtOverlayFontName->setText(m_overlayFont.face);
    ui->txtOverlayFontSize->setText(QString::number(m_overlayFont.points));
    ui->txtOverlayFontStyle->setText(overlayFontStyleText(m_overlayFont));
    // The two samples use the font's colour in opposite roles: as foreground in the border sample,
    // as background in the font sample. chooseOverlayColor fills the remaining role of each, so
    // either can change without disturbing the other.
    const QColor color = QColor::fromRgb(m_overlayFont.color);
    setSampleColor(ui->pnTextOverlayBorderColor, QPalette::WindowText, color);
    setSampleColor(ui->pnTextOverlayFontColor, QPalette::Window, color);
}

void Main::chooseOverlayColor()
{
    const QColor chosen = m_dialogs.chooseColor(this, m_textOverlayColor);
    if (!chosen.isValid())
        return;
    m_textOverlayColor = chosen;
    setSampleColor(ui->pnTextOverlayBorderColor, QPalette::Window, chosen);
    setSampleColor(ui->pnTextOverlayFontColor, QPalette::WindowText, chosen);
}

void Main::chooseOverlayPicture()
{
    const QString path = m_dialogs.chooseOverlayPicture(this, m_overlayPicture);
    if (path.isEmpty())
        return;
    // The path is taken over before the picture is loaded, so a picture that fails to load shows
    // an error but stays chosen.
    ui->edOverlayPicture->setText(path);
    m_overlayPicture = path;
    try {
        ui->Image2->loadFile(path);
    } catch (const Error& error) {
        m_dialogs.showError(this, error.message());
    } catch (const std::exception& error) {
        m_dialogs.showError(this, QString::fromLocal8Bit(error.what()));
    }
}

void Main::enableRows()
{
    const bool multiPages = ui->chkHTMLPages->isChecked();
    ui->edHTMLRows->setEnabled(multiPages);
    ui->udHTMLRows->setEnabled(multiPages);
    m_browser->UpdateGalleryInfo();
}

// Each extra control belongs to one way of naming the index page. The create button is brought up
// to date last, as createAllowed depends on the same radio button.
void Main::updateIndexNameChoice()
{
    ui->chkPasswordProtected->setEnabled(ui->rbtnThumbPageName2->isChecked());
    ui->edThumbpageName->setEnabled(ui->rbtnThumbPageName3->isChecked());
    m_run->updateCreateEnabled();
}

// A blank name matters only while the radio button that uses it is checked; otherwise the edit is
// disabled and its text is ignored.
bool Main::createAllowed() const
{
    return !(ui->rbtnThumbPageName3->isChecked() && isBlankText(ui->edThumbpageName->text()));
}

void Main::enablePassword()
{
    ui->edPassword->setEnabled(ui->chkPasswordProtected->isChecked());
}

void Main::enableImagePageOptions()
{
    ui->chkImageText->setEnabled(ui->rbtnHTMLForFullImages->isChecked());
    ui->chkPhotoDetails->setEnabled(ui->rbtnHTMLForFullImages->isChecked());
    ui->chkPhotoCaptions->setEnabled(ui->rbtnHTMLForFullImages->isChecked());
    ui->chkImageCountInTitle->setEnabled(true);
}

// Classic pages have no viewer, nor large images.
void Main::enableViewerOption()
{
    const bool modern = ui->rbtnPageStyleModern->isChecked();
    ui->chkPhotoViewer->setEnabled(modern);
    ui->chkLargeImages->setEnabled(modern);
    // The sizes need both the modern style and the check mark. With classic pages the check box
    // keeps its mark but the sizes stay disabled, and they come back with the modern style.
    ui->edWidthLarge->setEnabled(modern && ui->chkLargeImages->isChecked());
    ui->edHeightLarge->setEnabled(modern && ui->chkLargeImages->isChecked());
}

void Main::openHomepage()
{
    m_dialogs.openUrl(QUrl(QString::fromLatin1(HomepageAddress)));
}

} // namespace tovi
