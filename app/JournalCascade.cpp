#include "JournalCascade.h"

#include "db/Database.h"
#include "db/JournalStore.h"

#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

void fetchAll(QSqlQueryModel* model) {
    // Every row is fetched at once so that no statement stays open on the window's connection: an open
    // statement would keep an old snapshot and hide what the worker thread stores meanwhile.
    while (model->canFetchMore()) {
        model->fetchMore();
    }
}

// The row whose `field` holds `keep`; else the first (or the last) row; -1 when there is none.
int rowToShow(const QSqlQueryModel* model, const char* field, std::optional<qint64> keep, bool lastOtherwise = false) {
    for (int r = 0; keep && r < model->rowCount(); ++r) {
        if (model->record(r).value(QLatin1String(field)).toLongLong() == *keep) {
            return r;
        }
    }
    if (model->rowCount() == 0) {
        return -1;
    }
    return lastOtherwise ? model->rowCount() - 1 : 0;
}

} // namespace

JournalCascade::JournalCascade(QObject* parent) : QObject(parent) {
    m_z = new QSqlQueryModel(this);
    m_ch = new QSqlQueryModel(this);
    m_pr = new QSqlQueryModel(this);
}

JournalCascade::~JournalCascade() {
    // The models hold statements of the connection; they go before the database does.
    delete m_z;
    delete m_ch;
    delete m_pr;
}

void JournalCascade::setRegister(const QString& zn) {
    m_zn = zn;
    // The owner looks for the last days first: the register's newest Z report is the one shown.
    reloadZReports(std::nullopt, std::nullopt, true);
}

void JournalCascade::setModelQuery(QSqlQueryModel* model, DbResult<QSqlQuery>&& query) {
    if (!query) {
        emit failed(query.error());
        model->clear();
        return;
    }
    model->setQuery(std::move(query).value());
    fetchAll(model);
    // Rows that end at a damaged page are not the whole report: what was read stays, and the user is told.
    const QSqlError error = model->query().lastError();
    if (error.isValid()) {
        emit failed(error.text());
    }
}

void JournalCascade::reloadZReports(std::optional<qint64> keepZ, std::optional<qint64> keepDiChek, bool newest) {
    if (!m_db) {
        return;
    }
    // No active register: the query runs with an empty register and yields no rows, but keeps its columns.
    setModelQuery(m_z, JournalStore(*m_db).zReportsQuery(m_zn));
    m_zRow = rowToShow(m_z, "z", keepZ, newest);
    reloadReceipts(keepDiChek);
    emit zReportRowChanged(m_zRow);
}

void JournalCascade::reloadReceipts(std::optional<qint64> keepDiChek) {
    if (!m_db) {
        return;
    }
    const std::optional<ZReportRow> z = currentZReport();
    setModelQuery(m_ch, JournalStore(*m_db).receiptsQuery(z ? z->zn : QString(), z ? z->z : 0));
    m_chRow = rowToShow(m_ch, "di_chek", keepDiChek);
    reloadLines();
    emit receiptRowChanged(m_chRow);
}

void JournalCascade::reloadLines() {
    if (!m_db) {
        return;
    }
    const std::optional<ReceiptRow> ch = currentReceipt();
    setModelQuery(m_pr, JournalStore(*m_db).linesQuery(ch ? ch->zn : QString(), ch ? ch->diChek : 0));
}

void JournalCascade::setCurrentZRow(int row) {
    if (row == m_zRow || row < -1 || row >= m_z->rowCount()) {
        return;
    }
    m_zRow = row;
    reloadReceipts(std::nullopt);
    emit zReportRowChanged(m_zRow);
}

void JournalCascade::setCurrentReceiptRow(int row) {
    if (row == m_chRow || row < -1 || row >= m_ch->rowCount()) {
        return;
    }
    m_chRow = row;
    reloadLines();
    emit receiptRowChanged(m_chRow);
}

std::optional<ZReportRow> JournalCascade::currentZReport() const {
    if (m_zRow < 0 || m_zRow >= m_z->rowCount()) {
        return std::nullopt;
    }
    QSqlQuery q = m_z->query();
    if (!q.seek(m_zRow)) {
        return std::nullopt;
    }
    return JournalStore::zReportFromRecord(q);
}

std::optional<ReceiptRow> JournalCascade::currentReceipt() const {
    if (m_chRow < 0 || m_chRow >= m_ch->rowCount()) {
        return std::nullopt;
    }
    QSqlQuery q = m_ch->query();
    if (!q.seek(m_chRow)) {
        return std::nullopt;
    }
    return JournalStore::receiptFromRecord(q);
}

void JournalCascade::refresh() {
    const auto z = currentZReport();
    const auto ch = currentReceipt();
    reloadZReports(z ? std::optional<qint64>(z->z) : std::nullopt,
                   ch ? std::optional<qint64>(ch->diChek) : std::nullopt);
}

void JournalCascade::showNewestZReport() {
    reloadZReports(std::nullopt, std::nullopt, true);
}
