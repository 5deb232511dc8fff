#include "pages/PasswordInclude.h"

#include "common/Error.h"
#include "pages/PageFile.h"
#include "pages/PageTexts.h"

#include <QFile>

namespace tovi {

namespace {

const QString TemplatePath = QStringLiteral(":/pages/include.asp");

QByteArray readTemplate()
{
    QFile file(TemplatePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QString::fromLatin1(MissingTemplateFormat).arg(TemplatePath, file.errorString()));
    QByteArray text = file.readAll();
    // CR LF after every line, whatever a checkout did to the template's line ends.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

} // namespace

void WritePasswordInclude(const QString& destinationDir, const QString& password,
                          const PageWriting& writing)
{
    QByteArray text = readTemplate();
    const QByteArray placeholder = "%PASSWORD%";
    // The password sits in a VBScript string: a double quote in it must be doubled.
    QString quoted = password;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), quoted.toUtf8());

    PageFile f(writing);
    f.open(destinationDir + QStringLiteral("_include.asp"));
    f.write(text);
    f.close();
}

} // namespace tovi
