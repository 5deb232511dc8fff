#pragma once

#include <QSize>
#include <QString>

namespace tovi {

// The output name of a (lower-cased) source name: blanks become "_", å "aa", ä "a", ö "o".
// Upper-case Å, Ä, Ö are left alone; the run lower-cases names first.
QString normalizedFileName(const QString& name);

// prefix + imageName without its extension + suffix + the extension.
QString thumbNameOf(const QString& imageName, const QString& prefix, const QString& suffix);

// The box fitted to the source's aspect ratio: the shorter side of the box is kept
// (either for a square box, by orientation), so the other may come out larger than
// the box. Halves round to even; a side below 1 is taken as 1.
QSize fitToBox(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight);

} // namespace tovi
