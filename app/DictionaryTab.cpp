/*
 * Shows two editable dictionary tables side by side, each with a navigator, and turns clicks and
 * row changes into calls on that table's editor. The constructor builds the widgets only; bind()
 * attaches models, editors and signals and must come before the tab can edit anything. Navigator
 * actions go through navigate(), while leaving an edited row goes through followRow(), which posts
 * it. Both move the selection themselves, so they share the m_syncing flag, which stops a
 * selection change made during a post or re-read from starting another post.
 */
#include "DictionaryTab.h"

#include "DictionaryLists.h"
#include "GridColumns.h"
#include "GridCopyExport.h"
#include "MessageBox.h"
#include "PickListDelegate.h"
#include "TableEditor.h"
#include "TableModel.h"

#include "link/LinkMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using GridColumns::Format;

namespace {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// The leftmost shown column: where a new row is typed into.
int firstShownColumn(const QTableView* grid) {
    const QHeaderView* h = grid->horizontalHeader();
    // Walks the columns as they are seen on screen but returns the model's column number, which is
    // what an index needs. With every column hidden the answer is 0.
    for (int visual = 0; visual < h->count(); ++visual) {
        if (!h->isSectionHidden(h->logicalIndex(visual))) {
            return h->logicalIndex(visual);
        }
    }
    return 0;
}

// Keeps the current column, so moving up or down stays in the same field. Rows out of range are
// ignored, which lets callers pass -1 for an empty table or a row not found.
void selectRow(QTableView* grid, int row) {
    auto* model = grid->model();
    if (!model || row < 0 || row >= model->rowCount()) {
        return;
    }
    const QModelIndex current = grid->currentIndex();
    const int column = current.isValid() ? current.column() : firstShownColumn(grid);
    grid->setCurrentIndex(model->index(row, column));
}

} // namespace

DictionaryTab::DictionaryTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DictionaryTab"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);

    // A caption over a navigator over its grid.
    auto table = [this, layout](const QString& title, const char* navigatorName, const char* gridName, int width,
                                DbNavigator** navigator, QTableView** grid) {
        auto* column = new QVBoxLayout;
        column->addWidget(caption(title, this));
        *navigator = new DbNavigator(this);
        (*navigator)->setObjectName(QLatin1String(navigatorName));
        column->addWidget(*navigator);
        *grid = new QTableView(this);
        (*grid)->setObjectName(QLatin1String(gridName));
        GridColumns::styleEditable(*grid);
        (*grid)->setSelectionBehavior(QAbstractItemView::SelectItems);
        (*grid)->setFixedWidth(width);
        column->addWidget(*grid, 1);
        layout->addLayout(column);
    };

    table(QStringLiteral("Таблица сокращений групп товаров"), "DBNavigator2", "DBGrid5", 420, &m_navigator2,
          &m_dbGrid5);
    const QString hint = QStringLiteral("нажать ПКМ - Удалить");
    m_dbGrid5->setToolTip(hint);
    // The cells are drawn on the viewport, a widget of its own, so the hint is set on both.
    m_dbGrid5->viewport()->setToolTip(hint);
    m_dbGrid5->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* middle = new QVBoxLayout;
    // The legend names the navigator's own buttons (its "−" and "✔"), so that each line can be found on the bar.
    auto* instructions = new QLabel(QStringLiteral("Для изменения Справочников\n+   добавить запись\n"
                                                   "−   удалить запись\n✔   сохранить изменения"),
                                    this);
    instructions->setObjectName(QStringLiteral("DictionaryHint"));
    middle->addSpacing(40);
    middle->addWidget(instructions);
    middle->addStretch(1);
    layout->addLayout(middle);

    table(QStringLiteral("Таблица кодов УКТ ВЭД"), "DBNavigator3", "DBGrid6", 300, &m_navigator3, &m_dbGrid6);
    layout->addStretch(1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* remove = m_popup->addAction(QStringLiteral("Удалить"));
    remove->setObjectName(QStringLiteral("N27"));
    connect(remove, &QAction::triggered, this, &DictionaryTab::N27Click);
    connect(m_dbGrid5, &QWidget::customContextMenuRequested, this, &DictionaryTab::DBGrid5MouseUp);
    GridCopyExport::attach(m_dbGrid5, QStringLiteral("Сокращения"), m_popup);
    GridCopyExport::attach(m_dbGrid6, QStringLiteral("Коды УКТ ВЭД"));

    // The delegates start with empty lists: bind() fills the two pick lists, and applyColumns()
    // puts each delegate on its column. They are children of the tab because a view does not take
    // ownership of its column delegates.
    m_typePick = new PickListDelegate({}, this);
    m_kfPick = new PickListDelegate({}, this);
    m_kfPick->setClassCode(true);
    m_codeEdit = new PickListDelegate({}, this);
    m_codeEdit->setClassCode(true);

    // Until bind() has made the editors, there is nothing for the navigators to act on.
    m_navigator2->setEnabled(false);
    m_navigator3->setEnabled(false);
}

