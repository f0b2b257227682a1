#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Database;
class DictionaryLists;
class JournalCascade;
class RegisterList;
class SalesRows;
class QTimer;

// The data form: opens the database at start-up (OpenDatabase) and owns, for the whole run, the small models the
// windows bind to — the registers with the active register, the journal cascade, the sales rows and the
// dictionary lists — and wires them so that everything follows the active register. Never shown; knows no widget.
class Form2 : public QObject {
    Q_OBJECT
public:
    explicit Form2(const QString& workingFolder, QObject* parent = nullptr);
    ~Form2() override;

    // The database; null when it could not be opened (the views then stay empty).
    Database* database() const { return m_db.get(); }
    bool isOpen() const { return m_open; }
    // Why the database did not open at start-up, for the log; empty when it did. The user is told
    // "Ошибка Базы данных (MS Access)".
    const QString& openError() const { return m_openError; }

    // Empties every view and closes the window thread's connections (the restore replaces the file after this;
    // the worker has closed its own). The database stays closed until the next start.
    void closeDatabase();

    RegisterList* registers() const { return m_registers; }
    JournalCascade* journal() const { return m_journal; }
    SalesRows* sales() const { return m_sales; }
    DictionaryLists* dictionary() const { return m_dictionary; }

    // Re-runs the journal and sales views, keeping the current Z report and document.
    void refreshJournal();
    // The journal grids only, at most a few times a second (after every document a journal read stores).
    void scheduleJournalRefresh();
    // Re-runs the journal and sales views and moves to the newest Z report (the end of a journal read).
    void showNewestZReport();

private:
    void OpenDatabase(const QString& workingFolder);

    std::unique_ptr<Database> m_db;
    bool m_open = false;
    QString m_openError;
    RegisterList* m_registers = nullptr;
    JournalCascade* m_journal = nullptr;
    SalesRows* m_sales = nullptr;
    DictionaryLists* m_dictionary = nullptr;
    QTimer* m_refreshTimer = nullptr;
};
