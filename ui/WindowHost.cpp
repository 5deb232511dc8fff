#include "ui/WindowHost.h"

#include "common/Defaults.h"
#include "ui/Dialogs.h"
#include "ui/ImageText.h"
#include "ui/Main.h"
#include "ui_Main.h"

#include <QCoreApplication>
#include <QScrollBar>

namespace tovi {

// Every call reads the controls as they are now; the run takes from each record only
// the fields of its moment, so a per-image change counts from the next image.
GallerySettings WindowHost::settings(ReadMoment)
{
    const Ui::TfrmMain& ui = *m_main.ui;
    GallerySettings s;
    s.SourceDir = withTrailingDelimiter(m_main.selectedFolder());
    s.DestinationDir = withTrailingDelimiter(Main::userPath(ui.edDestPath->text()));

    s.ThumbWidth = readIntegerText(ui.edWidthThumb->text(), defaults::SideFallback);
    s.ThumbHeight = readIntegerText(ui.edHeightThumb->text(), defaults::SideFallback);
    s.ThumbPrefix = ui.edPrefixThumb->text();
    s.ThumbSuffix = ui.edSuffixThumb->text();
    s.ThumbQuality = ui.tBarQualityThumb->value();
    s.NoThumbEnlarge = ui.chkNoThumbEnlarge->isChecked();

    s.bImageHTML = ui.rbtnHTMLForFullImages->isChecked();
    s.bResize = ui.rbtnResizeFull->isChecked();
    s.FullWidth = readIntegerText(ui.edWidthFull->text(), defaults::SideFallback);
    s.FullHeight = readIntegerText(ui.edHeightFull->text(), defaults::SideFallback);
    s.NoFullEnlarge = ui.chkNoFullEnlarge->isChecked();
    s.FullQuality = ui.tBarQualityFull->value();
    s.bUpright = ui.chkUpright->isChecked();
    s.bColourProfiles = ui.chkColourProfiles->isChecked();
    s.bSmoothReduction = ui.chkSmoothReduction->isChecked();

    s.bImageOverlay = ui.chkImageOverlay->isChecked();
    s.OverlayPicture = m_main.m_overlayPicture;
    s.bTextOverlay = ui.chkTextOverlay->isChecked();
    s.OverlayText = ui.edTextOverlay->text();
    s.overlayFont = m_main.m_overlayFont;

    s.Title = ui.edHTMLTitle->text();
    s.Subtitle = ui.edHTMLSubtitle->text();
    s.Columns = readIntegerText(ui.edHTMLColumns->text(), defaults::ColumnsFallback);
    s.Rows = readIntegerText(ui.edHTMLRows->text(), defaults::RowsFallback);
    s.bMultiPages = ui.chkHTMLPages->isChecked();
    if (ui.rbtnThumbPageName1->isChecked())
        s.IndexPageName = ui.rbtnThumbPageName1->text();
    else if (ui.rbtnThumbPageName2->isChecked())
        s.IndexPageName = ui.rbtnThumbPageName2->text();
    else
        s.IndexPageName = ui.edThumbpageName->text();
    s.bPassword = ui.chkPasswordProtected->isChecked() && ui.rbtnThumbPageName2->isChecked();
    s.Password = ui.edPassword->text();
    s.bComments = ui.chkImageText->isChecked();
    s.bImageCountInTitle = ui.chkImageCountInTitle->isChecked();
    s.bLoadIndex = ui.chkLoadIndex->isChecked();
    return s;
}

void WindowHost::setCreateEnabled(bool enabled)
{
    // A run that ends may not enable Create while "Other:" is left without a name.
    m_main.ui->btnCreate->setEnabled(enabled && m_main.createAllowed());
}

void WindowHost::showLog()
{
    m_main.ui->pgctrlMain->setCurrentWidget(m_main.ui->tabLog);
}

void WindowHost::appendLogLine(const QString& line)
{
    QPlainTextEdit* log = m_main.ui->memLog;
    log->appendPlainText(line);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void WindowHost::setProgressMaximum(int maximum)
{
    m_main.ui->pBarResize->setMaximum(maximum);
}

void WindowHost::setProgressPosition(int position)
{
    m_main.ui->pBarResize->setValue(position);
}

void WindowHost::stepProgress()
{
    QProgressBar* bar = m_main.ui->pBarResize;
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

bool WindowHost::titleUsed()
{
    return m_main.m_titleUsed;
}

void WindowHost::setTitleUsed(bool used)
{
    m_main.m_titleUsed = used;
}

bool WindowHost::askYesNo(const QString& text, const QString& caption)
{
    return m_main.m_dialogs.askYesNo(&m_main, text, caption, QMessageBox::Warning);
}

void WindowHost::showMessage(const QString& text)
{
    // No parent: the box is centred on the screen.
    m_main.m_dialogs.showMessage(nullptr, text, QStringLiteral("Tovi"), QMessageBox::NoIcon);
}

ImageComment WindowHost::askImageComment(const QString& destinationDir, const QString& imageName,
                                         int imageNo, int imageCount)
{
    if (!m_main.m_imageText)
        return ImageComment();
    return m_main.m_imageText->AskImageComment(destinationDir, imageName, imageNo, imageCount);
}

void WindowHost::processPendingMessages()
{
    QCoreApplication::processEvents();
}

void WindowHost::beep()
{
    m_main.m_dialogs.beep();
}

void WindowHost::openFile(const QString& path)
{
    m_main.m_dialogs.openUrl(QUrl::fromLocalFile(path));
}

QDateTime WindowHost::now()
{
    return m_main.now();
}

} // namespace tovi
