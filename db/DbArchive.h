#pragma once

#include "common/CancelToken.h"
#include <QString>

#include <atomic>
#include <functional>

// A password-protected ZIP archive holding exactly one file: written DEFLATE level 5 with AES-256; read with
// AES or the traditional ZIP encryption (and without any). Errors are Russian texts for the user; the password
// never appears in them. Passwords reach the archive as UTF-8, as 7-Zip and bsdtar read them.
class DbArchive {
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Writes `zipPath` (replacing an archive of that name only once the new one is complete) with the one entry
    // `entryName` holding the file `sourcePath`.
    static QString write(const QString& zipPath, const QString& entryName, const QString& sourcePath,
                         const QString& password);

    // Extracts the archive's only entry into `targetPath` (a file of ours that is created or emptied). Refused: an
    // archive with any other content than one regular file named exactly `entryName`, a wrong password, a damaged
    // archive, a file larger than the space left beside `targetPath`.
    static QString extractOnly(const QString& zipPath, const QString& entryName, const QString& password,
                               const QString& targetPath, const Progress& progress = {},
                               const CancelToken& cancel = CancelToken());
};
