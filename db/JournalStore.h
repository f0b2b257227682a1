#pragma once

#include "DbResult.h"
#include "Records.h"

#include <QSqlQuery>
#include <QVector>

#include <memory>

class Database;

// The journal of the registers: Z reports (tb_z), documents (tb_ch) and their lines (tb_pr).
// Works on the calling thread's connection of `db`; the worker thread of a journal read gets its own.
class JournalStore {
public:
    explicit JournalStore(Database& db);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // Z reports
    // The highest stored Z-report number of a register; 0 when it has none.
    DbResult<qint64> lastZ(const QString& zn);
    // The date of the newest stored Z report; invalid when there is none.
    DbResult<QDateTime> newestZDate(const QString& zn);
    // A Z report whose (zn, z) is already stored is refused as a duplicate and nothing is written.
    DbStatus insertZReport(const ZReportRow& row);
    DbResult<QVector<ZReportRow>> zReports(const QString& zn);
    // The same rows as a live query, ascending by z (qry_z).
    DbResult<QSqlQuery> zReportsQuery(const QString& zn);

    // Documents
    // The highest stored document number of a register; 0 when it has none.
    DbResult<qint64> highestDiChek(const QString& zn);
    // The receipt row and all its lines in one transaction: an interruption leaves the whole document or nothing.
    // A document whose (zn, di_chek) is already stored is refused with duplicateMessage() and nothing is written.
    // The statements are prepared once per store and connection: keep one store for a whole download, and let
    // it go before the connection does.
    DbStatus insertDocument(const JournalDocument& document);
    static QString duplicateMessage(const QString& zn, qint64 diChek);
    // Documents of one Z report, ascending by di_chek (qry_ch).
    DbResult<QVector<ReceiptRow>> receipts(const QString& zn, qint64 z);
    // Every document of a register, ascending by di_chek.
    DbResult<QVector<ReceiptRow>> allReceipts(const QString& zn);
    DbResult<QSqlQuery> receiptsQuery(const QString& zn, qint64 z);
    // Lines of one document in the order they were read (qry_pr).
    DbResult<QVector<LineRow>> lines(const QString& zn, qint64 diChek);
    DbResult<QSqlQuery> linesQuery(const QString& zn, qint64 diChek);
    // A cancelled receipt keeps its lines with quantity 0 and sum 0.
    DbStatus zeroLines(const QString& zn, qint64 diChek);

    // Deletion, each in one transaction: a deletion the database refuses half-way leaves everything as it was.
    struct Deleted {
        qint64 zReports = 0;
        qint64 receipts = 0;
        qint64 lines = 0;
    };
    // One document and its lines of this register only.
    DbResult<Deleted> deleteReceipt(const QString& zn, qint64 diChek);
    // Every line, document and Z report of the register; its tb_zn row stays.
    DbResult<Deleted> deleteJournal(const QString& zn);

    static ZReportRow zReportFromRecord(const QSqlQuery& q);
    static ReceiptRow receiptFromRecord(const QSqlQuery& q);
    static LineRow lineFromRecord(const QSqlQuery& q);

private:
    struct DocumentStatements;
    DbResult<DocumentStatements*> documentStatements();

    Database& m_db;
    // Kept from one document to the next: a download stores thousands through one store.
    std::unique_ptr<DocumentStatements> m_statements;
};
