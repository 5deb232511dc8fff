// Counts a tree as the window's information panel does with albums on, to time it:
//   tovi-album-count SOURCE
#include "ui/GalleryInfo.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: tovi-album-count SOURCE\n";
        return 2;
    }
    const tovi::AlbumCount count = tovi::countAlbums(QString::fromLocal8Bit(argv[1]), true, QString());
    QTextStream(stdout) << count.photos << " photos in " << count.cells.size() << " albums\n";
    return 0;
}
