#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

// Boxes and dialogs answered from lists; records what the window showed and asked.
struct ScriptedDialogs : tovi::Dialogs {
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool question = false;
        bool parented = false;
    };

    QList<Box> boxes;
    QList<bool> answers;          // popped per question; Yes when empty
    QStringList folderRequests;   // "caption|start folder"
    QStringList folderAnswers;    // popped per folder dialog; cancel when empty
    QList<QUrl> opened;
    bool openerStarts = true;     // what openUrl answers
    int beeps = 0;
    QList<tovi::OverlayFont> fontRequests;   // the font each font dialog opened on
    QList<tovi::OverlayFont> fontAnswers;    // popped per font dialog; cancel when empty
    QList<QColor> colorRequests;             // the colour each colour dialog opened on
    QList<QColor> colorAnswers;              // popped per colour dialog; cancel when empty
    QStringList pictureRequests;             // the file each picture dialog started at
    QStringList pictureAnswers;              // popped per picture dialog; cancel when empty
    QStringList commentRequests;             // "image name|number|count" per comment dialog
    QList<tovi::ImageComment> commentAnswers; // popped per comment dialog; Cancel when empty
    // Runs as a box is shown, before it is answered: what the user could see then.
    std::function<void(const Box&)> onBox;

    bool askYesNo(QWidget* parent, const QString& text, const QString& caption,
                  QMessageBox::Icon icon) override
    {
        record({caption, text, icon, true, parent != nullptr});
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void showMessage(QWidget* parent, const QString& text, const QString& caption,
                     QMessageBox::Icon icon) override
    {
        record({caption, text, icon, false, parent != nullptr});
    }
    QString chooseFolder(QWidget*, const QString& caption, const QString& start) override
    {
        folderRequests << caption + QLatin1Char('|') + start;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    bool chooseOverlayFont(QWidget*, tovi::OverlayFont& font) override
    {
        fontRequests << font;
        if (fontAnswers.isEmpty())
            return false;
        font = fontAnswers.takeFirst();
        return true;
    }
    QColor chooseColor(QWidget*, const QColor& initial) override
    {
        colorRequests << initial;
        return colorAnswers.isEmpty() ? QColor() : colorAnswers.takeFirst();
    }
    QString chooseOverlayPicture(QWidget*, const QString& lastFile) override
    {
        pictureRequests << lastFile;
        return pictureAnswers.isEmpty() ? QString() : pictureAnswers.takeFirst();
    }
    QList<std::optional<QString>> commentStartingTexts; // per comment request
    tovi::ImageComment askImageComment(tovi::ImageText&, const tovi::CommentQuestion& question) override
    {
        commentRequests << QStringLiteral("%1|%2|%3").arg(question.imageName).arg(question.imageNo).arg(question.imageCount);
        commentStartingTexts << question.startingText;
        return commentAnswers.isEmpty() ? tovi::ImageComment() : commentAnswers.takeFirst();
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return openerStarts;
    }
    void beep() override { ++beeps; }

    QStringList captions() const
    {
        QStringList result;
        for (const Box& box : boxes)
            result << box.caption;
        return result;
    }

private:
    void record(const Box& box)
    {
        boxes << box;
        if (onBox)
            onBox(box);
    }
};
