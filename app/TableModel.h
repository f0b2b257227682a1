#pragma once

#include <QSqlTableModel>

// An editable table of the database as the grids edit it: changes are kept until posted, texts are cut to
// their column width as they are typed in, and every row is fetched at once.
class TableModel : public QSqlTableModel {
    Q_OBJECT
public:
    // `order`: the ORDER BY clause, so that both engines list the rows alike.
    TableModel(QObject* parent, const QSqlDatabase& db, const QString& table, QString order);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Re-reads the table and fetches every row (so no statement stays open on the connection); false, with
    // lastError() set, when the rows could not all be read.
    bool selectAll();
    // Deletes a stored row from the table at once (with any other pending edits) and re-reads the table; on
    // failure every pending change is taken back and the database's error text returned.
    QString deleteStoredRow(int row);

protected:
    QString orderByClause() const override { return m_order; }

private:
    QString m_order;
};
