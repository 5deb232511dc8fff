#include "pages/PageFile.h"

#include "common/Error.h"

namespace tovi {

PageFile::~PageFile()
{
    if (m_file.isOpen())
        m_file.close();
}

void PageFile::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw cannotCreateFile(path, m_file.errorString());
}

void PageFile::writeLine(const QString& line)
{
    write(line.toUtf8() + "\r\n");
}

void PageFile::write(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size())
        failWrite();
}

void PageFile::close()
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        failWrite();
}

void PageFile::failWrite()
{
    const QString reason = m_file.errorString();
    if (m_file.isOpen())
        m_file.close();
    m_file.unsetError();
    throw cannotWriteFile(m_file.fileName(), reason);
}

} // namespace tovi
