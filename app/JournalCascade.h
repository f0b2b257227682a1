#pragma once

#include "db/Records.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;
class QSqlQuery;
class QSqlQueryModel;
template <typename T> class DbResult;

// The journal's master-detail chain of the active register: its Z reports (qry_z, ascending z) -> the documents
// of the current Z report (qry_ch, ascending di_chek) -> the lines of the current document (qry_pr). Changing a
// master re-runs its details and moves each to its first row (a new register to its newest Z report); a master without
// a current row leaves its details empty. Knows no widget: the journal tab's grids bind to the models and the row
// signals.
class JournalCascade : public QObject {
    Q_OBJECT
public:
    explicit JournalCascade(QObject* parent = nullptr);
    ~JournalCascade() override;

    // The database to read (null: every view stays empty).
    void setDatabase(Database* db) { m_db = db; }
    Database* database() const { return m_db; }
    // The active register; re-runs the chain from its newest Z report.
    void setRegister(const QString& zn);
    const QString& registerZn() const { return m_zn; }

    QSqlQueryModel* zReportModel() const { return m_z; }
    QSqlQueryModel* receiptModel() const { return m_ch; }
    QSqlQueryModel* lineModel() const { return m_pr; }
    int currentZRow() const { return m_zRow; }
    int currentReceiptRow() const { return m_chRow; }
    void setCurrentZRow(int row);
    void setCurrentReceiptRow(int row);
    std::optional<ZReportRow> currentZReport() const;
    std::optional<ReceiptRow> currentReceipt() const;

    // Re-runs the chain, keeping the current Z report and document where they still exist.
    void refresh();
    // Re-runs the chain and moves to the newest Z report (the end of a journal read).
    void showNewestZReport();

signals:
    void zReportRowChanged(int row);
    void receiptRowChanged(int row);
    // A query failed; the text is for the log (the grid stays empty).
    void failed(const QString& message);

private:
    void reloadZReports(std::optional<qint64> keepZ, std::optional<qint64> keepDiChek, bool newest = false);
    void reloadReceipts(std::optional<qint64> keepDiChek);
    void reloadLines();
    void setModelQuery(QSqlQueryModel* model, DbResult<QSqlQuery>&& query);

    Database* m_db = nullptr;
    QString m_zn;
    QSqlQueryModel* m_z = nullptr;
    QSqlQueryModel* m_ch = nullptr;
    QSqlQueryModel* m_pr = nullptr;
    int m_zRow = -1;
    int m_chRow = -1;
};
