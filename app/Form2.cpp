#include "Form2.h"

#include "Form1.h"
#include "JournalTab.h"
#include "MessageBox.h"
#include "RegisterModel.h"
#include "RegisterTab.h"
#include "TableModel.h"

#include "common/Formats.h"
#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/SalesStore.h"
#include "link/PortList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTimer>

const QString Form2::kDatabaseError = QStringLiteral("Ошибка Базы данных (MS Access)");

namespace {
// Journal reads store a document every few hundred milliseconds; the grids follow at this pace.
constexpr int kRefreshThrottleMs = 400;

void fetchAll(QSqlQueryModel* model) {
    // Every row is fetched at once so that no statement stays open on the window's connection: an open
    // statement would keep an old snapshot and hide what the worker thread stores meanwhile.
    while (model->canFetchMore()) {
        model->fetchMore();
    }
}
// The row whose `field` holds `keep`; else the first row; -1 when there is none.
int rowToShow(const QSqlQueryModel* model, const char* field, std::optional<qint64> keep) {
    for (int r = 0; keep && r < model->rowCount(); ++r) {
        if (model->record(r).value(QLatin1String(field)).toLongLong() == *keep) {
            return r;
        }
    }
    return model->rowCount() > 0 ? 0 : -1;
}
} // namespace

Form2::Form2(Form1* mainWindow, QObject* parent) : QObject(parent), m_main(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshThrottleMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &Form2::refreshJournal);

    m_z = new QSqlQueryModel(this);
    m_ch = new QSqlQueryModel(this);
    m_pr = new QSqlQueryModel(this);
    m_rep = new QSqlQueryModel(this);
    OpenDatabase();
    bindMainWindow();
}

Form2::~Form2() {
    // Unsaved register edits are stored when the program ends; there is nobody left to tell of a failure.
    if (m_open && hasPendingEdits()) {
        submitRegisters(false);
    }
    // The models hold statements of the connection; they go before the database does.
    for (QAbstractItemModel* m :
         std::initializer_list<QAbstractItemModel*>{m_zn, m_z, m_ch, m_pr, m_rep, m_f, m_type, m_kf}) {
        delete m;
    }
    m_zn = nullptr;
    m_f = m_type = m_kf = nullptr;
    m_z = m_ch = m_pr = m_rep = nullptr;
}

void Form2::closeDatabase() {
    m_refreshTimer->stop();
    for (QSqlQueryModel* m : {m_z, m_ch, m_pr, m_rep}) {
        m->clear();
    }
    for (TableModel* m : {static_cast<TableModel*>(m_zn), m_f, m_type, m_kf}) {
        if (m) {
            m->clear();
        }
    }
    m_open = false;
    m_db.reset();
}

void Form2::reportDatabaseError(const QString& detail) {
    qWarning("Database: %s", qPrintable(detail));
    if (m_main) {
        m_main->memo1()->appendPlainText(kDatabaseError + QStringLiteral(": ") + detail);
    }
    MessageBox::critical(m_main, QStringLiteral("Ravik"), kDatabaseError);
}

void Form2::OpenDatabase() {
    const DatabaseConfig config = DatabaseConfig::fromWorkingFolder(m_main ? m_main->workingFolder() : QString());
    auto db = std::make_unique<Database>(config);
    const DbStatus st = db->open();
    if (!st) {
        reportDatabaseError(config.describe() + QStringLiteral(": ") + st.error());
        return;
    }
    m_db = std::move(db);
    QSqlDatabase conn = m_db->connection();

    m_zn = new RegisterModel(this, conn);
    // NULLS FIRST: PostgreSQL would list rows without a name last, SQLite first.
    m_f = new TableModel(this, conn, QStringLiteral("tb_k"),
                         QStringLiteral("ORDER BY name_pr ASC NULLS FIRST, id_k ASC"));
    m_type = new TableModel(this, conn, QStringLiteral("tb_type"), QStringLiteral("ORDER BY id_type ASC"));
    m_kf = new TableModel(this, conn, QStringLiteral("tb_kf"), QStringLiteral("ORDER BY id_kf ASC"));

    // One failure ends the opening with one message; what opened before it stays usable.
    if (!m_zn->selectAll()) {
        reportDatabaseError(m_zn->lastError().text());
        return;
    }
    m_open = true;
    for (TableModel* m : {m_f, m_type, m_kf}) {
        if (!m->selectAll()) {
            reportDatabaseError(m->lastError().text());
            break;
        }
    }
    connect(m_zn, &QAbstractItemModel::dataChanged, this, [this] { emit registerEditingChanged(hasPendingEdits()); });
    applyActiveRow(m_zn->rowCount() > 0 ? 0 : -1);
}

