/*
 * Presents an ArticleSheet to the grid as a Qt table model, with the sheet's row 0 served as the
 * horizontal header. Cell changes are written to the sheet first and then reported through
 * cellsChanged, which turns a range of sheet rows into header and data signals; changes of size
 * and a new sheet are wrapped in Qt's begin and end calls. Two counters tell whether change marks
 * were set after the last complete write, and a map holds the names a write will cut.
 */
#include "ArticleTableModel.h"

#include "articles/ArticleSink.h"

#include <algorithm>

ArticleTableModel::ArticleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

QModelIndex ArticleTableModel::cellIndex(int column, int sheetRow) const {
    return index(viewRow(sheetRow), column);
}

// Clamps the range to the sheet, so callers may pass too much. For 10 sheet rows, rows 0 to 9 give
// a header signal for the titles and a data signal for view rows 0 to 8.
void ArticleTableModel::cellsChanged(int top, int bottom, int left, int right) {
    top = std::max(top, 0);
    bottom = std::min(bottom, m_sheet.rowCount() - 1);
    left = std::max(left, 0);
    right = std::min(right, m_sheet.columnCount() - 1);
    if (top > bottom || left > right) {
        return;
    }
    if (top == 0) {
        emit headerDataChanged(Qt::Horizontal, left, right);
        top = 1;
    }
    // A change of the titles alone leaves top at 1 and bottom at 0, so no data signal follows.
    if (top <= bottom) {
        emit dataChanged(cellIndex(left, top), cellIndex(right, bottom));
    }
}

void ArticleTableModel::setText(int column, int row, const QString& text) {
    m_sheet.setText(column, row, text);
    cellsChanged(row, row, column, column);
}

void ArticleTableModel::setChangeMark(int column, int row, bool on) {
    m_sheet.setChangeMark(column, row, on);
    // Clearing a mark does not count as a change; hasUnwrittenChanges sees it by scanning the
    // marks.
    if (on) {
        ++m_changeGeneration;
    }
    cellsChanged(row, row, column, column);
}

bool ArticleTableModel::holdsArticles() const {
    for (int r = 1; r < m_sheet.rowCount(); ++r) {
        if (m_sheet.row(r).holdsText()) {
            return true;
        }
    }
    return false;
}

bool ArticleTableModel::hasUnwrittenChanges() const {
    // Equal counters mean that no mark was set since the last complete write, which settles it
    // without a scan. Otherwise the marks decide, as they may have been cleared since.
    if (m_changeGeneration == m_writtenGeneration) {
        return false;
    }
    for (int r = 1; r < m_sheet.rowCount(); ++r) {
        if (m_sheet.row(r).hasChangeMark()) {
            return true;
        }
    }
    return false;
}

void ArticleTableModel::markWritten(quint64 generation) {
    // If a write started at generation 5 and an edit during it raised the counter to 6, 5 is
    // stored and the edit still counts as unwritten. The maximum keeps an older generation from
    // undoing a newer one.
    m_writtenGeneration = std::max(m_writtenGeneration, generation);
}

void ArticleTableModel::setRow(int row, const ArticleRow& cells) {
    m_sheet.setRow(row, cells);
    cellsChanged(row, row, 0, m_sheet.columnCount() - 1);
}

void ArticleTableModel::fillCells(int row, const ArticleRow& filled) {
    fillCellsOf(m_sheet, row, filled);
    cellsChanged(row, row, 0, m_sheet.columnCount() - 1);
}

void ArticleTableModel::clearRows(int first, int last) {
    // A range wholly outside the sheet ends up with first above last: the loop does not run and
    // cellsChanged returns at once.
    first = std::max(first, 0);
    last = std::min(last, m_sheet.rowCount() - 1);
    for (int r = first; r <= last; ++r) {
        m_sheet.clearRow(r);
    }
    cellsChanged(first, last, 0, m_sheet.columnCount() - 1);
}

