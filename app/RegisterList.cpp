#include "RegisterList.h"

#include "RegisterModel.h"

#include "db/DbMessages.h"
#include "db/RegisterStore.h"

#include <QScopedValueRollback>
#include <QSqlError>

RegisterList::RegisterList(QObject* parent) : QObject(parent) {}

RegisterList::~RegisterList() {
    delete m_model; // its statements belong to the connection, which the data form closes after this
}

bool RegisterList::open(const QSqlDatabase& db) {
    delete m_model;
    m_model = new RegisterModel(nullptr, db);
    if (!m_model->selectAll()) {
        // Rows up to a damaged page are not the list of registers: the views stay empty, as for a table that
        // did not open.
        m_lastError = m_model->lastError().text();
        delete m_model;
        m_model = nullptr;
        return false;
    }
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { emit editingChanged(hasPendingEdits()); });
    applyActiveRow(m_model->rowCount() > 0 ? 0 : -1);
    return true;
}

QStringList RegisterList::factoryNumbers() const {
    QStringList out;
    for (int r = 0; m_model && r < m_model->rowCount(); ++r) {
        out << m_model->text(r, m_model->znColumn());
    }
    return out;
}

RegisterRow RegisterList::activeRegister() const {
    QMutexLocker lock(&m_snapshotMutex);
    return m_snapshot;
}

LinkSettings RegisterList::linkSettings() const {
    QMutexLocker lock(&m_snapshotMutex);
    return LinkSettings{m_snapshot.pass, m_snapshot.ip};
}

void RegisterList::setActiveRow(int row) {
    if (m_busy || !m_model || row == m_activeRow || row >= m_model->rowCount()) {
        return;
    }
    if (hasPendingEdits()) {
        const qint64 targetId = m_model->rowId(row);
        if (!submit(false)) {
            applyActiveRow(m_activeRow); // the views go back to the register that could not be stored
            return;
        }
        row = targetId != 0 ? m_model->rowOfId(targetId) : std::min(row, m_model->rowCount() - 1);
    }
    applyActiveRow(row);
}

bool RegisterList::selectRegister(const QString& zn) {
    if (!m_model) {
        return false;
    }
    const int row = m_model->firstRowOfZn(zn);
    if (row < 0) {
        return false;
    }
    setActiveRow(row);
    return true;
}

void RegisterList::applyActiveRow(int row) {
    const QScopedValueRollback<bool> guard(m_busy, true);
    m_activeRow = (m_model && row >= 0 && row < m_model->rowCount()) ? row : -1;
    m_infPending = false;
    m_pendingInf.clear();
    RegisterRow r;
    if (m_activeRow >= 0) {
        r.id = m_model->rowId(m_activeRow);
        r.zn = m_model->text(m_activeRow, m_model->znColumn());
        r.ip = m_model->text(m_activeRow, m_model->ipColumn());
        r.pass = m_model->text(m_activeRow, m_model->passColumn());
        r.inf = m_model->text(m_activeRow, m_model->infColumn());
    }
    {
        QMutexLocker lock(&m_snapshotMutex);
        m_snapshot = r;
    }
    emit registersChanged();
    emit activeRegisterChanged(r);
    emit editingChanged(hasPendingEdits());
}

void RegisterList::setPendingInf(const QString& inf) {
    if (m_activeRow < 0) {
        return;
    }
    m_pendingInf = inf;
    m_infPending = inf != m_model->text(m_activeRow, m_model->infColumn());
    emit editingChanged(hasPendingEdits());
}

bool RegisterList::hasPendingEdits() const {
    return m_model && (m_infPending || m_model->isDirty());
}

bool RegisterList::submit(bool reactivate) {
    if (m_infPending && m_activeRow >= 0) {
        m_model->setData(m_model->index(m_activeRow, m_model->infColumn()), m_pendingInf);
        m_infPending = false;
    }
    if (!m_model->isDirty()) {
        return true;
    }
    // A factory number typed or pasted with a TAB, a line break or another control character stays in the grid
    // to be corrected; nothing is stored.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QString problem = RegisterStore::factoryNumberProblem(m_model->text(r, m_model->znColumn()));
        if (!problem.isEmpty()) {
            emit failed(problem);
            return false;
        }
    }
    // One row per factory number: the journals are keyed by it. A changed row against the grid's other rows, and
    // against the table as it is now (another window or ravikpro-cli may have added the number meanwhile).
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (!m_model->isDirty(m_model->index(r, m_model->znColumn()))) {
            continue;
        }
        const QString zn = m_model->text(r, m_model->znColumn());
        for (int other = 0; other < m_model->rowCount(); ++other) {
            if (other != r && m_model->text(other, m_model->znColumn()) == zn) {
                emit failed(RegisterStore::duplicateText(zn));
                return false;
            }
        }
        if (const DbStatus unique = RegisterStore::checkUnique(m_model->database(), zn, m_model->rowId(r)); !unique) {
            emit failed(unique.error());
            return false;
        }
    }
    const qint64 keepId = m_model->rowId(m_activeRow);
    if (!m_model->submitAll()) {
        emit failed(DbMessages::failed(m_model->lastError().text()));
        return false;
    }
    m_model->selectAll();
    if (reactivate) {
        // A row just added has the highest key, so it is the last one.
        applyActiveRow(keepId != 0 ? m_model->rowOfId(keepId) : m_model->rowCount() - 1);
    }
    return true;
}

bool RegisterList::post() {
    if (!m_model) {
        return false;
    }
    if (!hasPendingEdits()) {
        return true;
    }
    return submit(true);
}

void RegisterList::cancel() {
    if (!m_model) {
        return;
    }
    const qint64 keepId = m_model->rowId(m_activeRow);
    m_model->revertAll();
    m_infPending = false;
    const int row = keepId != 0 ? m_model->rowOfId(keepId) : m_model->rowCount() - 1;
    applyActiveRow(row >= 0 ? row : (m_model->rowCount() > 0 ? 0 : -1));
}

int RegisterList::insert() {
    if (!m_model || (hasPendingEdits() && !submit(false))) {
        return -1;
    }
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row)) {
        return -1;
    }
    applyActiveRow(row);
    return row;
}

bool RegisterList::deleteActive() {
    if (!m_model || m_activeRow < 0) {
        return false;
    }
    const int row = m_activeRow;
    if (m_model->rowId(row) == 0) {
        m_model->revertAll(); // a row never stored just goes away
    } else {
        m_infPending = false;
        const QString error = m_model->deleteStoredRow(row);
        if (!error.isEmpty()) {
            emit failed(DbMessages::failed(error));
            return false;
        }
    }
    applyActiveRow(std::min(row, m_model->rowCount() - 1));
    return true;
}

void RegisterList::refresh() {
    if (!m_model || (hasPendingEdits() && !submit(false))) {
        return;
    }
    const qint64 keepId = m_model->rowId(m_activeRow);
    if (!m_model->selectAll()) {
        emit failed(DbMessages::failed(m_model->lastError().text()));
        return;
    }
    const int row = m_model->rowOfId(keepId);
    applyActiveRow(row >= 0 ? row : (m_model->rowCount() > 0 ? 0 : -1));
}

void RegisterList::storeOnExit() {
    if (!m_model || !hasPendingEdits()) {
        return;
    }
    const QSignalBlocker quiet(this);
    submit(false);
}
