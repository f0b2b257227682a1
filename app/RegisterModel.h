#pragma once

#include <QSqlTableModel>

// qry_zn: the editable table of registers, in the order they were added. Edits are kept until posted;
// texts are cut to their column width as they are typed in.
class RegisterModel : public QSqlTableModel {
    Q_OBJECT
public:
    RegisterModel(QObject* parent, const QSqlDatabase& db);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Re-reads the table and fetches every row (so no statement stays open on the connection).
    bool selectAll();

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
