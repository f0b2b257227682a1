#pragma once

#include <QDate>
#include <QMutex>
#include <QString>

// A log file per day in a folder (logs/ of the working folder): "YYYY-MM-DD.log", lines with the time in front,
// appended and flushed at once so that a killed run leaves every line written so far. Files older than the
// days kept are removed when a log is opened. Several threads may write; nothing secret goes in.
class DailyLog {
public:
    static constexpr int kDaysKept = 90;

    // `today` is for tests; the log follows the clock past midnight.
    explicit DailyLog(QString folder, QDate today = QDate::currentDate());

    // False (with the reason in `error`) when the folder cannot be made or the file cannot be written.
    bool write(const QString& line, QString* error = nullptr);
    QString folder() const { return m_folder; }
    QString fileFor(const QDate& day) const;

private:
    void prune(const QDate& today);

    QString m_folder;
    QMutex m_mutex;
};
