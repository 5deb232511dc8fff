#pragma once

#include "settings/RegistryFile.h"

#include <QMetaType>
#include <QStringList>

Q_DECLARE_METATYPE(tovi::RegistryValue)

// A file as the store writes it: the first line, a blank line, then the given lines,
// each ended by CR LF.
inline QByteArray regFile(const QStringList& lines)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n";
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}

inline tovi::RegistryValue binaryValue(const QString& name, const QByteArray& data,
                                       quint32 type = tovi::RegBinary)
{
    return {name, type, data};
}