void DictionaryTab::bind(DictionaryLists* lists) {
    m_lists = lists;
    if (!lists->dictionaryModel() || !lists->kfModel()) {
        return; // no database: the grids stay empty
    }
    // The models go in first: setModel() gives a grid a new selection model, and the connections
    // below must be made to that one.
    m_dbGrid5->setModel(lists->dictionaryModel());
    m_dbGrid6->setModel(lists->kfModel());
    m_dictionary = new TableEditor(lists->dictionaryModel(), QStringLiteral("id_k"), this);
    m_codes = new TableEditor(lists->kfModel(), QStringLiteral("id_kf"), this);
    m_typePick->setItems(lists->typeNames());
    m_kfPick->setItems(lists->kfCodes());
    applyColumns();

    struct Pair {
        QTableView* grid;
        TableEditor* editor;
        DbNavigator* navigator;
    };
    for (const Pair& p : {Pair{m_dbGrid5, m_dictionary, m_navigator2}, Pair{m_dbGrid6, m_codes, m_navigator3}}) {
        QTableView* grid = p.grid;
        TableEditor* editor = p.editor;
        // A post re-reads the table; a cell editor still open (its text is already in the row) closes first.
        connect(grid->model(), &QAbstractItemModel::modelAboutToBeReset, grid, [grid] {
            if (QWidget* open = grid->indexWidget(grid->currentIndex())) {
                // closeEditor is a protected slot of the view, so it is called by name. The direct
                // connection closes the editor before the reset goes on, while its index is still
                // valid.
                QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, open),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            }
        });
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, grid, editor](const QModelIndex& current, const QModelIndex& previous) {
                    followRow(grid, editor, current, previous);
                });
        connect(editor, &TableEditor::editingChanged, p.navigator, &DbNavigator::setEditing);
        connect(editor, &TableEditor::failed, this, &DictionaryTab::showFailure);
        p.navigator->setEnabled(true);
    }
    connect(lists->dictionaryModel(), &QAbstractItemModel::modelReset, this, &DictionaryTab::applyColumns);
    connect(m_navigator2, &DbNavigator::triggered, this,
            [this](DbNavigator::Action a) { navigate(m_dbGrid5, m_dictionary, a); });
    connect(m_navigator3, &DbNavigator::triggered, this, [this](DbNavigator::Action a) {
        // The order matters: the pick list is refilled from the rows held now, and only then does
        // navigate() re-read the table.
        DBNavigator3BeforeAction(a);
        navigate(m_dbGrid6, m_codes, a);
    });
    connect(lists, &DictionaryLists::kfCodesChanged, m_kfPick, &PickListDelegate::setItems);
}

// Finds the delegate columns by field name, so they do not depend on the order of the fields in
// the table. It needs m_lists and both models, which bind() has checked before the first call.
void DictionaryTab::applyColumns() {
    GridColumns::apply(m_dbGrid5, {
                                      {"name_pr", QStringLiteral("Наименование"), Format::Plain, 120, true},
                                      {"type", QStringLiteral("Сокращение"), Format::Plain, 170},
                                      {"kf", QStringLiteral("Код УКТ ВЭД"), Format::Plain, 140},
                                  });
    GridColumns::apply(m_dbGrid6, {{"kf", QStringLiteral("Код УКТ ВЭД"), Format::Plain, 160}});
    auto* f = m_lists->dictionaryModel();
    m_dbGrid5->setItemDelegateForColumn(f->fieldIndex(QStringLiteral("type")), m_typePick);
    m_dbGrid5->setItemDelegateForColumn(f->fieldIndex(QStringLiteral("kf")), m_kfPick);
    m_dbGrid6->setItemDelegateForColumn(m_lists->kfModel()->fieldIndex(QStringLiteral("kf")), m_codeEdit);
}

