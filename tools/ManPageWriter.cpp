// tovi-manpages DIR: writes the manual pages tovi-cli.1 and tovi.1 into DIR.

#include "tools/ManPages.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

namespace {

bool write(const QString& path, const QByteArray& text)
{
    // QSaveFile writes to a temporary file and renames it over path in commit(), so a failed or
    // short write leaves an earlier page as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    std::fprintf(stderr, "tovi-manpages: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: tovi-manpages DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // "." stands for dir itself: missing parents are made too, and a folder that already exists
    // counts as success.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tovi-manpages: cannot make %s\n", argv[1]);
        return 1;
    }
    // When the first page fails, the second is not tried.
    const bool written = write(dir.filePath(QStringLiteral("tovi-cli.1")), tovi::cliManPage())
        && write(dir.filePath(QStringLiteral("tovi.1")), tovi::windowManPage());
    return written ? 0 : 1;
}
