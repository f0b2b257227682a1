#pragma once

#include <QString>

// Where the program keeps its settings, database and archives when no --workdir is given.
namespace DataFolder {

// The shared data of an installed program (<prefix>/share/ravikpro beside <prefix>/bin, holding the report
// templates); empty when the program runs from its build folder.
QString installedShare(const QString& applicationDir);

// The user's data folder of the program: ~/.local/share/ravikpro (on Windows in the user's AppData).
QString userDataFolder();

// The working folder without --workdir: the user's data folder for an installed program (its own folder is not
// writable there, and the window and ravikpro-cli must find the same database), the current folder otherwise.
QString defaultWorkingFolder(const QString& applicationDir, const QString& currentFolder);

} // namespace DataFolder