void Form2::bindMainWindow() {
    if (!m_main) {
        return;
    }
    QComboBox* selector = m_main->registerSelector();
    connect(selector, &QComboBox::activated, this, [this, selector](int index) {
        emit registerChosen();
        selectRegister(selector->itemText(index));
    });
    if (RegisterTab* tab = m_main->registerTab()) {
        QPlainTextEdit* memo2 = m_main->memo2();
        tab->setConnectionTypes(PortList::available([memo2](const QString& line) { memo2->appendPlainText(line); }));
        tab->bind(this);
    }
    if (JournalTab* tab = m_main->journalTab()) {
        tab->bind(this);
    }
    updateSelector();
}

// ---- Registers ----

RegisterRow Form2::activeRegister() const {
    QMutexLocker lock(&m_snapshotMutex);
    return m_snapshot;
}

LinkSettings Form2::linkSettings() const {
    QMutexLocker lock(&m_snapshotMutex);
    return LinkSettings{m_snapshot.pass, m_snapshot.ip};
}

QString Form2::activeZn() const {
    QMutexLocker lock(&m_snapshotMutex);
    return m_snapshot.zn;
}

void Form2::setActiveRow(int row) {
    if (m_busy || !m_zn || row == m_activeRow || row >= m_zn->rowCount()) {
        return;
    }
    if (hasPendingEdits()) {
        const qint64 targetId = m_zn->rowId(row);
        if (!submitRegisters(false)) {
            applyActiveRow(m_activeRow); // the views go back to the register that could not be stored
            return;
        }
        row = targetId != 0 ? m_zn->rowOfId(targetId) : std::min(row, m_zn->rowCount() - 1);
    }
    applyActiveRow(row);
}

bool Form2::selectRegister(const QString& zn) {
    if (!m_zn) {
        return false;
    }
    const int row = m_zn->firstRowOfZn(zn);
    if (row < 0) {
        return false;
    }
    setActiveRow(row);
    return true;
}

void Form2::applyActiveRow(int row) {
    const QScopedValueRollback<bool> guard(m_busy, true);
    m_activeRow = (m_zn && row >= 0 && row < m_zn->rowCount()) ? row : -1;
    m_infPending = false;
    m_pendingInf.clear();
    RegisterRow r;
    if (m_activeRow >= 0) {
        r.id = m_zn->rowId(m_activeRow);
        r.zn = m_zn->text(m_activeRow, m_zn->znColumn());
        r.ip = m_zn->text(m_activeRow, m_zn->ipColumn());
        r.pass = m_zn->text(m_activeRow, m_zn->passColumn());
        r.inf = m_zn->text(m_activeRow, m_zn->infColumn());
    }
    LinkSettings before;
    {
        QMutexLocker lock(&m_snapshotMutex);
        before = LinkSettings{m_snapshot.pass, m_snapshot.ip};
        m_snapshot = r;
    }
    if (m_main) {
        m_main->passEdit()->setText(r.pass);
        m_main->ipEdit()->setText(r.ip);
    }
    updateSelector();
    emit activeRegisterChanged(r.zn);
    if (before.type != r.pass || before.parameter != r.ip) {
        emit linkSettingsChanged(LinkSettings{r.pass, r.ip});
    }
    emit registerEditingChanged(hasPendingEdits());
    reloadZReports(std::nullopt, std::nullopt);
    reloadSales();
}

void Form2::updateSelector() {
    if (!m_main) {
        return;
    }
    QComboBox* selector = m_main->registerSelector();
    const QSignalBlocker block(selector);
    QStringList items;
    for (int r = 0; m_zn && r < m_zn->rowCount(); ++r) {
        items << m_zn->text(r, m_zn->znColumn());
    }
    QStringList current;
    for (int i = 0; i < selector->count(); ++i) {
        current << selector->itemText(i);
    }
    if (current != items) {
        selector->clear();
        selector->addItems(items);
    }
    selector->setCurrentIndex(m_activeRow);
}

void Form2::setPendingInf(const QString& inf) {
    if (m_activeRow < 0) {
        return;
    }
    m_pendingInf = inf;
    m_infPending = inf != m_zn->text(m_activeRow, m_zn->infColumn());
    emit registerEditingChanged(hasPendingEdits());
}

bool Form2::hasPendingEdits() const {
    return m_zn && (m_infPending || m_zn->isDirty());
}

