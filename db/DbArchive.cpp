/*
 * Packs one file into an encrypted ZIP and takes one expected file back out, returning an empty
 * string on success and a Russian error text otherwise. Writing has two stages: ParallelDeflate
 * leaves a compressed stream in a temporary file, then libzip pulls it through DeflatedSource
 * while zip_close() builds the archive. Extraction checks the archive, the entry's name and type
 * and the free space before it touches the target, then copies in chunks from libzip or, for AES
 * entries with a zero CRC, from LibarchiveEntry.
 */
#include "DbArchive.h"

#include "LibarchiveEntry.h"
#include "ParallelDeflate.h"

#include "common/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <memory>

namespace {

constexpr int kDeflateLevel = 5;
// The copy buffer of extractOnly(), 1 MiB; it also sets how often cancellation is checked and
// progress reported.
constexpr qint64 kChunk = 1 << 20;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Counts in units of 1,048,576 bytes: 1572864 gives "1.5".
QString megabytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1);
}

// libzip's error as the user's text; the system errors that people meet get Russian words.
QString describe(const zip_error_t* error) {
    // A system error without words of its own here falls through to the second switch. ZIP_ER_OPEN
    // with ENOENT, as DeflatedSource sets it, ends as the text for ZIP_ER_OPEN.
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        switch (zip_error_code_system(error)) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("на диске нет места");
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral("нет доступа на запись");
        default:
            break;
        }
    }
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOENT:
        return QStringLiteral("файл не найден");
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не является архивом ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("архив повреждён");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("неверный пароль архива");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("архив зашифрован неизвестным способом");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("архив сжат неизвестным методом");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("многотомные архивы не поддерживаются");
    case ZIP_ER_EXISTS:
        return QStringLiteral("файл уже существует");
    case ZIP_ER_OPNOTSUPP:
        return QStringLiteral("операция не поддерживается");
    case ZIP_ER_OPEN:
        return QStringLiteral("архив не открывается");
    case ZIP_ER_READ:
        return QStringLiteral("архив не читается");
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
        return QStringLiteral("архив не записан");
    case ZIP_ER_SEEK:
        return QStringLiteral("ошибка позиционирования в архиве");
    case ZIP_ER_MEMORY:
        return QStringLiteral("не хватает памяти");
    case ZIP_ER_RDONLY:
        return QStringLiteral("архив только для чтения");
    case ZIP_ER_INVAL:
        return QStringLiteral("неверный аргумент");
    default:
        // libzip's own words are English: the user gets the code, the log the rest.
        return QStringLiteral("ошибка архива, код %1").arg(zip_error_code_zip(error));
    }
}

// A file error in the user's words (Qt's own texts are English).
QString fileErrorText(const QFile& file) {
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи");
    case QFileDevice::ResourceError:
        return QStringLiteral("не хватает места или ресурсов системы");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не открывается");
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет доступа");
    case QFileDevice::AbortError:
        return QStringLiteral("прервано");
    default:
        return QStringLiteral("ошибка файла (%1)").arg(file.errorString());
    }
}

// For when zip_open() fails and there is no archive to ask. zip_error_init_with_code() takes the
// system half of the error from errno, so call this right after the failure, before anything can
// change errno.
QString describeCode(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = describe(&e);
    zip_error_fini(&e);
    return text;
}

// A write error of ours: a full disk in words, anything else as the system says it.
QString fileError(const QString& path, const QString& detail) {
    // The folder is asked, not the file, which may not exist. A full disk is inferred from less
    // than 1 MiB free: with 500 KB left `detail` is replaced, with 2 MB left it is kept.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < (1 << 20) ? QStringLiteral("на диске нет места") : detail;
}
QString fileError(const QString& path, const QFile& file) {
    return fileError(path, fileErrorText(file));
}

// The entry's data, already DEFLATE-compressed: libzip copies it as it is (and encrypts it).
class DeflatedSource {
public:
    // Nothing is opened yet; the file is opened at ZIP_SOURCE_OPEN. `stream` must already hold the
    // final sizes and CRC, because they are copied here and reported to libzip as they are.
    DeflatedSource(const QString& path, const ParallelDeflate::Result& stream) : m_file(path), m_stream(stream) {
        zip_error_init(&m_error);
    }
    ~DeflatedSource() { zip_error_fini(&m_error); }

