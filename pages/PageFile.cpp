#include "pages/PageFile.h"

#include "common/Error.h"
#include "pages/PageTexts.h"

#include <QFile>

namespace tovi {

namespace {

constexpr qsizetype FlushAt = 64 * 1024;

} // namespace

PageFile::~PageFile()
{
    try {
        close();
    } catch (const Error&) {
        discard();
    }
}

void PageFile::open(const QString& path)
{
    close();
    m_file = std::make_unique<OutputFile>(path);
}

void PageFile::writeLine(const QString& line)
{
    write(line.toUtf8() + "\r\n");
}

void PageFile::write(const QByteArray& bytes)
{
    m_pending += bytes;
    if (m_pending.size() >= FlushAt)
        flush();
}

void PageFile::flush()
{
    try {
        m_file->write(m_pending);
        m_pending.clear();
    } catch (const Error&) {
        discard();
        throw;
    }
}

void PageFile::close()
{
    if (!m_file)
        return;
    flush();
    std::unique_ptr<OutputFile> file = std::move(m_file);
    file->commit();
}

QByteArray templateText(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QString::fromLatin1(MissingTemplateFormat).arg(resourcePath, file.errorString()));
    QByteArray text = file.readAll();
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

void PageFile::discard() noexcept
{
    m_file.reset();
    m_pending.clear();
}

} // namespace tovi
