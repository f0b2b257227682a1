#pragma once

#include <QString>

// The working folder holds the settings file XM.lic, the archive folder Arch/ and the database folder bazes/.
// It is the current directory at start-up (or --workdir): once installed, the program's own folder is not writable.
class WorkingFolder {
public:
    // Makes the folder current and creates Arch/ and bazes/ in it.
    // Returns an error text for the user when the folder cannot be entered or written.
    static QString prepare(const QString& path);
};
