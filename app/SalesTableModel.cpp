/*
 * Feeds the shown lines of a sales view to Qt's table widgets. Each changing method except clear()
 * lets the view change itself first and hands the verdict to publish(), which picks the matching
 * Qt notification. m_rows keeps the row numbers the grid was last told about, so at the start of
 * publish() it still holds the old order while the view holds the new one.
 */
#include "SalesTableModel.h"

#include <vector>

SalesTableModel::SalesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int SalesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SalesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(SalesFields::kViewColumns.size());
}

int SalesTableModel::columnOf(SalesField field) {
    for (size_t c = 0; c < SalesFields::kViewColumns.size(); ++c) {
        if (SalesFields::kViewColumns[c].field == field) {
            return int(c);
        }
    }
    return -1;
}

SalesField SalesTableModel::fieldAt(int column) {
    // No range check: the column must be one of the grid's own, so a -1 from columnOf() must not
    // be passed in.
    return SalesFields::kViewColumns[size_t(column)].field;
}

QVariant SalesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const SalesField field = fieldAt(index.column());
    if (role == Qt::DisplayRole) {
        return m_view.table().text(m_rows[index.row()], field);
    }
    if (role == Qt::TextAlignmentRole && !SalesFields::isText(field) && field != SalesField::DataPr) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant SalesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(SalesFields::kViewColumns.size())) {
        // The base class numbers the rows and covers the other roles and sections out of range.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return SalesFields::caption(SalesFields::kViewColumns[size_t(section)]);
}

void SalesTableModel::clear() {
    beginResetModel();
    m_view.clear();
    m_rows.clear();
    endResetModel();
    emit shownChanged();
}

void SalesTableModel::append(const SalesTable::Chunk& chunk) {
    publish(m_view.append(chunk));
}

void SalesTableModel::setNameFilter(const QString& text) {
    publish(m_view.setNameFilter(text));
}

void SalesTableModel::titleClick(SalesField field) {
    publish(m_view.titleClick(field));
}

void SalesTableModel::sortBy(SalesField field, bool descending) {
    publish(m_view.sortBy(field, descending));
}

void SalesTableModel::publish(SalesView::Change change) {
    using C = SalesView::Change;
    switch (change) {
    case C::None:
        return;
    case C::Appended:
        // rowCount() reads m_rows, so the announcement comes before the copy. With 100 rows known
        // and 150 in the view it names rows 100 to 149; this relies on new lines coming last.
        beginInsertRows(QModelIndex(), int(m_rows.size()), m_view.size() - 1);
        m_rows = m_view.shown();
        endInsertRows();
        break;
    case C::Reordered: {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Taken after the signal, since selection models may create persistent indexes in answer
        // to it.
        const QModelIndexList before = persistentIndexList();
        if (!before.isEmpty()) {
            // The selected line stays selected wherever the sort puts it.
            std::vector<qint32> position(size_t(m_view.table().size()), -1);
            for (qsizetype i = 0; i < m_view.shown().size(); ++i) {
                position[size_t(m_view.shown()[i])] = qint32(i);
            }
            QModelIndexList after;
            after.reserve(before.size());
            for (const QModelIndex& old : before) {
                after << index(position[size_t(m_rows[old.row()])], old.column());
            }
            changePersistentIndexList(before, after);
        }
        m_rows = m_view.shown();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        break;
    }
    case C::Reset:
        beginResetModel();
        m_rows = m_view.shown();
        endResetModel();
        break;
    }
    emit shownChanged();
}
