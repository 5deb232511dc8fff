#pragma once

#include <QIcon>

namespace tovi {

// The icon of the program's windows: the icon theme's icon named by the desktop id, as
// the menu entry shows it (the user's theme first, then hicolor, where the package puts
// it); the SVG built into the program when no theme has it, as when it runs from the
// build folder or no hicolor theme is installed.
QIcon programIcon();

} // namespace tovi
