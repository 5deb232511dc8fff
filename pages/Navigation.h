#pragma once

#include <QString>

namespace tovi {

// The navigation cell text of index page pageNo of pageCount: "&nbsp;" for one
// page, else Previous | 1 | 2 ... | Next links ending in "</td>".
QString pageNavigation(int pageCount, int pageNo, const QString& firstPageName);

} // namespace tovi
