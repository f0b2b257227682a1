#pragma once

#include "articles/ArticleGrid.h"

#include "db/Records.h"
#include "db/SalesStore.h"
#include "link/LinkSettings.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class Database;
class Form1;
class QSqlQuery;
class QSqlQueryModel;
class QSqlTableModel;
class QTimer;
class RegisterModel;
class TableModel;
template <typename T> class DbResult;

// The data form: opens the database at start-up (OpenDatabase) and owns, for the whole run, the models of the
// standing queries and the active register. Never shown; the windows bind their grids to its models.
//
// Master-detail: the active register (current row of qry_zn) -> its Z reports (qry_z, ascending z) -> the
// receipts of the current Z report (qry_ch, ascending di_chek) -> the lines of the current receipt (qry_pr);
// and the active register -> its sales lines (qry_rep). Changing a master re-runs its details and moves each
// to its first row; a master without a current row leaves its details empty.
class Form2 : public QObject {
    Q_OBJECT
public:
    static const QString kDatabaseError; // "Ошибка Базы данных (MS Access)"

    explicit Form2(Form1* mainWindow, QObject* parent = nullptr);
    ~Form2() override;

    // The database; null when it could not be opened (the views then stay empty).
    Database* database() const { return m_db.get(); }
    bool isOpen() const { return m_open; }
    // Empties every view and closes the window thread's connections (the restore replaces the file after this;
    // the worker has closed its own). The database stays closed until the next start.
    void closeDatabase();
    // What kept the database from opening (for logs; the user sees kDatabaseError).

    // ---- Registers (qry_zn) and ActiveRegister ----
    RegisterModel* registerModel() const { return m_zn; }
    int activeRow() const { return m_activeRow; }
    // The active register as last made active; safe to call from any thread (the operation runner's worker).
    RegisterRow activeRegister() const;
    LinkSettings linkSettings() const;
    // Makes a row of qry_zn active; unsaved edits of the register being left are stored first.
    void setActiveRow(int row);
    // Makes the first register with this factory number active; false when there is none.
    bool selectRegister(const QString& zn);

    // Editing of the register table (navigator of the register tab).
    // The receipt header typed for the active register; stored on post or when another register becomes active.
    void setPendingInf(const QString& inf);
    bool hasPendingEdits() const;
    bool postRegisters();
    void cancelRegisters();
    // Appends an empty register row (stored on post) and makes it active; returns its row.
    int insertRegister();
    // Deletes the active register's row (the caller has asked the user).
    bool deleteActiveRegister();
    // Re-reads tb_zn (after the receipt header was read into it), keeping the active register.
    void refreshRegisters();

    // ---- Journal (qry_z, qry_ch, qry_pr) ----
    QSqlQueryModel* zReportModel() const { return m_z; }
    QSqlQueryModel* receiptModel() const { return m_ch; }
    QSqlQueryModel* lineModel() const { return m_pr; }
    int currentZRow() const { return m_zRow; }
    int currentReceiptRow() const { return m_chRow; }
    void setCurrentZRow(int row);
    void setCurrentReceiptRow(int row);
    std::optional<ZReportRow> currentZReport() const;
    std::optional<ReceiptRow> currentReceipt() const;
    // Re-runs the journal and sales queries, keeping the current Z report and receipt where they still exist.
    void refreshJournal();
    // The same, at most a few times a second: called after every document a journal read stores.
    void scheduleJournalRefresh();
    // Re-runs the journal and moves to the newest Z report (the end of a journal read).
    void showNewestZReport();

    // ---- Sales (qry_rep) ----
    QSqlQueryModel* salesModel() const { return m_rep; }
    // Replaces the filter of qry_rep and re-runs it; it keeps following the active register.
    void setSalesFilter(const SalesFilter& filter);
    const SalesFilter& salesFilter() const { return m_salesFilter; }

    // ---- Dictionary (qry_f, qry_type, qry_kf) ----
    // Editable, posted like the register table (submitAll); texts are cut to their width.
    TableModel* dictionaryModel() const { return m_f; }
    TableModel* typeModel() const { return m_type; }
    TableModel* kfModel() const { return m_kf; }
    // tb_kf codes as text in general number form (whole numbers without decimals), in qry_kf order.
    QStringList kfCodes() const;
    // tb_type abbreviations in qry_type order.
    QStringList typeNames() const;
    // tb_k rows in qry_f order (name_pr ascending).
    std::vector<ArticleGrid::DictionaryRow> abbreviationCodes() const; // kf empty when none
    // Refills the code lists from qry_kf as it stands (kfCodesChanged).
    void Refrehkf();

signals:
    // The active register changed or was re-read (also to the same register).
    void activeRegisterChanged(const QString& zn);
    void linkSettingsChanged(const LinkSettings& settings);
    // Unsaved edits in the register table appeared or went away.
    void registerEditingChanged(bool editing);
    // The user chose a register in the selector "номер активного РРО" (the journal tab resets
    // "С отчёта №" to "1" on this).
    void registerChosen();
    void zReportRowChanged(int row);
    void receiptRowChanged(int row);
    void salesReloaded();
    void kfCodesChanged(const QStringList& codes);

private:
    void OpenDatabase();
    void bindMainWindow();
    void applyActiveRow(int row);
    bool submitRegisters(bool reactivate);
    void updateSelector();
    void reloadZReports(std::optional<qint64> keepZ, std::optional<qint64> keepDiChek);
    void reloadReceipts(std::optional<qint64> keepDiChek);
    void reloadLines();
    void reloadSales();
    void setModelQuery(QSqlQueryModel* model, DbResult<QSqlQuery>&& query);
    void reportDatabaseError(const QString& detail);
    QString activeZn() const;

    Form1* m_main;
    std::unique_ptr<Database> m_db;
    bool m_open = false;

    RegisterModel* m_zn = nullptr;
    QSqlQueryModel* m_z = nullptr;
    QSqlQueryModel* m_ch = nullptr;
    QSqlQueryModel* m_pr = nullptr;
    QSqlQueryModel* m_rep = nullptr;
    TableModel* m_f = nullptr;
    TableModel* m_type = nullptr;
    TableModel* m_kf = nullptr;

    int m_activeRow = -1;
    int m_zRow = -1;
    int m_chRow = -1;
    bool m_infPending = false;
    QString m_pendingInf;
    bool m_busy = false;
    SalesFilter m_salesFilter;
    QTimer* m_refreshTimer = nullptr;

    mutable QMutex m_snapshotMutex;
    RegisterRow m_snapshot;
};
