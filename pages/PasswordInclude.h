#pragma once

#include <QString>

namespace tovi {

// Writes destinationDir + "_include.asp" (UTF-8): the built-in template with the password
// put in, a double quote in it doubled for the script string. Errors throw.
void WritePasswordInclude(const QString& destinationDir, const QString& password);

} // namespace tovi
