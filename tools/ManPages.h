#pragma once

#include <QByteArray>

namespace tovi {

// The manual pages, in roff. Their options come from the same tables as the programs'
// --help, so a new flag shows in both.
QByteArray cliManPage();    // tovi-cli.1
QByteArray windowManPage(); // tovi.1

} // namespace tovi
