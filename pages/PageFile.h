#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tovi {

// A generated text file: created or truncated, every line ended by CR LF.
// Create, write and close failures throw Error naming the file; a failed write closes
// the file first. Closes itself on destruction, keeping what was written.
class PageFile {
public:
    PageFile() = default;
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Closes a file still open here first.
    void open(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    // The line must already be in its final form (pure ASCII for pages); written as UTF-8.
    void writeLine(const QString& line);
    // Bytes as they are, no line end added.
    void write(const QByteArray& bytes);
    void close();

private:
    [[noreturn]] void failWrite();

    QFile m_file;
};

} // namespace tovi
