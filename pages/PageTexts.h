#pragma once

#include "common/Program.h" // HomepageAddress

#include <QString>

// The pages layer's fixed wording, spelled once.
namespace tovi {

// Style rules that index pages and image pages share, in the order both write them.
inline constexpr const char* BodyStyle =
    "\t\t\tbody,td,tr,div { font-family:arial,verdana,helvetica; font-size:10px }";
inline constexpr const char* LinkStyles[] = {
    "\t\t\ta { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:none}",
    "\t\t\ta:hover { font-family:arial,verdana,helvetica; font-size:12px ;color: #3333CC; text-decoration:underline overline}",
    "\t\t\ta.navigation { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:none}",
    "\t\t\ta.navigation:hover { font-family:arial,verdana,helvetica; font-size:9px; color: #3333CC; text-decoration:underline overline}",
    "\t\t\ta.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:none}",
};
inline constexpr const char* SelectedHoverStyle =
    "\t\t\ta.nav_selected:hover { font-family:arial,verdana,helvetica; font-size:12px;color: #3333CC; font-weight:bold; text-decoration:underline overline}";

// The server-side include that asks for the password, and the line that pulls it into a page.
inline const QString PasswordIncludeName = QStringLiteral("_include.asp");
inline const QString IncludeLine = QStringLiteral("<!--#include file=") + PasswordIncludeName + QStringLiteral("-->");
// Who made the pages, in their generator line.
inline const QString GeneratorName = QStringLiteral("Tovi - Vandrel");
// A page's title when the gallery has none.
inline const QString UntitledGallery = QStringLiteral("Tovi Gallery");
inline const QString MadeWithLine = QStringLiteral("This Gallery was created with Tovi");

inline constexpr char MissingTemplateFormat[] = "Cannot read the page template \"%1\". %2";

} // namespace tovi