    // libzip takes a plain function pointer, so `self` carries the object that write() registered
    // with zip_source_function().
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<DeflatedSource*>(self)->handle(data, length, command);
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            if (!m_file.open(QIODevice::ReadOnly)) {
                zip_error_set(&m_error, ZIP_ER_OPEN, ENOENT);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = m_file.read(static_cast<char*>(data), static_cast<qint64>(length));
            if (n < 0) {
                zip_error_set(&m_error, ZIP_ER_READ, EIO);
                return -1;
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            m_file.close();
            return 0;
        // These values stand in for what libzip would otherwise compute. Since comp_method equals
        // the method set on the entry, the bytes are not compressed again, and the size and CRC of
        // the uncompressed data must come from here. ZIP_EM_NONE says the stream is still plain,
        // so libzip adds the encryption itself.
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid =
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = static_cast<zip_uint64_t>(m_stream.size);
            st->comp_size = static_cast<zip_uint64_t>(m_stream.compressedSize);
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = m_stream.crc;
            st->encryption_method = ZIP_EM_NONE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        // Seeking is not offered, so libzip reads the stream from start to end.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    QFile m_file;
    ParallelDeflate::Result m_stream;
    zip_error_t m_error;
};

// zip_discard() closes without saving changes, so each early return from write() leaves no new
// archive behind. In extractOnly() it simply closes the archive.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

QString DbArchive::write(const QString& zipPath, const QString& entryName, const QString& sourcePath,
                         const QString& password) {
    // The entry's DEFLATE stream is made first, on every processor; libzip then only encrypts and stores it.
    QTemporaryFile deflated(zipPath + QStringLiteral(".deflate-XXXXXX"));
    // Opening creates the file and fixes its unique name; it is closed again because
    // ParallelDeflate and DeflatedSource use it by name. The object must live until zip_close()
    // has read the data, since its destructor deletes the file.
    if (!deflated.open()) {
        return QStringLiteral("архив %1 не создан: %2").arg(native(zipPath), fileError(zipPath, deflated));
    }
    deflated.close();
    const ParallelDeflate::Result stream = ParallelDeflate::compress(sourcePath, deflated.fileName(), kDeflateLevel);
    if (!stream.error.isEmpty()) {
        return QStringLiteral("архив %1 не записан: %2").arg(native(zipPath), fileError(zipPath, stream.error));
    }

    // ZIP_TRUNCATE ignores the contents of an archive already at this path, but the old file stays
    // on disk until zip_close() succeeds.
    int code = 0;
    // libzip writes a temporary file beside the archive and renames it when complete.
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(native(zipPath).toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        return QStringLiteral("архив %1 не создан: %2").arg(native(zipPath), describeCode(code));
    }
    auto failed = [&](const zip_error_t* error) {
        return QStringLiteral("архив %1 не записан: %2").arg(native(zipPath), describe(error));
    };
    DeflatedSource data(deflated.fileName(), stream);
    zip_source_t* source = zip_source_function(zip.get(), &DeflatedSource::callback, &data);
    if (!source) {
        return failed(zip_get_error(zip.get()));
    }
    const zip_int64_t index = zip_file_add(zip.get(), entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // A successful zip_file_add() gives the source to the archive. After a failure it still
    // belongs to us and must be freed here.
    if (index < 0) {
        zip_source_free(source);
        return failed(zip_get_error(zip.get()));
    }
    if (zip_set_file_compression(zip.get(), index, ZIP_CM_DEFLATE, kDeflateLevel) < 0 ||
        zip_file_set_encryption(zip.get(), index, ZIP_EM_AES_256, password.toUtf8().constData()) < 0) {
        return failed(zip_get_error(zip.get()));
    }
    // The entry's data is read, encrypted and written during this call, so a full disk shows up
    // here rather than above. A failed zip_close() leaves the handle valid, which is why its error
    // can still be read.
    if (zip_close(zip.get()) < 0) {
        return failed(zip_get_error(zip.get())); // the deleter discards the half-written temporary file
    }
    // zip_close() has already freed the handle; letting the deleter run on it would free it twice.
    zip.release();
    return {};
}

QString DbArchive::extractOnly(const QString& zipPath, const QString& entryName, const QString& password,
                               const QString& targetPath, const Progress& progress, const CancelToken& cancel) {
    // A FIFO or a device under an archive's name would block or never end inside the library.
    if (const RegularFile::Result file = RegularFile::check(zipPath); !file) {
        return file.problem == RegularFile::Problem::Missing ? QStringLiteral("файл не найден") : file.error;
    }
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other on opening, so
    // inconsistent ones are refused before any data is read.
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(native(zipPath).toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) {
        return describeCode(code);
    }
    // Folder entries count too: an archive with a folder entry and the file has 2 and is refused.
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count != 1) {
        return QStringLiteral("файлов в архиве: %1, а должен быть один файл %2").arg(count).arg(entryName);
    }
    // Only the one expected name is taken; the file is written under our own name, never the archive's.
    const char* rawName = zip_get_name(zip.get(), 0, ZIP_FL_ENC_GUESS);
    // The comparison is exact, including case and any folder prefix. A missing name becomes an
    // empty string and fails it.
    const QString name = rawName ? QString::fromUtf8(rawName) : QString();
    if (name != entryName) {
        return QStringLiteral("в архиве файл \"%1\" вместо %2").arg(name, entryName);
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip.get(), 0, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // Unix tools keep the file mode in the upper 16 bits. 0x81A40000 gives 0100644, whose type
        // 0100000 is a regular file; a symbolic link, 0120777, gives 0120000 and is refused. Type
        // 0 means that none was recorded and is let through.
        const zip_uint32_t type = (attributes >> 16) & 0170000;
        if (type != 0 && type != 0100000) {
            return QStringLiteral("%1 в архиве не файл, а ссылка или папка").arg(entryName);
        }
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), 0, 0, &st) < 0) {
        return describe(zip_get_error(zip.get()));
    }
    // -1 means the archive does not tell the size: the checks against `total` below are then
    // skipped, and `progress` receives the -1.
    const qint64 total = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : -1;
    const QStorageInfo storage(QFileInfo(targetPath).absolutePath());
    if (total >= 0 && storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total) {
        return QStringLiteral("недостаточно места на диске: нужно %1 МБ, свободно %2 МБ")
            .arg(megabytes(total), megabytes(storage.bytesAvailable()));
    }
    const bool traditional = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_TRAD_PKWARE;
    const bool aes = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                     (st.encryption_method == ZIP_EM_AES_128 || st.encryption_method == ZIP_EM_AES_192 ||
                      st.encryption_method == ZIP_EM_AES_256);
    // 7-Zip stores no CRC with AES (its HMAC vouches for the data); libzip would check the 0 and fail.
    const bool withoutCrc = aes && (st.valid & ZIP_STAT_CRC) && st.crc == 0 && total != 0;

