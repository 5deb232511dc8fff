#pragma once

#include <QFile>
#include <QString>

namespace tovi {

// A generated text file: created or truncated, every line ended by CR LF.
// Write and close failures throw Error naming the file. Closes itself on destruction,
// keeping what was written.
class PageFile {
public:
    PageFile() = default;
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    void open(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    // The line must already be in its final form (pure ASCII for pages).
    void writeLine(const QString& line);
    void close();

private:
    QFile m_file;
};

} // namespace tovi
