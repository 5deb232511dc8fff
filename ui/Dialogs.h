#pragma once

#include "imaging/OverlayFont.h"
#include "engine/ImageComment.h"

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QUrl>

class QWidget;

namespace tovi {

class ImageText;

// Every box and dialog the window shows, and what it hands to the desktop. The
// program passes QtDialogs; tests pass a scripted fake, so no test meets a real
// modal box or starts the machine's browser.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal Yes/No box; Esc and the close button answer No. True for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& caption,
                          QMessageBox::Icon icon) = 0;
    // A modal box with only OK. A null parent centres it on the screen.
    virtual void showMessage(QWidget* parent, const QString& text, const QString& caption,
                             QMessageBox::Icon icon) = 0;
    // A folder chosen in the folder dialog, "" when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption,
                                 const QString& startFolder) = 0;

    // The overlay font's dialog opened on font; on OK true, with font as chosen.
    virtual bool chooseOverlayFont(QWidget* parent, OverlayFont& font) = 0;
    // The colour dialog opened on initial; an invalid colour when cancelled.
    virtual QColor chooseColor(QWidget* parent, const QColor& initial) = 0;
    // A GIF chosen in the open dialog, starting at lastFile; "" when cancelled.
    virtual QString chooseOverlayPicture(QWidget* parent, const QString& lastFile) = 0;
    // The window's comment dialog asked about one image page (ImageText::AskImageComment).
    virtual ImageComment askImageComment(ImageText& dialog, const CommentQuestion& question) = 0;

    // Opens a file or address with the desktop's default program; false when no program
    // could be started for it.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void beep() = 0;

    // The error box of every handler that can fail: caption "Tovi", error icon.
    void showError(QWidget* parent, const QString& text)
    {
        showMessage(parent, text, QStringLiteral("Tovi"), QMessageBox::Critical);
    }
};

// The real boxes and dialogs, the desktop's opener and the system's beep.
class QtDialogs : public Dialogs {
public:
    bool askYesNo(QWidget* parent, const QString& text, const QString& caption,
                  QMessageBox::Icon icon) override;
    void showMessage(QWidget* parent, const QString& text, const QString& caption,
                     QMessageBox::Icon icon) override;
    QString chooseFolder(QWidget* parent, const QString& caption,
                         const QString& startFolder) override;
    bool chooseOverlayFont(QWidget* parent, OverlayFont& font) override;
    QColor chooseColor(QWidget* parent, const QColor& initial) override;
    QString chooseOverlayPicture(QWidget* parent, const QString& lastFile) override;
    ImageComment askImageComment(ImageText& dialog, const CommentQuestion& question) override;
    bool openUrl(const QUrl& url) override;
    void beep() override;
};

} // namespace tovi
