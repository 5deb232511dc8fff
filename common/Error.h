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

} // namespace tovi
