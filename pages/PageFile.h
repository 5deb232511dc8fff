#pragma once

#include "common/OutputFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tovi {

// A generated text file, every line ended by CR LF. It is written beside its target
// and put in place by close() (or by the next open()), replacing whatever stood there
// without writing through it; until then the old file stays. Create and write failures
// throw Error naming the file; a failed write drops the new version. Destruction puts
// in place what was written, so a run that fails keeps its unfinished index page;
// discard() instead leaves the old version.
class PageFile {
public:
    PageFile() = default;
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Puts a file still open here in place first.
    void open(const QString& path);
    bool isOpen() const { return m_file != nullptr; }
    // The line must already be in its final form (pure ASCII for pages); written as UTF-8.
    void writeLine(const QString& line);
    // Bytes as they are, no line end added.
    void write(const QByteArray& bytes);
    void close();
    // Drops the file being written; never throws.
    void discard() noexcept;

private:
    void flush();

    std::unique_ptr<OutputFile> m_file;
    QByteArray m_pending;
};

// A text the program carries inside itself (a Qt resource), with CR LF after every line
// whatever a checkout did to its line ends. A missing one throws Error.
QByteArray templateText(const QString& resourcePath);

} // namespace tovi
