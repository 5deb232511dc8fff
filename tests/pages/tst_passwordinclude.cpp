/*
 * Checks the ASP include that asks for a password before a gallery is shown. includeFile holds the
 * whole expected script with just the password line left open, and each row supplies a password
 * and that line. The comparison is byte for byte, CR LF endings included.
 */
#include "common/Error.h"
#include "pages/PageStyle.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

namespace {

// In the script, a visitor whose session lacks the password gets the form, and response.end stops
// the page there. A correct post stores the password in the session, so later requests skip the
// form.
QByteArray includeFile(const QByteArray& passwordLine)
{
    return "<% \r\n"
        + passwordLine + "\r\n"
        "\r\n"
        "if NOT session(\"password\") = sPassword then\r\n"
        " \r\n"
        "    if Request.Form(\"password\") = \"\" or request.form(\"password\") <> sPassWord then %>\r\n"
        "\t<html>\r\n"
        "\t<body>\r\n"
        "\t\t<table height=100% width=100%>\r\n"
        "\t\t\t<tr><td align=center valign=middle style=\"font-family: verdana, arial; font-size: 8pt\">\r\n"
        "\t\t\t\t<b>A password is required to view this gallery.</b><br> Please submit your password below:<BR>\r\n"
        "\t\t\t        <form method=\"POST\" action=\"<%=request.servervariables(\"SCRIPT_NAME\")%>\" name=loginform>\r\n"
        "\t\t\t\t        <input type=\"password\" size=\"30\" name=\"password\" autocomplete=\"off\" style=\"font-family: verdana, arial; font-size: 8pt;border-style:solid; border-color:#333333;width:120px;\"><p>\r\n"
        "\t\t\t\t        <input type=\"submit\" style=\"font-family: verdana, arial; font-size: 8pt\" value=\"Submit\"><p>\r\n"
        "\t\t\t        </form>\r\n"
        "\t\t\t</td></tr>\r\n"
        "\t\t</table>\r\n"
        "        </body>\r\n"
        "        </html>\r\n"
        "        <%\r\n"
        "        response.end\r\n"
        "    elseIf Request.Form(\"password\") = sPassword Then \r\n"
        "        session(\"password\") = sPassword\r\n"
        "    End If\r\n"
        " \r\n"
        "End If\r\n"
        "%>\r\n";
}

} // namespace

class TestPasswordInclude : public QObject {
    Q_OBJECT

private slots:
    void include_data();
    void include();
};

void TestPasswordInclude::include_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("passwordLine");

    QTest::newRow("empty password") << "" << QByteArray("sPassword = \"\"");
    QTest::newRow("a password") << "secret" << QByteArray("sPassword = \"secret\"");
    // VBScript writes a quote inside a string as two, so say "hi" becomes say ""hi"" between the
    // outer quotes.
    QTest::newRow("double quote doubled")
        << "say \"hi\"" << QByteArray("sPassword = \"say \"\"hi\"\"\"");
    // The literal is split after \xA5 because the b that follows is itself a hex digit and would
    // be read as part of the escape.
    QTest::newRow("UTF-8 password") << u"blåbær"_qs << QByteArray("sPassword = \"bl\xC3\xA5""b\xC3\xA6r\"");
    // The password goes in without HTML escaping, and the text %PASSWORD% inside it must come out
    // as it is instead of being replaced in turn.
    QTest::newRow("otherwise as typed, placeholder once")
        << "<%a&b%> %PASSWORD%" << QByteArray("sPassword = \"<%a&b%> %PASSWORD%\"");
}

void TestPasswordInclude::include()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, passwordLine);

    // Every page style serves the same include.
    QCOMPARE(classicPageStyle()->passwordInclude(password), includeFile(passwordLine));
    QCOMPARE(modernPageStyle()->passwordInclude(password), includeFile(passwordLine));
}

QTEST_GUILESS_MAIN(TestPasswordInclude)
#include "tst_passwordinclude.moc"
