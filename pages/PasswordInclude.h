#pragma once

#include <QString>

namespace tovi {

// Writes destinationDir + "_include.asp": the built-in template with the password put in.
void WritePasswordInclude(const QString& destinationDir, const QString& password);

} // namespace tovi
