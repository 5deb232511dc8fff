#pragma once

#include "engine/Host.h"
#include "support/FolderSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>

// A scripted host: records what the run asks and shows, answers from lists.
struct FakeHost : tovi::Host {
    tovi::GallerySettings options;
    // Called before each settings() read with the moment and how many times that moment
    // has been read (1 for its first read), so a test can change options mid-run.
    std::function<void(tovi::ReadMoment, int nth, tovi::GallerySettings&)> onSettingsRead;
    QList<tovi::ReadMoment> reads;

    QStringList log;        // lines as appended
    QStringList questions;  // "caption|text"
    QStringList messages;
    QList<bool> answers;    // popped per question; Yes when empty
    QList<tovi::ImageComment> comments; // popped per comment question
    QMap<QString, QString> given;       // comments given before the run, by image name
    QStringList commentQuestions;       // "name no/count"
    QStringList opened;
    QStringList events;     // create-enabled changes, beeps, progress
    bool used = false;
    int progressMaximum = -1;
    int progressPosition = -1;
    QDateTime clock = QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30));

    tovi::GallerySettings settings(tovi::ReadMoment moment) override
    {
        reads << moment;
        if (onSettingsRead)
            onSettingsRead(moment, static_cast<int>(reads.count(moment)), options);
        return options;
    }
    // When set, each run checks that nothing under watched but outside the
    // destination changed (the photos above all), noting what did in changedOutside.
    QString watched;
    QString destination;
    QStringList changedOutside;
    QMap<QString, QByteArray> before;

    void setCreateEnabled(bool enabled) override
    {
        events << (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        if (watched.isEmpty())
            return;
        if (!enabled) {
            before = folderSnapshot(watched, destination);
            return;
        }
        const QMap<QString, QByteArray> after = folderSnapshot(watched, destination);
        for (const QString& name : after.keys() + before.keys())
            if (after.value(name) != before.value(name) && !changedOutside.contains(name))
                changedOutside << name;
    }
    void showLog() override { events << QStringLiteral("showLog"); }
    void appendLogLine(const QString& line) override { log << line; }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressPosition(int position) override { progressPosition = position; }
    void stepProgress() override { ++progressPosition; }
    bool titleUsed() override { return used; }
    void setTitleUsed(bool value) override { used = value; }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        questions << caption + QLatin1Char('|') + text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void showMessage(const QString& text) override { messages << text; }
    QList<std::optional<QString>> startingTexts; // per comment question
    tovi::ImageComment askImageComment(const tovi::CommentQuestion& question) override
    {
        commentQuestions << QStringLiteral("%1 %2/%3").arg(question.imageName).arg(question.imageNo).arg(question.imageCount);
        startingTexts << question.startingText;
        return comments.isEmpty() ? tovi::ImageComment() : comments.takeFirst();
    }
    std::optional<QString> commentGiven(const QString& imageName) override
    {
        const auto found = given.constFind(imageName);
        return found == given.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void processPendingMessages() override {}
    void beep() override { events << QStringLiteral("beep"); }
    void openFile(const QString& path) override { opened << path; }
    QList<tovi::RunSummary> summaries;
    void runCompleted(const tovi::RunSummary& summary) override { summaries << summary; }
    QDateTime now() override
    {
        const QDateTime result = clock;
        clock = clock.addSecs(1);
        return result;
    }
    // The user stops the run at the stopAt-th time it asks (0: never).
    int stopAt = 0;
    int stopChecks = 0;
    bool stopRequested() override { return stopAt > 0 && ++stopChecks >= stopAt; }

    // The log without its time stamps: "<stamp> ; message" -> "message".
    QStringList messagesLogged() const
    {
        QStringList result;
        for (const QString& line : log) {
            const qsizetype at = line.indexOf(QLatin1String(" ; "));
            result << (at < 0 ? line : line.mid(at + 3));
        }
        return result;
    }
};
