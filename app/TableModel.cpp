/*
 * An SQL table model that holds edits until they are submitted, cuts text edits to the column's
 * width and can load the whole table rather than the first batch. deleteStoredRow() is the
 * exception that writes at once, taking other pending edits along.
 */
#include "TableModel.h"

#include "db/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TableModel::TableModel(QObject* parent, const QSqlDatabase& db, const QString& table, QString order)
    : QSqlTableModel(parent, db), m_order(std::move(order)) {
    setTable(table);
    setEditStrategy(QSqlTableModel::OnManualSubmit);
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::EditRole && value.typeId() == QMetaType::QString) {
        const int width = Schema::textWidth(tableName(), record().fieldName(index.column()));
        return QSqlTableModel::setData(index, Schema::cut(value.toString(), width), role);
    }
    return QSqlTableModel::setData(index, value, role);
}

bool TableModel::selectAll() {
    if (!select()) {
        return false;
    }
    while (canFetchMore()) {
        fetchMore();
    }
    // The rows also end at a damaged page: only the query's error tells that from the end of the table.
    if (query().lastError().isValid()) {
        setLastError(query().lastError());
        return false;
    }
    return true;
}

QString TableModel::deleteStoredRow(int row) {
    // Under manual submit this only marks the row; submitAll() does the deletion.
    removeRow(row);
    if (!submitAll()) {
        // Copied before the revert; an empty text would mean success to the caller, hence the
        // substitute.
        const QString error = lastError().text();
        revertAll();
        return error.isEmpty() ? QStringLiteral("unknown database error") : error;
    }
    selectAll();
    return {};
}