bool Form2::submitRegisters(bool reactivate) {
    if (m_infPending && m_activeRow >= 0) {
        m_zn->setData(m_zn->index(m_activeRow, m_zn->infColumn()), m_pendingInf);
        m_infPending = false;
    }
    if (!m_zn->isDirty()) {
        return true;
    }
    const qint64 keepId = m_zn->rowId(m_activeRow);
    if (!m_zn->submitAll()) {
        MessageBox::warning(m_main, QStringLiteral("Ravik"),
                            QStringLiteral("Ошибка Базы данных: %1").arg(m_zn->lastError().text()));
        return false;
    }
    m_zn->selectAll();
    if (reactivate) {
        // A row just added has the highest key, so it is the last one.
        applyActiveRow(keepId != 0 ? m_zn->rowOfId(keepId) : m_zn->rowCount() - 1);
    }
    return true;
}

bool Form2::postRegisters() {
    if (!m_zn) {
        return false;
    }
    if (!hasPendingEdits()) {
        return true;
    }
    return submitRegisters(true);
}

void Form2::cancelRegisters() {
    if (!m_zn) {
        return;
    }
    const qint64 keepId = m_zn->rowId(m_activeRow);
    m_zn->revertAll();
    m_infPending = false;
    const int row = keepId != 0 ? m_zn->rowOfId(keepId) : m_zn->rowCount() - 1;
    applyActiveRow(row >= 0 ? row : (m_zn->rowCount() > 0 ? 0 : -1));
}

int Form2::insertRegister() {
    if (!m_zn || (hasPendingEdits() && !submitRegisters(false))) {
        return -1;
    }
    const int row = m_zn->rowCount();
    if (!m_zn->insertRow(row)) {
        return -1;
    }
    applyActiveRow(row);
    return row;
}

bool Form2::deleteActiveRegister() {
    if (!m_zn || m_activeRow < 0) {
        return false;
    }
    const int row = m_activeRow;
    if (m_zn->rowId(row) == 0) {
        m_zn->revertAll(); // a row never stored just goes away
    } else {
        m_infPending = false;
        m_zn->removeRow(row);
        if (!m_zn->submitAll()) {
            MessageBox::warning(m_main, QStringLiteral("Ravik"),
                                QStringLiteral("Ошибка Базы данных: %1").arg(m_zn->lastError().text()));
            m_zn->revertAll();
            return false;
        }
        m_zn->selectAll();
    }
    applyActiveRow(std::min(row, m_zn->rowCount() - 1));
    return true;
}

void Form2::refreshRegisters() {
    if (!m_zn || (hasPendingEdits() && !submitRegisters(false))) {
        return;
    }
    const qint64 keepId = m_zn->rowId(m_activeRow);
    if (!m_zn->selectAll()) {
        MessageBox::warning(m_main, QStringLiteral("Ravik"),
                            QStringLiteral("Ошибка Базы данных: %1").arg(m_zn->lastError().text()));
        return;
    }
    const int row = m_zn->rowOfId(keepId);
    applyActiveRow(row >= 0 ? row : (m_zn->rowCount() > 0 ? 0 : -1));
}

// ---- Journal ----

void Form2::setModelQuery(QSqlQueryModel* model, DbResult<QSqlQuery>&& query) {
    if (!query) {
        qWarning("Database: %s", qPrintable(query.error()));
        model->clear();
        return;
    }
    model->setQuery(std::move(query).value());
    fetchAll(model);
}

void Form2::reloadZReports(std::optional<qint64> keepZ, std::optional<qint64> keepDiChek) {
    if (!m_db) {
        return;
    }
    // No active register: the query runs with an empty register and yields no rows, but keeps its columns.
    setModelQuery(m_z, JournalStore(*m_db).zReportsQuery(m_activeRow >= 0 ? activeZn() : QString()));
    const int row = rowToShow(m_z, "z", keepZ);
    m_zRow = row;
    reloadReceipts(keepDiChek);
    emit zReportRowChanged(m_zRow);
}

void Form2::reloadReceipts(std::optional<qint64> keepDiChek) {
    if (!m_db) {
        return;
    }
    const std::optional<ZReportRow> z = currentZReport();
    setModelQuery(m_ch, JournalStore(*m_db).receiptsQuery(z ? z->zn : QString(), z ? z->z : 0));
    const int row = rowToShow(m_ch, "di_chek", keepDiChek);
    m_chRow = row;
    reloadLines();
    emit receiptRowChanged(m_chRow);
}

