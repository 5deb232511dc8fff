#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tovi {

// A piece of a manual page's text in roff. Plain text becomes one by escaping every
// character roff would read otherwise, so a help text can never turn into a request.
class Roff {
public:
    Roff() = default;
    Roff(const QString& plain);
    Roff(const char* plain); // UTF-8

    const QString& text() const { return m_text; }

    friend Roff operator+(const Roff& left, const Roff& right);
    friend Roff bold(const QString& plain);
    friend Roff italic(const QString& plain);

private:
    QString m_text;
};

Roff bold(const QString& plain);
Roff italic(const QString& plain);

// A manual page for the man macros, made of sections, paragraphs, tagged paragraphs
// and examples in the order they are added. Its text is ASCII: every other character
// goes as its Unicode escape.
class ManPage {
public:
    // name as in .TH, e.g. "tovi-cli"; date YYYY-MM-DD; source e.g. "Tovi 0.9.0".
    ManPage(const QString& name, int section, const QString& date, const QString& source,
            const QString& manual);

    void section(const QString& title);
    void paragraph(const Roff& text);
    // A paragraph hanging below its tag: an option, an exit status, a file.
    void tagged(const Roff& tag, const Roff& text);
    // Lines shown as typed, indented; each line is plain text.
    void example(const QStringList& lines);

    QByteArray text() const;

private:
    void line(const QString& text);
    void textLines(const Roff& text);

    QString m_text;
    bool m_atSectionStart = false;
};

} // namespace tovi
