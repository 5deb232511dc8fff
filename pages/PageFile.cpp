/*
 * Writes one page at a time, in one of two ways set by onlyWhenChanged. Normally open() makes the
 * output file, write() gathers bytes that flush() passes on in blocks, and close() commits. With
 * onlyWhenChanged no output file exists until close(), which holds the whole page in memory and
 * compares it with the file standing there. A non-empty m_path is what marks a page as open.
 */
#include "pages/PageFile.h"

#include "common/Error.h"
#include "common/FileState.h"
#include "pages/PageTexts.h"

#include <QFile>

namespace tovi {

namespace {

constexpr qsizetype FlushAt = 64 * 1024;

} // namespace

PageFile::PageFile(PageWriting writing) : m_writing(std::move(writing))
{
}

PageFile::~PageFile()
{
    // A destructor must not throw, so a failure to put the last page in place ends in discard().
    try {
        close();
    } catch (const Error&) {
        discard();
    }
}

void PageFile::open(const QString& path)
{
    // Must come first: the size, hash and pending bytes still belong to the previous page until it
    // is closed.
    close();
    if (!m_writing.onlyWhenChanged)
        m_file = std::make_unique<OutputFile>(path);
    m_path = path;
    m_size = 0;
    if (m_writing.closed && !m_writing.onlyWhenChanged)
        m_hash.emplace(QCryptographicHash::Sha256);
}

void PageFile::writeLine(const QString& line)
{
    write(line.toUtf8() + "\r\n");
}

void PageFile::write(const QByteArray& bytes)
{
    m_pending += bytes;
    // A page compared with what stands is held whole until it is closed.
    if (m_file && m_pending.size() >= FlushAt)
        flush();
}

void PageFile::flush()
{
    try {
        m_file->write(m_pending);
        if (m_hash)
            m_hash->addData(m_pending);
        m_size += m_pending.size();
        m_pending.clear();
    } catch (const Error&) {
        discard();
        throw;
    }
}

void PageFile::close()
{
    if (m_path.isEmpty())
        return;
    const QString path = m_path;
    bool written = true;
    QByteArray hash;
    if (m_writing.onlyWhenChanged) {
        QByteArray bytes = std::move(m_pending);
        m_pending.clear();
        // Cleared before anything below can throw, so that a later close(), such as the
        // destructor's, does not try this page again.
        m_path.clear();
        written = !holdsExactly(path, bytes);
        m_size = bytes.size();
        if (m_writing.closed)
            hash = contentHash(bytes);
        if (written) {
            OutputFile file(path);
            file.write(bytes);
            if (m_writing.putting)
                m_writing.putting(path, hash, file.inode());
            file.commit();
        }
    } else {
        // Sends the last block, so the size and hash below cover the whole page; on failure it has
        // already discarded everything.
        flush();
        m_path.clear();
        std::unique_ptr<OutputFile> file = std::move(m_file);
        if (m_hash) {
            hash = m_hash->result().toHex();
            m_hash.reset();
        }
        if (m_writing.putting)
            m_writing.putting(path, hash, file->inode());
        file->commit();
    }
    if (m_writing.closed)
        m_writing.closed(path, hash, m_size, written);
}

QByteArray templateText(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QString::fromLatin1(MissingTemplateFormat).arg(resourcePath, file.errorString()));
    QByteArray text = file.readAll();
    // Reducing CR LF to LF first keeps the next step from turning an existing CR LF into CR CR LF.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

void PageFile::discard() noexcept
{
    m_file.reset();
    m_pending.clear();
    m_path.clear();
    m_hash.reset();
}

} // namespace tovi
