#include "ui/Dialogs.h"

#include <QApplication>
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

void QtDialogs::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace tovi
