#pragma once

#include "TableModel.h"

// qry_zn: the editable table of registers, in the order they were added.
class RegisterModel : public TableModel {
    Q_OBJECT
public:
    RegisterModel(QObject* parent, const QSqlDatabase& db);

    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int idColumn() const { return m_id; }
    int znColumn() const { return m_zn; }
    int passColumn() const { return m_pass; }
    int ipColumn() const { return m_ip; }
    int infColumn() const { return m_inf; }
    // id_zn of a row; 0 for a row not stored yet.
    qint64 rowId(int row) const;
    QString text(int row, int column) const;
    int rowOfId(qint64 id) const;
    int firstRowOfZn(const QString& zn) const;

private:
    int m_id = -1, m_zn = -1, m_pass = -1, m_ip = -1, m_inf = -1;
};
