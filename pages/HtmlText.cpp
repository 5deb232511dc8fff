/*
 * Converts texts, names and paths into forms fit for HTML text, attributes, links and script
 * strings. The two text functions share one walk over code points and differ in their rule for
 * ASCII, while the two link functions percent-encode UTF-8 bytes. scriptString comes last, applied
 * to a finished link target.
 */
#include "pages/HtmlText.h"

#include <QList>

namespace tovi {

namespace {

void appendReference(QString& out, char32_t codePoint)
{
    out += QStringLiteral("&#") + QString::number(static_cast<uint>(codePoint)) + QLatin1Char(';');
}

// toUcs4 joins surrogate pairs, so U+1F600 gives one reference, number 128512, instead of two
// halves. escapeAscii receives values 1 to 0x7F only, which fit a char.
template <typename Escape>
QString referenced(const QString& text, Escape escapeAscii)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // A NUL would cut the page short for some readers; browsers show it as U+FFFD anyway.
        if (c == 0)
            appendReference(out, 0xFFFD);
        else if (c >= 0x80)
            appendReference(out, c);
        else
            escapeAscii(out, static_cast<char>(c));
    }
    return out;
}

} // namespace

QString htmlText(const QString& text)
{
    return referenced(text, [](QString& out, char c) { out += QLatin1Char(c); });
}

// Single quotes pass unchanged, so an attribute holding the result needs double quotes.
QString htmlName(const QString& name)
{
    return referenced(name, [](QString& out, char c) {
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += QLatin1Char(c);
        }
    });
}

// The percent sign is encoded too, so a file really named a%20b becomes a%2520b and is not
// mistaken for one with a space.
QString linkTarget(const QString& name)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(name.size());
    for (const char byte : name.toUtf8()) {
        // Where char is signed, bytes from 0x80 up are negative and would break the comparisons
        // and the index into hex.
        const auto b = static_cast<unsigned char>(byte);
        // & would start a character reference inside the attribute, \ reads as / in
        // web addresses, control characters never survive a browser's URL parser, and a
        // colon would make the name before it a scheme ("javascript:").
        if (b >= 0x80 || b < 0x20 || b == 0x7F || b == '%' || b == '#' || b == '?' || b == '"'
            || b == '&' || b == '\\' || b == ':') {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        } else {
            out += QLatin1Char(byte);
        }
    }
    return out;
}

// Lists what may stay instead of what must go, so a space becomes %20 here, while linkTarget keeps
// it.
QString pathTarget(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(path.size());
    for (const char byte : path.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
            || QByteArrayView("-._~!$'()*+,;=@/").contains(byte);
        if (plain) {
            out += QLatin1Char(byte);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

// Backslashes are already %5C in a link target, which leaves the apostrophe as the case that
// matters there.
QString scriptString(const QString& target)
{
    QString out;
    out.reserve(target.size());
    for (const QChar c : target) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace tovi
