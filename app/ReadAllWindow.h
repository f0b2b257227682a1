#pragma once

#include "journal/ReadAllJournals.h"

#include <QDialog>

class Database;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QThread;
class DailyLog;

// "Обновить все": a list of every register of the table that fills while their journals are read, several at
// once, off the window thread (register, state, Z k of n, document k of n, result, time, and what needs
// attention). "Стоп" ends every read after the document in hand; closing the program ends them at once.
class ReadAllWindow : public QDialog {
    Q_OBJECT
public:
    enum Column {
        ColZn,
        ColState,
        ColZ,
        ColDocument,
        ColResult,
        ColTime,
        ColLastRead,
        ColNewestZ,
        ColAttention,
        ColumnCount,
    };

    ReadAllWindow(Database& db, QString logFolder, QWidget* parent = nullptr);
    ~ReadAllWindow() override;

    // Fills the list from the table of registers and starts the reads; false (and says why in the list's
    // caption) when they cannot start: a run still going, no register, the database failing.
    bool start(bool fast);
    bool isRunning() const { return m_thread != nullptr; }
    void stop();

    Database& database() const { return m_db; }
    QTableView* list() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* caption() const { return m_caption; }

signals:
    // A document or Z report of this register was stored (the grids follow the active register).
    void stored(const QString& zn);
    // Every read has ended.
    void finished(const QVector<ReadAllJournals::Report>& reports);

private:
    class Observer;
    void setCell(int row, Column column, const QString& text);
    void showStatus(int row);
    void onFinished(int row, const ReadAllJournals::Report& report);
    void onAllDone(const QVector<ReadAllJournals::Report>& reports);

    Database& m_db;
    QString m_logFolder;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QLabel* m_caption;
    QPushButton* m_stop;
    QThread* m_thread = nullptr;
    ReadAllJournals::Options m_options;
    QVector<ReadAllJournals::Target> m_targets;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<DailyLog> m_log;
};
