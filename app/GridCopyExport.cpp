/*
 * Adds copy and export commands to a table view, both built on the text the grid displays. Copying
 * turns the selected cells into tab-separated lines for the clipboard. Exporting asks for a file
 * name and hands TableFile a source that delivers rows on request, either the one set in m_source
 * or one made from the visible rows and columns. cellText() serves both paths, so a cell reads the
 * same on the clipboard and in a file written from the grid.
 */
#include "GridCopyExport.h"

#include "FileDialog.h"
#include "GridMessages.h"
#include "MessageBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace {

// Decides by the stored type, not by content: text made of digits is not a number here. cellText()
// picks its locale by this, gridSource() the kind of a column.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// The new object is a child of the view and is deleted with it, so the caller need not keep the
// pointer; of() finds it again.
GridCopyExport* GridCopyExport::attach(QTableView* view, const QString& fileName, QMenu* menu) {
    return new GridCopyExport(view, fileName, menu);
}

// Looks only at the view's direct children, so an object attached to a view nested inside this one
// is not returned. A null view gives null.
GridCopyExport* GridCopyExport::of(const QTableView* view) {
    return view ? view->findChild<GridCopyExport*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

GridCopyExport::GridCopyExport(QTableView* view, const QString& fileName, QMenu* menu)
    : QObject(view), m_view(view), m_fileName(fileName), m_menu(menu) {
    m_copy = new QAction(GridMessages::copy(), view);
    m_copy->setObjectName(QStringLiteral("GridCopyItem"));
    m_copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the grid that has the focus. With a window-wide context, two grids in
    // one window would make Ctrl+C ambiguous and neither action would run.
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_copy->setShortcutVisibleInContextMenu(true);
    m_export = new QAction(GridMessages::exportItem(), view);
    m_export->setObjectName(QStringLiteral("GridExportItem"));
    // The grid's own shortcut: the view's default Ctrl+C copies one cell only.
    view->addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &GridCopyExport::copy);
    connect(m_export, &QAction::triggered, this, &GridCopyExport::exportGrid);
    // A menu passed in is only extended, and showing it stays with its owner. Without one, the
    // view gets its own menu, and its context menu policy is changed so that a right click reaches
    // showMenu().
    if (m_menu) {
        m_menu->addSeparator();
    } else {
        m_menu = new QMenu(view);
        m_menu->setObjectName(QStringLiteral("GridMenu"));
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, &GridCopyExport::showMenu);
    }
    m_menu->addAction(m_copy);
    m_menu->addAction(m_export);
}

void GridCopyExport::showMenu(const QPoint& position) {
    // For a scroll area the requested position is relative to the viewport, not to the whole view
    // with its headers.
    m_menu->popup(m_view->viewport()->mapToGlobal(position));
}

