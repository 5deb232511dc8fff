/*
 * Reads and writes a tree of keys and values in the text form of Windows registry files, and holds
 * the lookups of that tree. When reading, Parser takes decoded lines from LineReader, keeps track
 * of the current key and fills the result; a bad line is listed as a problem and reading goes on.
 * When writing, each value takes the plainest form that reads back as the same bytes: quoted text,
 * then dword, then a hex list. Keys and values keep their order and spelling, while an index by
 * case-folded name finds them whatever their case.
 */
#include "settings/RegistryFile.h"

#include "settings/Messages.h"

#include <QStringDecoder>

namespace tovi {

namespace {

const QString RootKey = QStringLiteral("HKEY_CURRENT_USER");

// Stores each UTF-16 unit low byte first and ends with a zero unit: "A" becomes 41 00 00 00.
QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 * (text.size() + 1));
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    bytes += '\0';
    bytes += '\0';
    return bytes;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// 1 to maxDigits hex digits and nothing else.
std::optional<quint32> hexNumber(QStringView text, int maxDigits)
{
    // The callers' limits of 2 and 8 digits keep the result within one byte and 32 bits, so the
    // shift below loses nothing.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    quint32 n = 0;
    for (const QChar c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        n = n << 4 | quint32(d);
    }
    return n;
}

// A comma-separated list of bytes in hex; a trailing comma is allowed.
std::optional<QByteArray> hexList(QStringView text)
{
    QByteArray bytes;
    text = text.trimmed();
    // No bytes at all is a valid list: a value with empty data is written as "hex:" and must read
    // back.
    if (text.isEmpty())
        return bytes;
    if (text.endsWith(u','))
        text.chop(1);
    bytes.reserve(text.size() / 2);
    for (const QStringView item : text.tokenize(u',')) {
        // An empty item has no digits and fails here, so "0a,,ff" is refused as a whole, while
        // "0a,ff," gives two bytes.
        const std::optional<quint32> byte = hexNumber(item.trimmed(), 2);
        if (!byte)
            return std::nullopt;
        bytes += char(*byte);
    }
    return bytes;
}

// The text of a quoted string starting at text[pos], with \\ and \" undone; end is set
// just past the closing quote.
std::optional<QString> quoted(QStringView text, qsizetype pos, qsizetype& end)
{
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            end = i + 1;
            return out;
        }
        if (c == u'\\') {
            // A backslash may only stand before another backslash or a quote; any other use
            // refuses the whole string.
            if (i + 1 >= text.size() || (text[i + 1] != u'\\' && text[i + 1] != u'"'))
                return std::nullopt;
            ++i;
        }
        out += text[i];
    }
    return std::nullopt;
}

QByteArray escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out.toUtf8();
}

// A text that can stand between quotes on one line and comes back as the same bytes.
bool writableAsQuotedText(const RegistryValue& value)
{
    if (value.type != RegSz)
        return false;
    const std::optional<QString> text = value.textData();
    // Encoding the text again catches data that quotes would change: a missing end zero, an odd
    // byte, or anything after the first zero. Unpaired surrogates are ruled out because they would
    // not survive the conversion to UTF-8.
    if (!text || utf16Bytes(*text) != value.data || !QStringView(*text).isValidUtf16())
        return false;
    for (const QChar c : *text) {
        // Control characters are refused because a line feed, for one, would split the value over
        // two lines.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// line comes in holding the name and the "hex:" prefix. A continuation line has at most 76
// characters before another byte and comma bring it to 79, and the backslash makes 80.
void appendHexList(QByteArray& out, QByteArray line, const QByteArray& data)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        line += digits[b >> 4];
        line += digits[b & 15];
        if (i + 1 < data.size()) {
            line += ',';
            // Lines stay within 80 columns, as the registry editor wraps them.
            if (line.size() > 76) {
                out += line + "\\\r\n";
                line = "  ";
            }
        }
    }
    out += line + "\r\n";
}

// Lines of the decoded file, with one line of look-ahead for continued hex lists.
class LineReader {
public:
    LineReader(QByteArrayView bytes, bool utf16) : m_rest(bytes), m_utf16(utf16) {}

    struct Line {
        int number = 0;
        QString text; // trimmed
        bool valid = true;
    };

