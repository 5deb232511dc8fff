#pragma once

#include <QString>
#include <stdexcept>

namespace tovi {

// The one error type: its text is what the user reads.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The wording of file failures, the same in every layer; reason is the system's text.
inline Error cannotOpenFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

inline Error cannotCreateFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

inline Error cannotWriteFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
}

} // namespace tovi