QString GridCopyExport::cellText(int row, int column) const {
    const QVariant value = m_view->model()->index(row, column).data(Qt::DisplayRole);
    if (!value.isValid()) {
        return {};
    }
    // The delegate's text is what the grid shows (amounts with their decimals, dates in the grid's form); numbers
    // keep the program's decimal point whatever the language of the dates.
    const QLocale locale = isNumber(value) ? QLocale::c() : m_view->locale();
    // Same precedence as in the view: the column's delegate first, then the general one. If
    // neither is a QStyledItemDelegate, the value's plain text is used.
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(m_view->itemDelegateForColumn(column));
    if (!delegate) {
        delegate = qobject_cast<const QStyledItemDelegate*>(m_view->itemDelegate());
    }
    QString text = delegate ? delegate->displayText(value, locale) : value.toString();
    // Tabs and line breaks separate cells and rows in the copied text, so inside a cell they would
    // shift everything after them. Each character becomes one space, a CR LF pair therefore two.
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

QString GridCopyExport::selectedText() const {
    if (!m_view || !m_view->model() || !m_view->selectionModel()) {
        return {};
    }
    QModelIndexList cells = m_view->selectionModel()->selectedIndexes();
    // With nothing selected, the current cell is copied.
    if (cells.isEmpty() && m_view->currentIndex().isValid()) {
        cells << m_view->currentIndex();
    }
    if (cells.isEmpty()) {
        return {};
    }
    // Rows and columns in the order the grid shows them (a moved column stays where the user put it).
    QList<int> rows;
    QList<int> columns;
    // Remembers which cells were really selected, because the output is the full rectangle of
    // their rows and columns. Selecting A at row 0, column 0 and B at row 1, column 2 gives two
    // lines of two cells: A and an empty one, then an empty one and B.
    QSet<std::pair<int, int>> chosen;
    for (const QModelIndex& i : cells) {
        if (m_view->isColumnHidden(i.column()) || m_view->isRowHidden(i.row())) {
            continue;
        }
        rows << i.row();
        columns << i.column();
        chosen.insert({i.row(), i.column()});
    }
    const QHeaderView* header = m_view->horizontalHeader();
    std::sort(rows.begin(), rows.end());
    // unique() drops only neighbouring duplicates, so the sort has to come first; the same holds
    // for the columns below, where equal columns have equal visual positions and end up side by
    // side.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(columns.begin(), columns.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QStringList lines;
    for (int r : rows) {
        QStringList line;
        for (int c : columns) {
            line << (chosen.contains({r, c}) ? cellText(r, c) : QString());
        }
        lines << line.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void GridCopyExport::copy() {
    const QString text = selectedText();
    // An empty result leaves the clipboard's content as it was.
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

// Describes the whole grid regardless of the selection: visible columns in their displayed order
// and rows that are not hidden. Without a model the source stays as default-constructed.
TableFile::Source GridCopyExport::gridSource() const {
    TableFile::Source s;
    const QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
    if (!model) {
        return s;
    }
    const QHeaderView* header = m_view->horizontalHeader();
    QList<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!m_view->isColumnHidden(c)) {
            columns << c;
        }
    }
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!m_view->isRowHidden(r)) {
            rows << r;
        }
    }
    for (int c : columns) {
        s.titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A column is numbers when the model keeps numbers in it (codes kept as text stay text with their zeros).
        bool numeric = true;
        for (int r : rows) {
            const QVariant value = model->index(r, c).data(Qt::DisplayRole);
            // Nulls do not decide the kind, so a column holding only nulls, or one without rows,
            // counts as numeric; the first other value that is not a number settles it as text.
            if (!value.isNull() && value.isValid() && !isNumber(value)) {
                numeric = false;
                break;
            }
        }
        s.numeric << numeric;
    }
    s.rowCount = int(rows.size());
    // The row and column lists are copied into the function, but the cells are read when it is
    // called. This object, the view and its model must therefore stay unchanged until writing
    // ends. The index counts exported rows from 0 to rowCount - 1: with model row 1 hidden, index
    // 1 reads model row 2.
    s.row = [this, rows, columns](int i) {
        QStringList cells;
        for (int c : columns) {
            cells << cellText(rows[i], c);
        }
        return cells;
    };
    return s;
}

void GridCopyExport::exportGrid() {
    if (!m_view) {
        return;
    }
    // Documents is only the first suggestion; afterwards the folder of the last chosen file is
    // offered.
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    FileDialog::Request request;
    request.folder = m_folder;
    request.fileName = m_fileName + QStringLiteral(".xlsx");
    request.filters = {GridMessages::xlsxFilter(), GridMessages::csvFilter()};
    request.selectedFilter = GridMessages::xlsxFilter();
    QString path = FileDialog::getSaveFileName(m_view, request);
    if (path.isEmpty()) {
        return;
    }
    // Any other ending is kept and extended, so "sales.txt" becomes "sales.txt.csv". This has to
    // precede the write, which receives the final path.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".csv");
    }
    // Remembered before writing, so the next dialog opens there even if this write fails.
    m_folder = QFileInfo(path).absolutePath();
    const TableFile::Source source = m_source ? m_source() : gridSource();
    const QString failure = TableFile::write(path, source);
    // An empty string from write() means success; otherwise it is the message to show.
    if (!failure.isEmpty()) {
        MessageBox::warning(m_view, GridMessages::errorCaption(), failure);
        return;
    }
    MessageBox::information(m_view, GridMessages::doneCaption(), GridMessages::written(source.rowCount, path));
}
