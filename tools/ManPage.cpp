#include "tools/ManPage.h"

namespace tovi {

namespace {

// Hyphens go as \- so that options copied from the page are typed as the program
// reads them; quotes, tilde and caret as the glyphs that look like what is typed
// (roff renders the bare characters as typographic ones).
QString escaped(const QString& plain)
{
    QString roff;
    for (const char32_t c : plain.toUcs4()) {
        switch (c) {
        case U'\\': roff += QLatin1String("\\e"); break;
        case U'-': roff += QLatin1String("\\-"); break;
        case U'\'': roff += QLatin1String("\\(aq"); break;
        case U'`': roff += QLatin1String("\\(ga"); break;
        case U'"': roff += QLatin1String("\\(dq"); break;
        case U'~': roff += QLatin1String("\\(ti"); break;
        case U'^': roff += QLatin1String("\\(ha"); break;
        case U'\n': roff += QLatin1Char('\n'); break;
        default:
            if (c < 0x20)
                roff += QLatin1Char(' ');
            else if (c < 0x7f)
                roff += QChar(static_cast<char16_t>(c));
            else
                roff += QStringLiteral("\\[u%1]").arg(QString::number(static_cast<uint>(c), 16).toUpper(), 4, QLatin1Char('0'));
        }
    }
    return roff;
}

// A text line starting with a dot would be read as a request.
QString startingSafely(const QString& roff)
{
    return roff.startsWith(u'.') ? QLatin1String("\\&") + roff : roff;
}

} // namespace

Roff::Roff(const QString& plain) : m_text(escaped(plain)) {}

Roff::Roff(const char* plain) : m_text(escaped(QString::fromUtf8(plain))) {}

Roff operator+(const Roff& left, const Roff& right)
{
    Roff joined;
    joined.m_text = left.m_text + right.m_text;
    return joined;
}

Roff bold(const QString& plain)
{
    Roff roff;
    roff.m_text = QLatin1String("\\fB") + escaped(plain) + QLatin1String("\\fR");
    return roff;
}

Roff italic(const QString& plain)
{
    Roff roff;
    roff.m_text = QLatin1String("\\fI") + escaped(plain) + QLatin1String("\\fR");
    return roff;
}

ManPage::ManPage(const QString& name, int section, const QString& date, const QString& source,
                 const QString& manual)
{
    const auto quoted = [](const QString& plain) { return u'"' + escaped(plain) + u'"'; };
    line(QStringLiteral(".\\\" Made by tovi-manpages from the tables behind --help."));
    line(QStringLiteral(".TH %1 %2 %3 %4 %5")
             .arg(quoted(name.toUpper()), QString::number(section), quoted(date), quoted(source), quoted(manual)));
    // Left-aligned and unhyphenated: option names and paths stay whole and searchable.
    line(QStringLiteral(".ad l"));
    line(QStringLiteral(".nh"));
}

void ManPage::section(const QString& title)
{
    line(QStringLiteral(".SH \"%1\"").arg(escaped(title)));
    m_atSectionStart = true;
}

void ManPage::paragraph(const Roff& text)
{
    if (!m_atSectionStart)
        line(QStringLiteral(".PP"));
    textLines(text);
}

void ManPage::tagged(const Roff& tag, const Roff& text)
{
    line(QStringLiteral(".TP"));
    // The tag is the one line after .TP.
    QString tagLine = tag.text();
    tagLine.replace(u'\n', u' ');
    line(startingSafely(tagLine.trimmed()));
    textLines(text);
}

void ManPage::example(const QStringList& lines)
{
    if (!m_atSectionStart)
        line(QStringLiteral(".PP"));
    m_atSectionStart = false;
    line(QStringLiteral(".RS 4"));
    line(QStringLiteral(".EX"));
    for (const QString& plain : lines)
        line(startingSafely(escaped(plain)));
    line(QStringLiteral(".EE"));
    line(QStringLiteral(".RE"));
}

QByteArray ManPage::text() const
{
    return m_text.toLatin1();
}

void ManPage::line(const QString& text)
{
    m_text += text + u'\n';
}

void ManPage::textLines(const Roff& text)
{
    m_atSectionStart = false;
    for (QString part : text.text().split(u'\n')) {
        // Leading blanks would break the line.
        while (part.startsWith(u' '))
            part.remove(0, 1);
        if (part.isEmpty())
            continue;
        line(startingSafely(part));
    }
}

} // namespace tovi
