/*
 * Checks and reads files under a size limit, giving either the bytes or the reason for a refusal.
 * On Unix the path is judged by stat before it is opened, and the open descriptor is judged again
 * by fstat, because the path may name something else by then; the read loop then applies the limit
 * to the bytes that arrive. Elsewhere QFileInfo makes the first check and QFile reads one byte
 * past the limit to notice a longer file.
 */
#include "RegularFile.h"

#include "FileMessages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Leaves bytes empty, so a refusal never carries part of a file.
RegularFile::Result refused(RegularFile::Problem problem, QString error) {
    RegularFile::Result r;
    r.problem = problem;
    r.error = std::move(error);
    return r;
}

#ifdef Q_OS_UNIX

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return FileMessages::kindFolder();
    }
    if (S_ISFIFO(mode)) {
        return FileMessages::kindFifo();
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileMessages::kindDevice();
    }
    if (S_ISSOCK(mode)) {
        return FileMessages::kindSocket();
    }
    return FileMessages::kindOther();
}

// The type and size as the file system tells them (a symbolic link counts as what it points to).
RegularFile::Result judge(const QString& path, const struct stat& st, qint64 maxBytes) {
    if (!S_ISREG(st.st_mode)) {
        return refused(RegularFile::Problem::NotRegular, FileMessages::notRegular(path, kindOf(st.st_mode)));
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        return refused(RegularFile::Problem::TooLarge, FileMessages::tooLarge(path, maxBytes));
    }
    return {};
}

RegularFile::Result statPath(const QString& path, qint64 maxBytes) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Saved first, since building the message may call functions that change errno.
        const int code = errno;
        // ENOTDIR means that a part of the path used as a folder is not one, so the file cannot
        // exist and counts as missing.
        return code == ENOENT || code == ENOTDIR
                   ? refused(RegularFile::Problem::Missing, FileMessages::missing(path))
                   : refused(RegularFile::Problem::Unreadable, FileMessages::unreadable(path, systemError(code)));
    }
    return judge(path, st, maxBytes);
}

#endif

} // namespace

RegularFile::Result RegularFile::check(const QString& path, qint64 maxBytes) {
    if (path.isEmpty()) {
        return refused(Problem::Missing, FileMessages::missing(path));
    }
#ifdef Q_OS_UNIX
    return statPath(path, maxBytes);
#else
    const QFileInfo fi(path);
    if (!fi.exists()) {
        return refused(Problem::Missing, FileMessages::missing(path));
    }
    if (!fi.isFile()) {
        return refused(Problem::NotRegular, FileMessages::notRegular(path, fi.isDir() ? FileMessages::kindFolder()
                                                                                      : FileMessages::kindOther()));
    }
    if (maxBytes >= 0 && fi.size() > maxBytes) {
        return refused(Problem::TooLarge, FileMessages::tooLarge(path, maxBytes));
    }
    return {};
#endif
}

RegularFile::Result RegularFile::read(const QString& path, qint64 maxBytes) {
    Result checked = check(path, maxBytes);
    if (!checked) {
        return checked;
    }
#ifdef Q_OS_UNIX
    // Non-blocking: should the path have become a FIFO since the check, the open does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        return refused(code == ENOENT ? Problem::Missing : Problem::Unreadable,
                       code == ENOENT ? FileMessages::missing(path)
                                      : FileMessages::unreadable(path, systemError(code)));
    }
    struct stat st;
    Result r;
    if (::fstat(fd, &st) != 0) {
        r = refused(Problem::Unreadable, FileMessages::unreadable(path, systemError(errno)));
    } else {
        r = judge(path, st, maxBytes);
    }
    if (r) {
        // The - 1 keeps cap + 1 below from overflowing when there is no limit.
        const qint64 cap = maxBytes >= 0 ? maxBytes : std::numeric_limits<qint64>::max() - 1;
        // One byte past the cap tells a file that grew beyond it from one that fits exactly.
        r.bytes.resize(qsizetype(std::min<qint64>(st.st_size, cap) + 1));
        qint64 total = 0;
        for (;;) {
            // A full buffer means either too much data or a file longer than fstat said. With
            // maxBytes 100 and a size of 40 the buffer starts at 41; an unchanged file leaves one
            // byte free, and the next read returns 0. A grown file fills all 41, the buffer
            // becomes 101, and filling that proves the limit was passed.
            if (total == r.bytes.size()) {
                if (total > cap) {
                    break;
                }
                r.bytes.resize(qsizetype(std::min<qint64>(cap + 1, total + 64 * 1024)));
            }
            const ssize_t n = ::read(fd, r.bytes.data() + total, size_t(r.bytes.size() - total));
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                // Replaces the whole result, dropping the bytes read so far; r is then false, so
                // both branches after the loop are skipped and the descriptor is still closed.
                r = refused(Problem::Unreadable, FileMessages::unreadable(path, systemError(errno)));
                break;
            }
            if (n == 0) {
                break;
            }
            total += n;
        }
        if (r && total > cap) {
            r = refused(Problem::TooLarge, FileMessages::tooLarge(path, maxBytes));
        } else if (r) {
            // Cuts off the unused tail of the buffer, which is at least the one spare byte.
            r.bytes.truncate(qsizetype(total));
        }
    }
    ::close(fd);
    return r;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(Problem::Unreadable, FileMessages::unreadable(path, file.errorString()));
    }
    Result r;
    r.bytes = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return refused(Problem::Unreadable, FileMessages::unreadable(path, file.errorString()));
    }
    if (maxBytes >= 0 && r.bytes.size() > maxBytes) {
        return refused(Problem::TooLarge, FileMessages::tooLarge(path, maxBytes));
    }
    return r;
#endif
}
