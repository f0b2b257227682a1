/*
 * Builds the register tab, a grid of registers beside a memo with the receipt header, and keeps it
 * in step with a RegisterList. Moves in the grid, typing in the memo and navigator actions become
 * calls on the list; the list answers with activeRegisterChanged, and showActive() rewrites both
 * views from it. m_syncing is set during such rewrites, so that the signals they raise are not
 * taken for the user's input. bind() has to come before any navigation.
 */
#include "RegisterTab.h"

#include "DbNavigator.h"
#include "GridColumns.h"
#include "MessageBox.h"
#include "PickListDelegate.h"
#include "RegisterList.h"
#include "RegisterModel.h"

#include "link/LinkMessages.h"
#include "link/ReadHeader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

RegisterTab::RegisterTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RegisterTab"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);

    auto* left = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Таблица РРО и параметров подключения"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    left->addWidget(caption);
    m_navigator = new DbNavigator(this);
    left->addWidget(m_navigator);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid4"));
    GridColumns::styleEditable(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setFixedWidth(520);
    left->addWidget(m_grid, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Шапка Чека РРО"), this));
    m_inf = new QPlainTextEdit(this);
    m_inf->setObjectName(QStringLiteral("DBMemo1"));
    m_inf->setFixedHeight(180);
    m_inf->setFont(QFont(QStringLiteral("Courier New"), 9));
    right->addWidget(m_inf);
    m_readHeader = new QPushButton(QStringLiteral("Считать Шапку Чека"), this);
    m_readHeader->setObjectName(QStringLiteral("ReadHeaderButton"));
    m_readHeader->setEnabled(false);
    m_readHeader->setFixedWidth(160);
    right->addWidget(m_readHeader);
    m_find = new QPushButton(QStringLiteral("Найти РРО"), this);
    m_find->setObjectName(QStringLiteral("FindRroButton"));
    m_find->setFixedWidth(160);
    right->addWidget(m_find);
    right->addStretch(1);
    layout->addLayout(right, 1);

    // The view does not take ownership of column delegates, so the tab is their parent.
    m_znPick = new PickListDelegate({QStringLiteral("КФ0000"), QStringLiteral("КР0000"), QStringLiteral("КМ0000"),
                                     QStringLiteral("КТ0000"), QStringLiteral("КМ0000")},
                                    this);
    m_passPick = new PickListDelegate({QStringLiteral("LAN")}, this);
    m_ipPick = new PickListDelegate({QStringLiteral("115200"), QStringLiteral("192.168.1.220")}, this);

    m_navigator->setEnabled(false);
    m_inf->setEnabled(false);
    connect(m_navigator, &DbNavigator::triggered, this, [this](DbNavigator::Action a) { navigate(int(a)); });
}

void RegisterTab::setConnectionTypes(const QStringList& types) {
    m_passPick->setItems(types);
}

// Call it after RegisterList::open(), since a null model ends it early. setModel() comes before
// the connections: it creates the selection model used below, and lets the view handle a reset
// before applyColumns() runs on the same signal.
void RegisterTab::bind(RegisterList* registers) {
    m_registers = registers;
    RegisterModel* model = registers->model();
    if (!model) {
        return; // no database: the grid stays empty
    }
    m_grid->setModel(model);
    applyColumns();
    m_navigator->setEnabled(true);
    m_inf->setEnabled(true);

    connect(model, &QAbstractItemModel::modelReset, this, &RegisterTab::applyColumns);
    // A post re-reads the table; the cell editor (whose text the row already has) closes first.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex())) {
            // closeEditor is a protected slot, so it is called by name; the direct call finishes
            // before the reset invalidates the editor's index.
            QMetaObject::invokeMethod(m_grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The list may store pending edits first and stay on the old register when that
                // fails; showActive() then moves the grid back.
                if (!m_syncing && current.isValid()) {
                    m_registers->setActiveRow(current.row());
                }
            });
    connect(registers, &RegisterList::activeRegisterChanged, this, &RegisterTab::showActive);
    connect(registers, &RegisterList::editingChanged, m_navigator, &DbNavigator::setEditing);
    connect(m_inf, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing) {
            m_registers->setPendingInf(ReadHeader::withLineEnds(m_inf->toPlainText()));
        }
    });
    // The first register became active in open(), before these connections existed, so the views
    // are filled by hand once.
    showActive();
}

