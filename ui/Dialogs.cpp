#include "ui/Dialogs.h"

#include "common/Error.h"
#include "ui/ImageText.h"
#include "ui/OverlayFontDialog.h"
#include "ui/PictureView.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>

namespace tovi {

namespace {

// The program's texts break lines with CR LF; the box shows them as plain line breaks.
QString forDisplay(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

bool QtDialogs::askYesNo(QWidget* parent, const QString& text, const QString& caption,
                         QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, forDisplay(text), QMessageBox::Yes | QMessageBox::No, parent);
    // A title or path holding "<" shows as typed, not as markup.
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showMessage(QWidget* parent, const QString& text, const QString& caption,
                            QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, forDisplay(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

bool QtDialogs::chooseOverlayFont(QWidget* parent, OverlayFont& font)
{
    OverlayFontDialog dialog(parent);
    dialog.setOverlayFont(font);
    dialog.setColorChooser([this](QWidget* owner, const QColor& initial) {
        return chooseColor(owner, initial);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.overlayFont();
    return true;
}

QColor QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent, QStringLiteral("Color"));
}

QString QtDialogs::chooseOverlayPicture(QWidget* parent, const QString& lastFile)
{
    QFileDialog dialog(parent, QStringLiteral("Open"));
    // Qt's own dialog, so the preview can stand beside its list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("GIF Image (*.gif)"));
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    // The first time at the home folder: the program's working folder means nothing to the user.
    if (lastFile.isEmpty())
        dialog.setDirectory(QDir::homePath());
    else
        dialog.selectFile(lastFile);

    auto* preview = new PictureView(&dialog);
    preview->setObjectName(QStringLiteral("Image1"));
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setMinimumSize(160, 160);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 440)));
    const auto showPreview = [preview](const QString& path) {
        // Decoded no smaller than the view will be once the dialog is laid out.
        const QSize box = preview->contentsRect().size().expandedTo(QSize(256, 256));
        try {
            preview->setPicture(QFileInfo(path).isFile() ? readPictureFitted(path, box) : QImage());
        } catch (const Error&) {
            preview->setPicture(QImage());
        }
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, showPreview);
    showPreview(lastFile);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ImageComment QtDialogs::askImageComment(ImageText& dialog, const CommentQuestion& question)
{
    return dialog.AskImageComment(question);
}

bool QtDialogs::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace tovi