    bool atEnd() { return !peek(); }
    // Reads a line only when none is waiting, so repeated calls return the same one. The pointer
    // serves until the next take() and a further read; null means the end.
    const Line* peek()
    {
        if (!m_hasPending && !m_rest.isEmpty()) {
            m_pending = read();
            m_hasPending = true;
        }
        return m_hasPending ? &m_pending : nullptr;
    }
    // Call only when a line is left, as atEnd() or peek() shows; at the end it would hand out
    // whatever the last line left behind.
    Line take()
    {
        peek();
        m_hasPending = false;
        return std::move(m_pending);
    }

private:
    Line read()
    {
        qsizetype end = 0;
        qsizetype skip = 0;
        if (m_utf16) {
            // Moves by whole units, since 0a 00 can also fall across two characters: 41 0a 00 42
            // is U+0A41 and U+4200, not a line end.
            while (end + 1 < m_rest.size() && !(m_rest[end] == '\n' && m_rest[end + 1] == '\0'))
                end += 2;
            if (end + 1 >= m_rest.size())
                end = m_rest.size();
            else
                skip = 2;
        } else {
            end = m_rest.indexOf('\n');
            if (end < 0)
                end = m_rest.size();
            else
                skip = 1;
        }
        const QByteArrayView bytes = m_rest.first(end);
        m_rest = m_rest.sliced(end + skip);

        // A fresh decoder per line: a fault stays on its line, and a stray mark is text.
        QStringDecoder decoder(m_utf16 ? QStringConverter::Utf16LE : QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless
                                   | QStringConverter::Flag::ConvertInitialBom);
        Line line;
        line.number = ++m_number;
        // Trimming also removes the CR of a CR LF pair, so both kinds of line end read alike.
        line.text = QString(decoder(bytes)).trimmed();
        line.valid = !decoder.hasError();
        return line;
    }

    QByteArrayView m_rest;
    bool m_utf16;
    int m_number = 0;
    Line m_pending;
    bool m_hasPending = false;
};

class Parser {
public:
    ParsedRegistryFile result;

    void problem(int line, const QString& what)
    {
        // Every problem is counted but only the first maxListedProblems are kept, so the count can
        // exceed the list and tell how many more there were.
        if (result.problemCount++ < maxListedProblems)
            result.problems.append({line, what});
    }

    void parse(QByteArrayView bytes)
    {
        bool utf16 = false;
        // The byte order mark decides the encoding; without one the bytes are taken as UTF-8,
        // which is what writeRegistryFile() produces.
        if (bytes.startsWith("\xef\xbb\xbf")) {
            bytes = bytes.sliced(3);
        } else if (bytes.startsWith("\xff\xfe")) {
            bytes = bytes.sliced(2);
            utf16 = true;
        }
        LineReader reader(bytes, utf16);
        while (!reader.atEnd()) {
            LineReader::Line line = reader.take();
            if (!line.valid) {
                problem(line.number, utf16 ? msg::NotUtf16 : msg::NotUtf8);
                if (line.number == 1)
                    m_state = State::NoKey;
                continue;
            }
            if (line.number == 1) {
                m_state = State::NoKey;
                if (line.text == msg::RegistryHeader) {
                    result.headerRead = true;
                    continue;
                }
                // A first line that already looks like a key or value is reported as a missing
                // header and then parsed, so that its content is not lost.
                if (!looksLikeEntry(line.text)) {
                    problem(1, msg::HeaderUnknown);
                    continue;
                }
                problem(1, msg::HeaderMissing);
            }
            parseLine(line, reader);
        }
    }

private:
    enum class State { NoKey, InKey, InRefusedKey };
    State m_state = State::NoKey;
    // Points into result.tree and is used only in state InKey; each accepted key line sets it
    // anew.
    RegistryKey* m_key = nullptr;

    static bool looksLikeEntry(QStringView text)
    {
        return text.startsWith(u'[') || text.startsWith(u'"') || text.startsWith(u'@');
    }

    void parseLine(const LineReader::Line& line, LineReader& reader)
    {
        const QString& text = line.text;
        if (text.isEmpty() || text.startsWith(u';'))
            return;
        if (text.startsWith(u'[')) {
            parseKey(line);
            return;
        }
        if (!text.startsWith(u'"') && !text.startsWith(u'@')) {
            problem(line.number, msg::UnknownLine);
            return;
        }
        RegistryValue value;
        // Parsed whatever the state, because a hex list's continuation lines must be taken from
        // the reader even when the value is then dropped; otherwise each would be reported as an
        // unknown line.
        const QString error = parseValue(line, reader, value);
        if (!error.isEmpty())
            problem(line.number, error);
        else if (m_state == State::NoKey)
            problem(line.number, msg::ValueBeforeKey);
        else if (m_state == State::InKey)
            m_key->setValue(value);
        // Values of a refused key go with it: its line was listed already.
    }

