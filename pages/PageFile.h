#pragma once

#include "common/OutputFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovi {

// How the pages of a run are put in place, and who hears of each.
struct PageWriting {
    // Make the page in memory and leave the file standing at its name untouched, its
    // times included, when it holds the same bytes.
    bool onlyWhenChanged = false;
    // Told of every page put in place (written) or left as it stood, with the content
    // hash of its bytes (see contentHash) and their size.
    std::function<void(const QString& path, const QByteArray& hash, qint64 size, bool written)> closed;
    // Told of a page about to be put in place, before it is: the content hash of its bytes
    // and the inode it will have. Only with closed.
    std::function<void(const QString& path, const QByteArray& hash, quint64 inode)> putting;
};

// A generated text file, every line ended by CR LF. It is written beside its target
// and put in place by close() (or by the next open()), replacing whatever stood there
// without writing through it; until then the old file stays. Create and write failures
// throw Error naming the file; a failed write drops the new version. Destruction puts
// in place what was written, so a run that fails keeps its unfinished index page;
// discard() instead leaves the old version.
class PageFile {
public:
    explicit PageFile(PageWriting writing = {});
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Puts a file still open here in place first.
    void open(const QString& path);
    bool isOpen() const { return !m_path.isEmpty(); }
    // The line must already be in its final form (pure ASCII for pages); written as UTF-8.
    void writeLine(const QString& line);
    // Bytes as they are, no line end added.
    void write(const QByteArray& bytes);
    void close();
    // Drops the file being written; never throws.
    void discard() noexcept;

private:
    void flush();

    PageWriting m_writing;
    QString m_path; // of the page being written; empty when none is
    std::unique_ptr<OutputFile> m_file; // made at open, or at close when the page differs
    QByteArray m_pending;
    std::optional<QCryptographicHash> m_hash; // of what was flushed, when someone is told
    qint64 m_size = 0;
};

// A text the program carries inside itself (a Qt resource), with CR LF after every line
// whatever a checkout did to its line ends. A missing one throws Error.
QByteArray templateText(const QString& resourcePath);

} // namespace tovi
