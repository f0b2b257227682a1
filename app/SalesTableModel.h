#pragma once

#include "reports/SalesView.h"

#include <QAbstractTableModel>

// The sales grid's rows: the sales view's shown lines under the grid's nine columns, read-only. Every change of
// the view goes through here so that the grid hears of it the way Qt models tell it (rows appended keep the
// scroll position, a sort keeps the selected line).
class SalesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SalesTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const SalesView& view() const { return m_view; }
    // The grid column of a field; -1 when the grid does not show it.
    static int columnOf(SalesField field);
    static SalesField fieldAt(int column);

    void clear();
    void append(const SalesTable::Chunk& chunk);
    void setNameFilter(const QString& text);
    void titleClick(SalesField field);
    void sortBy(SalesField field, bool descending);

signals:
    // The shown rows changed (their set or their order).
    void shownChanged();

private:
    void publish(SalesView::Change change);

    SalesView m_view;
    QList<qint32> m_rows; // the view's shown rows as the grid last heard of them
};
