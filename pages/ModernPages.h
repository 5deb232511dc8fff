#pragma once

#include <QString>

// The modern page style's own names and texts (the style itself is modernPageStyle()).
// Its pages hold the same texts, names and links as the classic pages and escape them
// the same way; what changes is the markup around them. One style sheet and one small
// script, written beside the pages, serve them all.
namespace tovi {

inline constexpr char ModernStyleSheetName[] = "tovi.css";
inline constexpr char ModernScriptName[] = "tovi.js";
// The photo viewer's script and style, as vendored.
inline constexpr char ViewerScriptName[] = "photoswipe.js";
inline constexpr char ViewerStyleSheetName[] = "photoswipe.css";

// A comment as an attribute's plain text: tags dropped, white space run together,
// character references kept, & < > " escaped elsewhere, non-ASCII as references.
QString attributeText(const QString& markup);

} // namespace tovi