void Form2::reloadLines() {
    if (!m_db) {
        return;
    }
    const std::optional<ReceiptRow> ch = currentReceipt();
    setModelQuery(m_pr, JournalStore(*m_db).linesQuery(ch ? ch->zn : QString(), ch ? ch->diChek : 0));
}

void Form2::setCurrentZRow(int row) {
    if (row == m_zRow || row < -1 || row >= m_z->rowCount()) {
        return;
    }
    m_zRow = row;
    reloadReceipts(std::nullopt);
    emit zReportRowChanged(m_zRow);
}

void Form2::setCurrentReceiptRow(int row) {
    if (row == m_chRow || row < -1 || row >= m_ch->rowCount()) {
        return;
    }
    m_chRow = row;
    reloadLines();
    emit receiptRowChanged(m_chRow);
}

std::optional<ZReportRow> Form2::currentZReport() const {
    if (m_zRow < 0 || m_zRow >= m_z->rowCount()) {
        return std::nullopt;
    }
    QSqlQuery q = m_z->query();
    if (!q.seek(m_zRow)) {
        return std::nullopt;
    }
    return JournalStore::zReportFromRecord(q);
}

std::optional<ReceiptRow> Form2::currentReceipt() const {
    if (m_chRow < 0 || m_chRow >= m_ch->rowCount()) {
        return std::nullopt;
    }
    QSqlQuery q = m_ch->query();
    if (!q.seek(m_chRow)) {
        return std::nullopt;
    }
    return JournalStore::receiptFromRecord(q);
}

void Form2::refreshJournal() {
    m_refreshTimer->stop();
    const auto z = currentZReport();
    const auto ch = currentReceipt();
    reloadZReports(z ? std::optional<qint64>(z->z) : std::nullopt,
                   ch ? std::optional<qint64>(ch->diChek) : std::nullopt);
    reloadSales();
}

void Form2::scheduleJournalRefresh() {
    if (!m_refreshTimer->isActive()) {
        m_refreshTimer->start();
    }
}

void Form2::showNewestZReport() {
    m_refreshTimer->stop();
    reloadZReports(std::nullopt, std::nullopt);
    if (m_z->rowCount() > 1) {
        setCurrentZRow(m_z->rowCount() - 1);
    }
    reloadSales();
}

// ---- Sales ----

void Form2::reloadSales() {
    if (!m_db) {
        return;
    }
    // A year of sales is a million lines: the view fetches them a page at a time through a connection of its
    // own, whose open statement holds nobody else's snapshot. The old statement ends before the new one runs.
    m_rep->setQuery(QSqlQuery(m_db->connection(nullptr, QStringLiteral("sales"))));
    auto q =
        SalesStore(*m_db, QStringLiteral("sales")).salesQuery(m_activeRow >= 0 ? activeZn() : QString(), m_salesFilter);
    if (q) {
        m_rep->setQuery(std::move(q).value());
    } else {
        qWarning("Database: %s", qPrintable(q.error()));
        m_rep->clear();
    }
    emit salesReloaded();
}

void Form2::setSalesFilter(const SalesFilter& filter) {
    m_salesFilter = filter;
    reloadSales();
}

// ---- Dictionary ----

QStringList Form2::kfCodes() const {
    QStringList out;
    if (!m_kf) {
        return out;
    }
    const int c = m_kf->fieldIndex(QStringLiteral("kf"));
    for (int r = 0; r < m_kf->rowCount(); ++r) {
        const QVariant v = m_kf->data(m_kf->index(r, c));
        if (!v.isNull()) {
            out << Formats::general(v.toDouble());
        }
    }
    return out;
}

QStringList Form2::typeNames() const {
    QStringList out;
    if (!m_type) {
        return out;
    }
    const int c = m_type->fieldIndex(QStringLiteral("type"));
    for (int r = 0; r < m_type->rowCount(); ++r) {
        out << m_type->data(m_type->index(r, c)).toString();
    }
    return out;
}

std::vector<ArticleGrid::DictionaryRow> Form2::abbreviationCodes() const {
    std::vector<ArticleGrid::DictionaryRow> out;
    if (!m_f) {
        return out;
    }
    const int t = m_f->fieldIndex(QStringLiteral("type"));
    const int k = m_f->fieldIndex(QStringLiteral("kf"));
    for (int r = 0; r < m_f->rowCount(); ++r) {
        const QVariant kf = m_f->data(m_f->index(r, k));
        out.push_back(
            {m_f->data(m_f->index(r, t)).toString(), kf.isNull() ? QString() : Formats::general(kf.toDouble())});
    }
    return out;
}

void Form2::Refrehkf() {
    emit kfCodesChanged(kfCodes());
}