void ArticleTableModel::setRowCount(int rows) {
    const int before = m_sheet.rowCount();
    // The title row always stays, so the smallest sheet shows as a view with no rows.
    const int after = std::clamp(rows, 1, int(ArticleSheet::kMaxRows));
    if (after > before) {
        // Qt wants the first and last new view row. Growing from 5 to 8 sheet rows gives 4 to 6,
        // three rows. The sheet may change only between the begin and end calls.
        beginInsertRows({}, viewRow(before), viewRow(after) - 1);
        m_sheet.setRowCount(after);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, viewRow(after), viewRow(before) - 1);
        m_sheet.setRowCount(after);
        endRemoveRows();
    }
}

void ArticleTableModel::setColumnCount(int columns) {
    const int before = m_sheet.columnCount();
    const int after = std::clamp(columns, 1, int(ArticleSheet::kMaxColumns));
    if (after > before) {
        beginInsertColumns({}, before, after - 1);
        m_sheet.setColumnCount(after);
        endInsertColumns();
        emit headerDataChanged(Qt::Horizontal, before, after - 1);
    } else if (after < before) {
        beginRemoveColumns({}, after, before - 1);
        m_sheet.setColumnCount(after);
        endRemoveColumns();
    }
}

void ArticleTableModel::replaceSheet(ArticleSheet sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    // The marks go by row number and belong to the names of the old sheet.
    m_shortened.clear();
    endResetModel();
}

void ArticleTableModel::markShortenedNames(const std::vector<ShortenedName>& names) {
    // Kept so that rows losing their mark are repainted too. The signals come after the map is
    // rebuilt, because views answer them by reading data().
    const QList<int> before = m_shortened.keys();
    m_shortened.clear();
    for (const ShortenedName& n : names) {
        // If a row is listed twice, the later entry wins.
        m_shortened.insert(n.row, n);
    }
    for (int row : before) {
        cellsChanged(row, row, ArticleSheet::Name, ArticleSheet::Name);
    }
    for (const ShortenedName& n : names) {
        cellsChanged(n.row, n.row, ArticleSheet::Name, ArticleSheet::Name);
    }
}

const ShortenedName* ArticleTableModel::shortened(int row) const {
    const auto it = m_shortened.constFind(row);
    // An edited name hides its mark but does not delete it: typing the old name again brings the
    // mark back.
    if (it == m_shortened.constEnd() || it->name != m_sheet.text(ArticleSheet::Name, row)) {
        return nullptr;
    }
    // Points into the hash, so it is valid only until m_shortened next changes.
    return &*it;
}

int ArticleTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gives 0; the titles are not counted.
    return parent.isValid() ? 0 : m_sheet.rowCount() - 1;
}

int ArticleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_sheet.columnCount();
}

QVariant ArticleTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = sheetRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_sheet.text(index.column(), row);
    case ChangeMarkRole:
        return m_sheet.changeMark(index.column(), row);
    case ShortenedRole:
        if (const ShortenedName* n = index.column() == ArticleSheet::Name ? shortened(row) : nullptr) {
            return n->kept;
        }
        return {};
    case Qt::ToolTipRole:
        if (const ShortenedName* n = index.column() == ArticleSheet::Name ? shortened(row) : nullptr) {
            // The name is inserted last, so a "%1" inside it is not taken for a placeholder.
            return QStringLiteral("РРО сохранит только первые %1 символов: «%2»")
                .arg(n->kept)
                .arg(n->name.left(n->kept));
        }
        return {};
    default:
        return {};
    }
}

bool ArticleTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const int row = sheetRow(index.row());
    const QString text = value.toString();
    // The same text is accepted, but raises no signal.
    if (m_sheet.text(index.column(), row) != text) {
        setText(index.column(), row, text);
    }
    return true;
}

QVariant ArticleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (orientation == Qt::Horizontal) {
        return m_sheet.text(section, 0);
    }
    // Rows are labelled with their sheet number, so the first one shows 1.
    return sheetRow(section);
}

Qt::ItemFlags ArticleTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
