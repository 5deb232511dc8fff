#pragma once

#include "common/Error.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <functional>

// A file's bytes; a file that cannot be read gives a text that equals no real content.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>") + path.toUtf8();
}

// Lines as a generated text file holds them: each ended by CR LF.
inline QByteArray crlf(const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}

inline void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The message of the Error that action throws, or "" when it throws none.
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const tovi::Error& error) {
        return error.message();
    }
    return QString();
}
