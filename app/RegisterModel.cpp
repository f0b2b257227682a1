/*
 * Gives RegisterList and the register tab access to tb_zn by row, key and factory number, with
 * out-of-range rows answered by 0 or an empty string instead of an error.
 */
#include "RegisterModel.h"

#include <QSqlRecord>

RegisterModel::RegisterModel(QObject* parent, const QSqlDatabase& db)
    : TableModel(parent, db, QStringLiteral("tb_zn"), QStringLiteral("ORDER BY id_zn ASC")) {
    // Columns are found by name, so their order in the table does not matter; an absent one stays
    // -1, which text() reads as empty.
    const QSqlRecord r = record();
    m_id = r.indexOf(QStringLiteral("id_zn"));
    m_zn = r.indexOf(QStringLiteral("zn"));
    m_pass = r.indexOf(QStringLiteral("pass"));
    m_ip = r.indexOf(QStringLiteral("ip"));
    m_inf = r.indexOf(QStringLiteral("inf"));
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QSqlTableModel::flags(index);
    if (index.column() == m_id) {
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

qint64 RegisterModel::rowId(int row) const {
    if (row < 0 || row >= rowCount()) {
        return 0;
    }
    return data(index(row, m_id)).toLongLong();
}

QString RegisterModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) {
        return {};
    }
    return data(index(row, column)).toString();
}

int RegisterModel::rowOfId(qint64 id) const {
    // Id 0 matches nothing, because every row not stored yet reads as 0.
    for (int r = 0; id != 0 && r < rowCount(); ++r) {
        if (rowId(r) == id) {
            return r;
        }
    }
    return -1;
}

int RegisterModel::firstRowOfZn(const QString& zn) const {
    for (int r = 0; r < rowCount(); ++r) {
        if (text(r, m_zn) == zn) {
            return r;
        }
    }
    return -1;
}
