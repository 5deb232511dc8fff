#include "pages/PageStyle.h"

#include "pages/PasswordInclude.h"

namespace tovi {

QByteArray PageStyle::passwordInclude(const QString& password) const
{
    return passwordIncludeText(password);
}

} // namespace tovi
