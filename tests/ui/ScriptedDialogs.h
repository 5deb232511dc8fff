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
    int beeps = 0;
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
    void openUrl(const QUrl& url) override { opened << url; }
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
