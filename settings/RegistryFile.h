#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tovi {

// The value kinds of a registry, by their type numbers.
enum RegistryType : quint32 {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
};

// One named value. Data is held as the registry holds it: texts as UTF-16LE with a
// closing NUL, a DWORD as 4 little-endian bytes, every other kind as its raw bytes,
// so a value the program does not know is written back exactly as it was read.
struct RegistryValue {
    QString name; // "" is the key's default value, written as @
    quint32 type = RegNone;
    QByteArray data;

    static RegistryValue text(const QString& name, const QString& text, quint32 type = RegSz);
    static RegistryValue dword(const QString& name, qint32 number);

    // A text kind's text up to the first NUL, not expanded; nullopt for other kinds.
    std::optional<QString> textData() const;
    // A DWORD of 4 bytes; nullopt for other kinds and sizes.
    std::optional<qint32> dwordData() const;

    bool operator==(const RegistryValue&) const = default;
};

// One key: its full path as spelled where it was first named
// ("HKEY_CURRENT_USER\Software\Norvane\Tovi") and its values in file order.
class RegistryKey {
public:
    explicit RegistryKey(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    const QList<RegistryValue>& values() const { return m_values; }

    // Names are found without regard to case.
    const RegistryValue* value(const QString& name) const;
    // Replaces the value of that name (it keeps its spelling and place, and takes the
    // new kind and data) or appends a new one.
    void setValue(const RegistryValue& value);

private:
    QString m_path;
    QList<RegistryValue> m_values;
    QHash<QString, qsizetype> m_index; // case-folded name -> place in m_values
};

// The keys of one file, flat and in file order; a key path names its parents, so no
// key holds another and nothing walks a tree recursively. Paths are compared without
// regard to case.
class RegistryTree {
public:
    // The key of that path, or nullptr. The pointer lasts until the next createKey.
    const RegistryKey* findKey(const QString& path) const;
    // Opens the key of that path, creating it when missing. A new key spells the part
    // of its path that existing keys already name as they name it, the rest as given.
    RegistryKey& createKey(const QString& path);
    // Opens the key of that path, adding it spelled exactly as given when missing; in
    // time independent of the number of keys, as a file's keys are read.
    RegistryKey& openOrAddKey(const QString& path);

    const std::vector<RegistryKey>& keys() const { return m_keys; }
    bool operator==(const RegistryTree& other) const;

private:
    std::vector<RegistryKey> m_keys;
    QHash<QString, size_t> m_index; // case-folded path -> place in m_keys
};

struct RegistryProblem {
    int line = 0; // 1-based; 0 for the file as a whole
    QString what;

    bool operator==(const RegistryProblem&) const = default;
};

struct ParsedRegistryFile {
    RegistryTree tree;
    // The first maxListedProblems problems, in line order; problemCount counts them all.
    QList<RegistryProblem> problems;
    int problemCount = 0;
    // The first line is the export format's header: a settings file, damaged or not.
    bool headerRead = false;

    bool damaged() const { return problemCount > 0; }
};

inline constexpr qint64 maxRegistryFileSize = 1024 * 1024;
inline constexpr int maxListedProblems = 50;

// Reads the registry editor's export format: "Windows Registry Editor Version 5.00",
// then [HKEY_CURRENT_USER\...] key lines each followed by its values. The bytes may
// be UTF-8, with or without a byte order mark, or UTF-16LE with its mark. A line that
// cannot be read is skipped, listed with its number, and the rest is read. Input above
// maxRegistryFileSize is not read at all and is one problem. Pure, without recursion;
// memory stays proportional to the input, which is bounded.
ParsedRegistryFile parseRegistryFile(const QByteArray& bytes);

// The export format in UTF-8 without a byte order mark, lines ended by CR LF, one value
// per line except long hex lists, which continue on lines ending in a backslash. A text
// that would not stay on one line (a control character, a NUL inside, odd data) is
// written as hex(1) or hex(2) with its bytes.
QByteArray writeRegistryFile(const RegistryTree& tree);

} // namespace tovi