    void parseKey(const LineReader::Line& line)
    {
        // Set before the checks, so that after any early return the values that follow are dropped
        // and do not land in the previous key.
        m_state = State::InRefusedKey;
        const QString& text = line.text;
        // Refuses an empty "[]" and also "[-...]", the registry file form for deleting a key.
        if (!text.endsWith(u']') || text.size() < 3 || text[1] == u'-') {
            problem(line.number, msg::UnknownLine);
            return;
        }
        const QString path = text.mid(1, text.size() - 2);
        for (const QStringView part : QStringView(path).tokenize(u'\\')) {
            if (part.isEmpty()) {
                problem(line.number, msg::UnknownLine);
                return;
            }
        }
        // The whole first part is compared, so a longer name that merely begins with the root
        // key's name is refused.
        const QStringView root = QStringView(path).left(path.indexOf(u'\\') < 0 ? path.size()
                                                                                : path.indexOf(u'\\'));
        if (root.compare(RootKey, Qt::CaseInsensitive) != 0) {
            problem(line.number, msg::KeyOutsideUser);
            return;
        }
        m_key = &result.tree.openOrAddKey(path);
        m_state = State::InKey;
    }

    // "" when the value was read, else the problem.
    QString parseValue(const LineReader::Line& line, LineReader& reader, RegistryValue& value)
    {
        const QString& text = line.text;
        qsizetype pos = 0;
        if (text.startsWith(u'@')) {
            // "@" stands for the key's unnamed value, so value.name stays empty.
            pos = 1;
        } else {
            const std::optional<QString> name = quoted(text, 0, pos);
            if (!name)
                return msg::UnknownLine;
            value.name = *name;
        }
        if (pos >= text.size() || text[pos] != u'=')
            return msg::UnknownLine;
        const QStringView data = QStringView(text).sliced(pos + 1);

        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const std::optional<QString> string = quoted(data, 0, end);
            // Text after the closing quote makes the line unknown.
            if (!string || end != data.size())
                return msg::UnknownLine;
            value = RegistryValue::text(value.name, *string);
            return QString();
        }
        if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const std::optional<quint32> n = hexNumber(data.sliced(6), 8);
            if (!n)
                return msg::BadHex;
            // The 32 bits are kept and only read as signed: ffffffff becomes -1.
            value = RegistryValue::dword(value.name, qint32(*n));
            return QString();
        }
        if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
            return msg::UnknownLine;

        const qsizetype colon = data.indexOf(u':');
        if (colon < 0)
            return msg::UnknownLine;
        const QStringView kind = data.first(colon);
        if (kind.size() == 3) {
            value.type = RegBinary;
        } else if (kind.size() > 5 && kind[3] == u'(' && kind.endsWith(u')')) {
            // The 5 are "hex(" and ")": for "hex(2)" one character is left, the type number in
            // hex.
            const std::optional<quint32> type = hexNumber(kind.sliced(4, kind.size() - 5), 8);
            if (!type)
                return msg::BadHex;
            value.type = *type;
        } else {
            return msg::UnknownLine;
        }

        // A list ending in a backslash goes on, up to a line that starts something else.
        QString list = data.sliced(colon + 1).toString();
        bool broken = false;
        while (list.endsWith(u'\\')) {
            list.chop(1);
            const LineReader::Line* next = reader.peek();
            // The line is only peeked at here, so one that cannot continue the list stays in the
            // reader and is parsed for itself. A list cut short thus costs its own value and not
            // the next one.
            if (!next || !next->valid || next->text.isEmpty() || looksLikeEntry(next->text)) {
                broken = true;
                break;
            }
            list += reader.take().text;
        }
        const std::optional<QByteArray> bytes = hexList(list);
        if (broken || !bytes)
            return msg::BadHex;
        value.data = *bytes;
        return QString();
    }
};

} // namespace

RegistryValue RegistryValue::text(const QString& name, const QString& text, quint32 type)
{
    return {name, type, utf16Bytes(text)};
}

// Stores the number low byte first: 258, or 0x102, becomes 02 01 00 00.
RegistryValue RegistryValue::dword(const QString& name, qint32 number)
{
    const auto n = quint32(number);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(n >> (8 * i) & 0xff);
    return {name, RegDword, bytes};
}

