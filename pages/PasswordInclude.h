#pragma once

#include "pages/PageFile.h"

#include <QString>

namespace tovi {

// Writes destinationDir + "_include.asp" (UTF-8): the built-in template with the password
// put in, a double quote in it doubled for the script string. Errors throw. writing says
// how the file is put in place.
void writePasswordInclude(const QString& destinationDir, const QString& password,
                          const PageWriting& writing = {});

} // namespace tovi
