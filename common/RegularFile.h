#pragma once

#include <QByteArray>
#include <QString>

// Reading a file that anyone may have put in the program's way. Only a regular file is opened: a FIFO would
// block the open or the read until someone writes to it, and a device such as /dev/zero reports a size of 0
// and never ends. What is read is capped by the bytes actually read, never by the size the file claims.
// Never used on the SQLite database or its -wal/-shm: closing our descriptor would drop SQLite's locks.
class RegularFile {
public:
    enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };

    struct Result {
        QByteArray bytes;
        Problem problem = Problem::None;
        QString error; // names the file and why it was refused; empty when it was read
        explicit operator bool() const { return problem == Problem::None; }
    };

    // The whole file, at most `maxBytes` of it; a longer file is refused, never cut.
    static Result read(const QString& path, qint64 maxBytes);
    // Only whether `path` is a regular file of at most `maxBytes` (any size when negative), for libraries that
    // open the file by its name themselves.
    static Result check(const QString& path, qint64 maxBytes = -1);
};
