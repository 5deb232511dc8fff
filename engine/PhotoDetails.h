#pragma once

#include "imaging/PhotoMetadata.h"

#include <QString>
#include <optional>

namespace tovi {

// The line a visitor reads under a photo: when it was taken, the camera, the lens and the
// exposure, e.g. "14 June 2024 18:32 · X-T30 · XF 35mm F1.4 · 1/250 s · f/2.8 · ISO 400 ·
// 35 mm". What is unknown is left out; "" when nothing is known. Never where it was taken.
QString photoDetailsLine(const PhotoMetadata& metadata);

// A caption the photo carries (its title or description) as a comment: one line, its
// markup characters escaped, since the file's author is not the gallery's; none for a
// blank one.
std::optional<QString> captionComment(const QString& caption);

// An exposure time as photographers write it: "1/250 s", "0.3 s", "30 s"; "" when unknown.
QString exposureText(uint32_t numerator, uint32_t denominator);

} // namespace tovi
