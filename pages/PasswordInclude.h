#pragma once

#include <QByteArray>
#include <QString>

namespace tovi {

// The password include's bytes (UTF-8, CR LF): the built-in template with the password put
// in, a double quote in it doubled for the script string. Errors throw.
QByteArray passwordIncludeText(const QString& password);

} // namespace tovi