void RegisterTab::applyColumns() {
    auto* model = m_registers ? m_registers->model() : nullptr;
    if (!model) {
        return;
    }
    model->setHeaderData(model->znColumn(), Qt::Horizontal, QStringLiteral("заводской номер"));
    model->setHeaderData(model->passColumn(), Qt::Horizontal, QStringLiteral("подключение"));
    // The caption begins with a Latin C, as the register table always showed it.
    model->setHeaderData(model->ipColumn(), Qt::Horizontal, QStringLiteral("Cкорость / IP "));
    QHeaderView* h = m_grid->horizontalHeader();
    // Sections move visually only; the logical columns used below stay the same. If id_zn, zn,
    // pass, ip stand at 0 to 3, zn moves from 1 to 0, pass from 2 to 1 and ip from 3 to 2, leaving
    // id_zn last. A repeated run finds them in place.
    const int order[] = {model->znColumn(), model->passColumn(), model->ipColumn()};
    for (int i = 0; i < 3; ++i) {
        const int from = h->visualIndex(order[i]);
        if (from != i) {
            h->moveSection(from, i);
        }
    }
    m_grid->setColumnHidden(model->idColumn(), true);
    m_grid->setColumnHidden(model->infColumn(), true);
    m_grid->setColumnWidth(model->znColumn(), 170);
    m_grid->setColumnWidth(model->passColumn(), 140);
    m_grid->setItemDelegateForColumn(model->znColumn(), m_znPick);
    m_grid->setItemDelegateForColumn(model->passColumn(), m_passPick);
    m_grid->setItemDelegateForColumn(model->ipColumn(), m_ipPick);
}

void RegisterTab::showActive() {
    const QScopedValueRollback<bool> guard(m_syncing, true);
    auto* model = m_registers->model();
    const int row = m_registers->activeRow();
    if (row >= 0) {
        const QModelIndex current = m_grid->currentIndex();
        // Keeps the user's column when the row is unchanged; another row starts at the factory
        // number, since id_zn is hidden.
        const int column = current.isValid() && current.row() == row ? current.column() : model->znColumn();
        m_grid->setCurrentIndex(model->index(row, column));
    } else {
        m_grid->selectionModel()->clearSelection();
    }
    // With no active register the list returns an empty row, which clears the memo.
    m_inf->setPlainText(m_registers->activeRegister().inf);
}

void RegisterTab::navigate(int a) {
    using A = DbNavigator::Action;
    auto* model = m_registers->model();
    const int row = m_registers->activeRow();
    switch (A(a)) {
    case A::First:
        m_registers->setActiveRow(0);
        break;
    case A::Prior:
        m_registers->setActiveRow(std::max(0, row - 1));
        break;
    case A::Next:
        // With 3 rows and row 2 active this asks for min(2, 3) = 2, which setActiveRow() ignores
        // as already active. In an empty table it asks for -1, ignored likewise.
        m_registers->setActiveRow(std::min(model->rowCount() - 1, row + 1));
        break;
    case A::Last:
        m_registers->setActiveRow(model->rowCount() - 1);
        break;
    case A::Insert: {
        // insert() may store pending edits and re-read the table first, so the new row comes from
        // its result; -1 means the storing failed or the model refused the row.
        const int r = m_registers->insert();
        if (r >= 0) {
            m_grid->setFocus();
            m_grid->edit(model->index(r, model->znColumn()));
        }
        break;
    }
    case A::Delete:
        if (row >= 0 && MessageBox::question(this, LinkMessages::ravik(), QStringLiteral("Удалить запись?"))) {
            m_registers->deleteActive();
        }
        break;
    case A::Edit:
        if (row >= 0) {
            m_grid->setFocus();
            m_grid->edit(m_grid->currentIndex());
        }
        break;
    case A::Post:
        // A cell still being typed in counts as part of the post.
        m_registers->post();
        break;
    case A::Cancel:
        m_registers->cancel();
        break;
    case A::Refresh:
        m_registers->refresh();
        break;
    }
}

void RegisterTab::setPendingHeader(const QString& inf) {
    if (!m_registers) {
        return;
    }
    {
        // Without the guard the textChanged handler would also report this text, with its line
        // ends reworked; the list gets inf once, exactly as passed in.
        const QScopedValueRollback<bool> guard(m_syncing, true);
        m_inf->setPlainText(inf);
    }
    m_registers->setPendingInf(inf);
}

void RegisterTab::setRegisterChoiceLocked(bool locked) {
    // Unlocking must not enable the navigator of a tab with no table behind it. The memo is left
    // alone, so the lock does not stop typing in the header.
    const bool bound = m_registers && m_registers->model();
    m_grid->setEnabled(!locked);
    m_navigator->setEnabled(bound && !locked);
}
