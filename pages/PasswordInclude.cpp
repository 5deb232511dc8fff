#include "pages/PasswordInclude.h"

#include "pages/PageFile.h"

namespace tovi {

namespace {

const QString TemplatePath = QStringLiteral(":/pages/include.asp");

} // namespace

QByteArray passwordIncludeText(const QString& password)
{
    QByteArray text = templateText(TemplatePath);
    const QByteArray placeholder = "%PASSWORD%";
    // The password sits in a VBScript string: a double quote in it must be doubled.
    QString quoted = password;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), quoted.toUtf8());
    return text;
}

} // namespace tovi
