#pragma once

#include <QByteArray>
#include <QString>

struct archive;

// The data of the first entry of a ZIP archive read through libarchive. Used for the WinZip AES entries that
// 7-Zip writes (AE-2: no CRC stored, the HMAC vouches for the data): libzip 1.7 checks the CRC of 0 all the same
// and calls the archive damaged. libarchive checks the HMAC and skips the CRC, as the format wants.
class LibarchiveEntry {
public:
    LibarchiveEntry(const QString& zipPath, const QString& password);
    ~LibarchiveEntry();
    LibarchiveEntry(const LibarchiveEntry&) = delete;
    LibarchiveEntry& operator=(const LibarchiveEntry&) = delete;

    // Opens the archive and its first entry; false with error() when it cannot.
    bool open();
    // The entry's name as the archive stores it.
    QString name() const { return m_name; }
    // Up to `size` bytes of the entry's data: the count, 0 at its end, -1 with error() on failure (a wrong
    // password, data that fails its authentication code).
    qint64 read(char* data, qint64 size);
    const QString& error() const { return m_error; }

private:
    bool fail();

    QString m_path;
    QByteArray m_password;
    archive* m_archive = nullptr;
    QString m_name;
    QString m_error;
};
