#include "engine/SourceImages.h"

#include "engine/Messages.h"
#include "engine/OutputNames.h"
#include "engine/Options.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace tovi {

namespace {

bool endsWithJpg(const char* name)
{
    const size_t length = std::strlen(name);
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'j'
        && (name[length - 2] | 0x20) == 'p' && (name[length - 1] | 0x20) == 'g';
}

} // namespace

QList<SourceImage> listSourceImages(const QString& dir)
{
    // Read as bytes: a name that does not decode would otherwise be dropped unseen.
    const QByteArray folder = QFile::encodeName(dir);
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(folder.constData()), ::closedir);
    QList<SourceImage> images;
    if (!stream)
        return images;
    while (const dirent* entry = ::readdir(stream.get())) {
        if (!endsWithJpg(entry->d_name))
            continue;
        // Files only, following links: a pipe or device named *.jpg must never be opened.
        struct stat status;
        const QByteArray path = folder + '/' + entry->d_name;
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const QByteArray raw(entry->d_name);
        SourceImage image;
        image.foundName = QFile::decodeName(raw);
        if (QFile::encodeName(image.foundName) != raw) {
            image.foundName = QString::fromLatin1(raw);
            image.textName = false;
        }
        image.listedName = image.foundName.toLower();
        images.append(image);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(images.begin(), images.end(), [&](const SourceImage& a, const SourceImage& b) {
        const int order = collator.compare(a.listedName, b.listedName);
        if (order != 0)
            return order < 0;
        return a.listedName != b.listedName ? a.listedName < b.listedName : a.foundName < b.foundName;
    });
    return images;
}

QString findSourceClash(const QList<SourceImage>& images, const GallerySettings& s)
{
    // Every file goes straight into the destination: a "/" would lead out of it.
    for (const Option& option : optionTable()) {
        if (!option.fileNamePart)
            continue;
        const QString part = std::get<QString>(option.field.get(s));
        if (part.contains(QLatin1Char('/')))
            return msg::NameLeavesDestination.arg(part);
    }
    for (const SourceImage& image : images) {
        if (!image.textName)
            return msg::NameNotText.arg(image.foundName);
    }
    QHash<QString, QString> written; // output file name -> what writes it
    const auto claim = [&](const QString& name, const QString& owner) {
        const auto found = written.constFind(name);
        if (found != written.constEnd())
            return msg::PhotoClash.arg(name, *found, owner);
        written.insert(name, owner);
        return QString();
    };
    for (const SourceImage& image : images) {
        const QString imageName = NormalizeFileName(image.listedName);
        const QString thumbName = thumbNameOf(imageName, s.ThumbPrefix, s.ThumbSuffix);
        QString clash;
        if (s.bImageHTML)
            clash = claim(imageName, msg::FullSizeOf.arg(image.foundName));
        // A thumbnail named as its own full-size image replaces it, as the settings ask.
        if (clash.isEmpty() && !(s.bImageHTML && thumbName == imageName))
            clash = claim(thumbName, msg::ThumbnailOf.arg(image.foundName));
        if (!clash.isEmpty())
            return clash;
    }
    return QString();
}

} // namespace tovi