    // Declared after `zip`, so that the entry is closed before its archive.
    std::unique_ptr<zip_file_t, EntryCloser> entry;
    std::unique_ptr<LibarchiveEntry> fallback;
    if (withoutCrc) {
        fallback = std::make_unique<LibarchiveEntry>(zipPath, password);
        if (!fallback->open()) {
            return fallback->error();
        }
        // LibarchiveEntry opens the archive anew by its path, so the name is checked again on what
        // it found.
        if (fallback->name() != entryName) {
            return QStringLiteral("в архиве файл \"%1\" вместо %2").arg(fallback->name(), entryName);
        }
    } else {
        entry.reset(zip_fopen_index_encrypted(zip.get(), 0, 0, password.toUtf8().constData()));
        if (!entry) {
            return describe(zip_get_error(zip.get()));
        }
    }
    QFile out(targetPath);
    // Opened after the checks above, so a refusal there leaves an existing target untouched. From
    // here on a failure can leave a partial file: the target counts as complete only when the
    // result is empty. Unbuffered, so that a full disk is noticed at the write that hits it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return QStringLiteral("файл %1 не создан: %2").arg(native(targetPath), fileErrorText(out));
    }
    // The next piece of the entry's data: its size, 0 at the end, -1 with the reason in `failure`.
    QString failure;
    auto readChunk = [&](char* data, qint64 size) -> qint64 {
        if (fallback) {
            const qint64 n = fallback->read(data, size);
            if (n < 0) {
                failure = fallback->error();
            }
            return n;
        }
        const zip_int64_t n = zip_fread(entry.get(), data, static_cast<zip_uint64_t>(size));
        if (n < 0) {
            const zip_error_t* e = zip_file_get_error(entry.get());
            const int zipCode = zip_error_code_zip(e);
            // The traditional encryption checks one byte of the password only: a wrong one shows up as bad data.
            failure =
                traditional && (zipCode == ZIP_ER_CRC || zipCode == ZIP_ER_ZLIB || zipCode == ZIP_ER_COMPRESSED_DATA)
                    ? QStringLiteral("архив повреждён или пароль неверен")
                    : describe(e);
            return -1;
        }
        return qint64(n);
    };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (cancel.isCancelled()) {
            return QStringLiteral("прервано");
        }
        const qint64 n = readChunk(buffer.data(), buffer.size());
        if (n < 0) {
            return failure;
        }
        // The loop runs to the read that returns 0 instead of stopping at `total`, because libzip
        // compares the CRC when it reaches the end of the data.
        if (n == 0) {
            break;
        }
        done += n;
        // Tested before the write, so no more than the declared size reaches the disk. With a
        // total of 1500000, full chunks give 1048576 and then 451424; one more byte means damage.
        if (total >= 0 && done > total) {
            return QStringLiteral("архив повреждён");
        }
        if (out.write(buffer.constData(), n) != n) {
            return fileError(targetPath,
                             QStringLiteral("файл %1 не записан: %2").arg(native(targetPath), fileErrorText(out)));
        }
        if (progress) {
            progress(done, total);
        }
    }
    // The data ended before the declared size.
    if (total >= 0 && done != total) {
        return QStringLiteral("архив повреждён");
    }
    out.close();
    // Closing can fail too, so the error is read after close() and before success is reported.
    if (out.error() != QFileDevice::NoError) {
        return QStringLiteral("файл %1 не записан: %2").arg(native(targetPath), fileErrorText(out));
    }
    return {};
}
