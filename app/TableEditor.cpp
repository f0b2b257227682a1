/*
 * Carries the edits of one table model to the database and reports the outcome by signals. post(),
 * insert() and refresh() all pass through submit(), which drops blank new rows, stores the rest
 * and then reads the table again. That re-read can move rows, so they are followed by key, and a
 * key of 0 marks one not stored yet.
 */
#include "TableEditor.h"

#include "TableModel.h"

#include "db/DbMessages.h"

#include <QSqlError>

#include <algorithm>

// The key's position is looked up once, so the model must have its table set by now. m_key must
// stay declared before m_keyColumn, which is computed from it.
TableEditor::TableEditor(TableModel* model, QString keyColumn, QObject* parent)
    : QObject(parent), m_model(model), m_key(std::move(keyColumn)), m_keyColumn(model->fieldIndex(m_key)) {
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { emit editingChanged(hasPendingEdits()); });
}

bool TableEditor::hasPendingEdits() const {
    return m_model->isDirty();
}

qint64 TableEditor::idOf(int row) const {
    if (row < 0 || row >= m_model->rowCount()) {
        return 0;
    }
    return m_model->data(m_model->index(row, m_keyColumn)).toLongLong();
}

int TableEditor::rowOf(qint64 id) const {
    // Id 0 finds nothing, or it would match the first unsaved row.
    for (int r = 0; id != 0 && r < m_model->rowCount(); ++r) {
        if (idOf(r) == id) {
            return r;
        }
    }
    return -1;
}

void TableEditor::dropEmptyInserts() {
    // A row inserted and left as it was is no entry: it goes instead of being stored empty.
    for (int r = m_model->rowCount() - 1; r >= 0; --r) {
        if (idOf(r) != 0) {
            continue;
        }
        bool empty = true;
        for (int c = 0; c < m_model->columnCount() && empty; ++c) {
            const QVariant v = m_model->data(m_model->index(r, c));
            empty = c == m_keyColumn || v.isNull() || v.toString().isEmpty();
        }
        if (empty) {
            // Going from the last row up keeps the remaining row numbers right when this removes
            // one.
            m_model->revertRow(r);
        }
    }
}

bool TableEditor::submit() {
    dropEmptyInserts();
    if (!m_model->isDirty()) {
        emit editingChanged(false);
        return true;
    }
    if (!m_model->submitAll()) {
        emit failed(DbMessages::failed(m_model->lastError().text()));
        return false;
    }
    // submitAll() re-selects but may load only the first batch; the key searches need every row.
    m_model->selectAll();
    emit editingChanged(false);
    return true;
}

bool TableEditor::post(int* row) {
    const qint64 id = row ? idOf(*row) : 0;
    // Both keys are read before submit() can move the rows. A new row has id 0: if the highest key
    // goes from 41 to 42, the row is found by 42.
    const qint64 newestBefore = newestId();
    if (!submit()) {
        return false;
    }
    if (row) {
        // A row just stored has the highest key.
        const qint64 newest = newestId();
        // When neither key helps, as for a dropped blank row, the number is clamped: with 5 rows
        // left, 5 becomes 4, and an empty table gives -1.
        if (id != 0) {
            *row = rowOf(id);
        } else if (newest > newestBefore) {
            *row = rowOf(newest);
        } else {
            *row = std::min(*row, m_model->rowCount() - 1);
        }
    }
    return true;
}

qint64 TableEditor::newestId() const {
    qint64 newest = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        newest = std::max(newest, idOf(r));
    }
    return newest;
}

void TableEditor::cancel() {
    m_model->revertAll();
    emit editingChanged(false);
}

int TableEditor::insert() {
    if (!submit()) {
        return -1;
    }
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row)) {
        return -1;
    }
    emit editingChanged(true);
    return row;
}

bool TableEditor::removeRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return false;
    }
    if (idOf(row) == 0) {
        m_model->revertRow(row); // never stored: it just goes
        emit editingChanged(hasPendingEdits());
        return true;
    }
    const QString error = m_model->deleteStoredRow(row);
    // Nothing is pending either way: success stores the other edits, failure reverts them.
    emit editingChanged(false);
    if (!error.isEmpty()) {
        emit failed(DbMessages::failed(error));
        return false;
    }
    return true;
}

bool TableEditor::refresh() {
    if (!submit()) {
        return false;
    }
    if (!m_model->selectAll()) {
        emit failed(DbMessages::failed(m_model->lastError().text()));
        return false;
    }
    return true;
}