std::optional<QString> RegistryValue::textData() const
{
    if (type != RegSz && type != RegExpandSz)
        return std::nullopt;
    QString text;
    text.reserve(data.size() / 2);
    // Reads whole units up to the first zero; without one the text runs to the end of the data,
    // and an odd last byte is left out.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = char16_t(quint8(data[i]) | quint8(data[i + 1]) << 8);
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

std::optional<qint32> RegistryValue::dwordData() const
{
    // A dword value of any other length counts as no number, and the writer then falls back to a
    // hex list.
    if (type != RegDword || data.size() != 4)
        return std::nullopt;
    quint32 n = 0;
    for (int i = 3; i >= 0; --i)
        n = n << 8 | quint8(data[i]);
    return qint32(n);
}

// Null when there is no such value. Do not keep the pointer across a setValue() that adds one, as
// the list may move.
const RegistryValue* RegistryKey::value(const QString& name) const
{
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_values[*it];
}

void RegistryKey::setValue(const RegistryValue& value)
{
    const QString folded = value.name.toCaseFolded();
    const auto it = m_index.constFind(folded);
    if (it == m_index.cend()) {
        m_index.insert(folded, m_values.size());
        m_values.append(value);
        return;
    }
    // A repeated name keeps its first place and spelling and takes the new type and data, so the
    // last of several lines in a file wins.
    RegistryValue& old = m_values[*it];
    old.type = value.type;
    old.data = value.data;
}

const RegistryKey* RegistryTree::findKey(const QString& path) const
{
    const auto it = m_index.constFind(path.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_keys[*it];
}

// Finds a key or adds it at the end, borrowing the spelling of parents that exist. With
// HKEY_CURRENT_USER\Software\Abc present, asking for hkey_current_user\software\New adds
// HKEY_CURRENT_USER\Software\New.
RegistryKey& RegistryTree::createKey(const QString& path)
{
    const QString folded = path.toCaseFolded();
    const auto it = m_index.constFind(folded);
    if (it != m_index.cend())
        return m_keys[*it];

    // The longest run of leading parts that an existing key names, in its spelling.
    const QStringList parts = path.split(u'\\');
    QString spelled = path;
    qsizetype best = 0;
    for (const RegistryKey& key : m_keys) {
        const QStringList keyParts = key.path().split(u'\\');
        qsizetype same = 0;
        while (same < parts.size() && same < keyParts.size()
               && parts[same].compare(keyParts[same], Qt::CaseInsensitive) == 0)
            ++same;
        // Strictly greater, so among equally long matches the earliest key gives the spelling.
        if (same > best) {
            best = same;
            spelled = (keyParts.mid(0, same) + parts.mid(same)).join(u'\\');
        }
    }
    // The spelling taken over differs only in case, so the folded form of the given path still
    // fits the key.
    m_index.insert(folded, m_keys.size());
    m_keys.emplace_back(spelled);
    return m_keys.back();
}

// Unlike createKey(), keeps the path just as given, so that a file's own spelling is not altered
// by reading it. A key that appears twice in a file is merged into its first place.
RegistryKey& RegistryTree::openOrAddKey(const QString& path)
{
    const QString folded = path.toCaseFolded();
    const auto it = m_index.constFind(folded);
    if (it != m_index.cend())
        return m_keys[*it];
    m_index.insert(folded, m_keys.size());
    m_keys.emplace_back(path);
    return m_keys.back();
}

// Order and letter case of the paths count here, although lookups ignore case.
bool RegistryTree::operator==(const RegistryTree& other) const
{
    if (m_keys.size() != other.m_keys.size())
        return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].path() != other.m_keys[i].path()
            || m_keys[i].values() != other.m_keys[i].values())
            return false;
    }
    return true;
}

ParsedRegistryFile parseRegistryFile(const QByteArray& bytes)
{
    Parser parser;
    if (bytes.size() > maxRegistryFileSize)
        parser.problem(0, msg::TooLarge);
    else
        parser.parse(bytes);
    return std::move(parser.result);
}

QByteArray writeRegistryFile(const RegistryTree& tree)
{
    QByteArray out = msg::RegistryHeader.toUtf8() + "\r\n\r\n";
    for (const RegistryKey& key : tree.keys()) {
        out += '[' + key.path().toUtf8() + "]\r\n";
        for (const RegistryValue& value : key.values()) {
            QByteArray line = value.name.isEmpty() ? QByteArray("@") : escaped(value.name);
            line += '=';
            if (writableAsQuotedText(value)) {
                out += line + escaped(*value.textData()) + "\r\n";
            } else if (const std::optional<qint32> n = value.dwordData()) {
                // Passing through quint32 avoids a minus sign: -1 is written as ffffffff, and 5 as
                // 00000005.
                out += line + "dword:" + QByteArray::number(quint32(*n), 16).rightJustified(8, '0')
                    + "\r\n";
            } else {
                line += value.type == RegBinary ? QByteArray("hex:")
                                                : "hex(" + QByteArray::number(value.type, 16) + "):";
                appendHexList(out, line, value.data);
            }
        }
        out += "\r\n";
    }
    return out;
}

} // namespace tovi
