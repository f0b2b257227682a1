/*
 * Reads the data of an archive's first entry through one libarchive handle. open() must succeed
 * before the first read(), because it creates the handle and stops at that entry's data.
 * libarchive failures in both pass through fail(), which turns them into the message error() hands
 * out.
 */
#include "LibarchiveEntry.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

LibarchiveEntry::LibarchiveEntry(const QString& zipPath, const QString& password)
    : m_path(zipPath), m_password(password.toUtf8()) {}

LibarchiveEntry::~LibarchiveEntry() {
    if (m_archive) {
        archive_read_free(m_archive);
    }
}

bool LibarchiveEntry::fail() {
    const char* text = m_archive ? archive_error_string(m_archive) : nullptr;
    const QString detail = text ? QString::fromUtf8(text) : QString();
    // A wrong password is told from damage only by this word in libarchive's own message text,
    // whatever its case.
    if (detail.contains(QLatin1String("passphrase"), Qt::CaseInsensitive)) {
        m_error = QStringLiteral("неверный пароль архива");
    } else if (detail.isEmpty()) {
        m_error = QStringLiteral("архив повреждён");
    } else {
        m_error = QStringLiteral("архив повреждён (%1)").arg(detail);
    }
    return false;
}

bool LibarchiveEntry::open() {
    m_archive = archive_read_new();
    if (!m_archive) {
        m_error = QStringLiteral("нет памяти для чтения архива");
        return false;
    }
    archive_entry* entry = nullptr;
    // The format and the password must be registered before the file is opened. The chain stops at
    // the first step that is not ARCHIVE_OK, so an archive without entries also fails.
    if (archive_read_support_format_zip(m_archive) != ARCHIVE_OK ||
        archive_read_add_passphrase(m_archive, m_password.constData()) != ARCHIVE_OK ||
        archive_read_open_filename(m_archive, QFile::encodeName(m_path).constData(), 1 << 16) != ARCHIVE_OK ||
        archive_read_next_header(m_archive, &entry) != ARCHIVE_OK) {
        return fail();
    }
    const char* name = archive_entry_pathname_utf8(entry);
    m_name = name ? QString::fromUtf8(name) : QString::fromLocal8Bit(archive_entry_pathname(entry));
    return true;
}

qint64 LibarchiveEntry::read(char* data, qint64 size) {
    const la_ssize_t n = archive_read_data(m_archive, data, size_t(size));
    if (n < 0) {
        // A warning included: a bad authentication code comes as one, at the end of the data.
        fail();
        return -1;
    }
    return qint64(n);
}
