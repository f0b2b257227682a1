#pragma once

#include <QString>

// The program's version: the main window's title and the update window's "Версия программы" show the same one,
// and the update check compares the published version with it.
inline QString programVersion() {
    return QStringLiteral("2.0");
}
