/*
 * Appends timed lines to one file per day and deletes old files once, in the constructor. Each
 * write makes the folder if needed and opens the file anew, so the clock at that moment picks the
 * file.
 */
#include "DailyLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

DailyLog::DailyLog(QString folder, QDate today) : m_folder(std::move(folder)) {
    prune(today);
}

QString DailyLog::fileFor(const QDate& day) const {
    return QDir(m_folder).filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

void DailyLog::prune(const QDate& today) {
    // With 90 days kept, a log dated exactly 90 days before today stays and one of 91 days goes.
    const QDate oldest = today.addDays(-kDaysKept);
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        const QDate day = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
        // Files whose names don't start with a date are left alone.
        if (day.isValid() && day < oldest) {
            QFile::remove(dir.filePath(name));
        }
    }
}

bool DailyLog::write(const QString& line, QString* error) {
    // The clock is read under the lock, so threads append in the order of their times.
    QMutexLocker lock(&m_mutex);
    const QDateTime now = QDateTime::currentDateTime();
    if (!QDir().mkpath(m_folder)) {
        if (error) {
            *error = QStringLiteral("не удалось создать папку журналов %1").arg(m_folder);
        }
        return false;
    }
    QFile file(fileFor(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) {
            *error = QStringLiteral("не удалось записать журнал %1: %2").arg(file.fileName(), file.errorString());
        }
        return false;
    }
    file.write((now.toString(QStringLiteral("HH:mm:ss ")) + line + u'\n').toUtf8());
    return file.flush();
}