// Does nothing for a move within the same row, when either index is invalid (as at the first
// selection or after a reset), or when there is nothing to post.
void DictionaryTab::followRow(QTableView* grid, TableEditor* editor, const QModelIndex& current,
                              const QModelIndex& previous) {
    // Moving to another row posts the edits of the row left, as the navigator's post would.
    if (m_syncing || !previous.isValid() || !current.isValid() || current.row() == previous.row() ||
        !editor->hasPendingEdits()) {
        return;
    }
    const QScopedValueRollback<bool> guard(m_syncing, true);
    // The row the user moved to is handed to post() by pointer, because the re-read can put rows
    // in another order: a changed name may sort elsewhere. The selection then goes to the row
    // number that comes back, in the column the user chose; after a failed post it is left alone.
    int row = current.row();
    const int column = current.column();
    if (editor->post(&row) && row >= 0) {
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
}

void DictionaryTab::navigate(QTableView* grid, TableEditor* editor, DbNavigator::Action action) {
    using A = DbNavigator::Action;
    auto* model = editor->model();
    // Without a current cell this is -1, so both Prior and Next then lead to row 0. In an empty
    // table last is -1 and selectRow() ignores the move.
    const int row = grid->currentIndex().row();
    const int last = model->rowCount() - 1;
    switch (action) {
    // The four moves run without the guard on purpose: leaving an edited row this way posts it
    // through followRow(), just as a click on another row does.
    case A::First:
        selectRow(grid, 0);
        break;
    case A::Prior:
        selectRow(grid, std::max(0, row - 1));
        break;
    case A::Next:
        selectRow(grid, std::min(last, row + 1));
        break;
    case A::Last:
        selectRow(grid, last);
        break;
    case A::Insert: {
        // Selecting the new row must not count as leaving an edited one, or followRow() could post
        // before anything has been typed.
        const QScopedValueRollback<bool> guard(m_syncing, true);
        const int added = editor->insert();
        // A negative number means no row was added. Otherwise the new row's first visible cell
        // opens for typing.
        if (added >= 0) {
            const QModelIndex cell = model->index(added, firstShownColumn(grid));
            grid->setCurrentIndex(cell);
            grid->setFocus();
            grid->edit(cell);
        }
        break;
    }
    case A::Delete:
        if (row >= 0 && MessageBox::question(this, LinkMessages::ravik(), QStringLiteral("Удалить запись?"))) {
            const QScopedValueRollback<bool> guard(m_syncing, true);
            if (editor->removeRow(row)) {
                // Selects the row that moved up into the gap, or the new last row: after removing
                // row 4 of five, min(4, 3) gives 3.
                selectRow(grid, std::min(row, model->rowCount() - 1));
            }
        }
        break;
    case A::Edit:
        if (row >= 0) {
            grid->setFocus();
            grid->edit(grid->currentIndex());
        }
        break;
    case A::Post: {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        // Goes in as the current row and comes back as the place to select, since the re-read
        // after a post can move the record.
        int keep = row;
        if (editor->post(&keep)) {
            selectRow(grid, keep);
        }
        break;
    }
    case A::Cancel: {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        editor->cancel();
        // The table may be shorter than before, so the old row number is held at the last row.
        selectRow(grid, std::min(row, model->rowCount() - 1));
        break;
    }
    case A::Refresh: {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        // Row numbers can shift in a re-read, so the record is remembered by its id, taken before
        // the refresh. An id of 0 means there is none to look for, and the first row is selected.
        const qint64 id = editor->idOf(row);
        if (editor->refresh()) {
            selectRow(grid, id != 0 ? editor->rowOf(id) : 0);
        }
        break;
    }
    }
}

void DictionaryTab::DBNavigator3BeforeAction(DbNavigator::Action action) {
    if (action != DbNavigator::Action::Refresh || !m_lists) {
        return;
    }
    // Draws the bar at once, without waiting for the event loop, which gets no turn until the
    // refresh that follows is over.
    m_navigator3->repaint();
    // From the rows as they stand before the re-read: codes posted in this run are among them.
    m_lists->Refrehkf();
}

void DictionaryTab::DBGrid5MouseUp(const QPoint& position) {
    // The pop-up acts on the cell under the pointer, which the right click selects first.
    const QModelIndex under = m_dbGrid5->indexAt(position);
    // A click below the last row hits no cell and leaves the current one as it is. Otherwise the
    // change of cell runs through followRow(), so edits in the row left are posted before the menu
    // opens.
    if (under.isValid()) {
        m_dbGrid5->setCurrentIndex(under);
    }
    m_popup->popup(m_dbGrid5->viewport()->mapToGlobal(position));
}

void DictionaryTab::N27Click() {
    if (!m_dictionary) {
        return;
    }
    const QModelIndex cell = m_dbGrid5->currentIndex();
    if (!cell.isValid()) {
        return;
    }
    // The cell's value as the grid shows it (a code without decimals).
    auto* shown = qobject_cast<QStyledItemDelegate*>(m_dbGrid5->itemDelegateForIndex(cell));
    const QVariant value = cell.data(Qt::EditRole);
    // Sent before the question, so the value is traced even when the user then declines.
    emit traceLine(shown ? shown->displayText(value, locale()) : value.toString());
    // The selected row goes, whatever its name; rows added on this tab have none to find them by.
    if (!MessageBox::question(this, LinkMessages::ravik(), QStringLiteral("Удалить запись?"))) {
        return;
    }
    // Keeps followRow() quiet while the removal and the new selection change the current cell.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    // Copied out first: the index must not be used once the row is gone and the model has changed.
    const int row = cell.row();
    if (m_dictionary->removeRow(row)) {
        selectRow(m_dbGrid5, std::min(row, m_dictionary->model()->rowCount() - 1));
    }
}

// Both editors report here, so a failed post, insert or delete in either table is shown the same
// way.
void DictionaryTab::showFailure(const QString& message) {
    MessageBox::warning(this, LinkMessages::ravik(), message);
}
