/*
 * Builds the workbook in a ".part" file and copies it over the target only after a successful
 * close. The constructor opens the library's workbook, the caller fills it, and finish closes it
 * and removes the part file; the destructor does the same with a failure if finish was not called.
 */
#include "XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace {

// QSaveFile replaces the target only on commit, so each early return leaves the old file as it
// was.
OpStatus placeWhole(const QString& part, const QString& path) {
    QFile from(part);
    QSaveFile to(path);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)) {
        return OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»").arg(path));
    }
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(1 << 20);
        // An empty chunk before the end means a read error; without this test the loop would not
        // end.
        if (chunk.isEmpty() || to.write(chunk) != chunk.size()) {
            return OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, to.errorString()));
        }
    }
    if (!to.commit()) {
        return OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, to.errorString()));
    }
    return {};
}

} // namespace

XlsxFile::XlsxFile(QString path) : m_path(std::move(path)), m_part(m_path + QStringLiteral(".part")) {
    lxw_workbook_options options{};
    // Keeps just the current row in memory, which obliges callers to write rows in ascending
    // order.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // The library's own temporary files go where the user may write (its default on Windows is the drive's root).
    m_tempFolder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = m_tempFolder.data();
    m_wb = workbook_new_opt(QFile::encodeName(m_part).constData(), &options);
}

XlsxFile::~XlsxFile() {
    if (m_wb) {
        finish(OpStatus::failure(QString()));
    }
}

OpStatus XlsxFile::finish(OpStatus status) {
    if (!m_wb) {
        return status.ok() ? OpStatus::failure(QStringLiteral("Не удалось создать файл «%1»").arg(m_path)) : status;
    }
    // Closed even after a failure, because this is also what frees the workbook. An earlier
    // failure keeps its own message.
    const lxw_error err = workbook_close(m_wb);
    m_wb = nullptr;
    if (status.ok() && err != LXW_NO_ERROR) {
        status = OpStatus::failure(
            QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_path, QString::fromUtf8(lxw_strerror(err))));
    }
    if (status.ok()) {
        status = placeWhole(m_part, m_path);
    }
    QFile::remove(m_part);
    return status;
}
