/*
 * Builds the journal tab and keeps its grids in step with a JournalCascade. The cascade owns the
 * current rows: a row chosen in a grid is passed to it, and its row signals come back to set the
 * grid's selection, with m_syncing stopping the echo. Each model reset applies the column layout
 * again. bind() has to run before the grids show data; the buttons and menu actions carry no
 * commands here and are only handed out and enabled or disabled.
 */
#include "JournalTab.h"

#include "GridColumns.h"
#include "GridCopyExport.h"
#include "JournalAuditPanel.h"
#include "JournalCascade.h"
#include "PopupPlacement.h"
#include "ReceiptTypeDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using GridColumns::Format;

JournalTab::JournalTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("JournalTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("JournalControls"));
    m_controls->setFixedHeight(30);
    m_controlsLayout = new QHBoxLayout(m_controls);
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_refresh = new QPushButton(QStringLiteral("Обновить"), m_controls);
    m_refresh->setObjectName(QStringLiteral("RefreshButton"));
    m_refresh->setMinimumWidth(110);
    // Disabled until setCommandsEnabled() says otherwise, as is the stop button. The button for
    // all registers is not governed by that method and stays enabled.
    m_refresh->setEnabled(false);
    m_controlsLayout->addWidget(m_refresh);
    m_refreshAll = new QPushButton(QStringLiteral("Обновить все"), m_controls);
    m_refreshAll->setObjectName(QStringLiteral("RefreshAllButton"));
    m_refreshAll->setToolTip(QStringLiteral("Считать КЛЭФ всех РРО таблицы, нескольких сразу"));
    m_controlsLayout->addWidget(m_refreshAll);
    m_controlsLayout->addSpacing(12);
    m_controlsLayout->addWidget(new QLabel(QStringLiteral("С отчёта №"), m_controls));
    // A plain text field without a validator: startNumber() returns whatever was typed, including
    // an empty string, and its reader has to interpret it.
    m_startNumber = new QLineEdit(QStringLiteral("1"), m_controls);
    m_startNumber->setObjectName(QStringLiteral("StartZEdit"));
    m_startNumber->setFixedWidth(60);
    m_controlsLayout->addWidget(m_startNumber);
    m_controlsLayout->addSpacing(12);
    m_stop = new QPushButton(QStringLiteral("Стоп"), m_controls);
    m_stop->setObjectName(QStringLiteral("JournalStopButton"));
    m_stop->setEnabled(false);
    m_controlsLayout->addWidget(m_stop);
    m_controlsLayout->addSpacing(16);
    m_progress = new QProgressBar(m_controls);
    m_progress->setObjectName(QStringLiteral("JournalProgress"));
    m_progress->setFixedWidth(220);
    // The bar shows no text of its own because the label beside it carries the exact count and the
    // time left.
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_controlsLayout->addWidget(m_progress);
    m_progressText = new QLabel(m_controls);
    m_progressText->setObjectName(QStringLiteral("JournalProgressText"));
    m_controlsLayout->addWidget(m_progressText);
    m_controlsLayout->addStretch(1);
    m_deleteData = new QPushButton(QStringLiteral("Удалить Данные"), m_controls);
    m_deleteData->setObjectName(QStringLiteral("DeleteDataButton"));
    m_deleteData->setMinimumWidth(120);
    m_deleteData->setEnabled(false);
    m_controlsLayout->addWidget(m_deleteData);
    layout->addWidget(m_controls);

    m_zGrid = new QTableView(this);
    m_zGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_chGrid = new QTableView(this);
    m_chGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_prGrid = new QTableView(this);
    m_prGrid->setObjectName(QStringLiteral("DBGrid3"));
    for (QTableView* v : {m_zGrid, m_chGrid, m_prGrid}) {
        GridColumns::styleReadOnly(v);
    }

    auto* vertical = new QSplitter(Qt::Vertical, this);
    auto* lower = new QSplitter(Qt::Horizontal, vertical);
    vertical->addWidget(m_zGrid);
    // The lower splitter already belongs to this one through its parent; adding it after the Z
    // grid fixes its place as the second pane, with the audit panel third.
    vertical->addWidget(lower);
    lower->addWidget(m_chGrid);
    lower->addWidget(m_prGrid);
    m_audit = new JournalAuditPanel(vertical);
    vertical->addWidget(m_audit);
    // Shared as the two grids' columns need (the receipts' totals name the payment), and so when the window grows.
    lower->setSizes({610, 430});
    // The same proportion as the starting sizes: 610 to 430 is 61 to 43. Change both together.
    lower->setStretchFactor(0, 61);
    lower->setStretchFactor(1, 43);
    // QSplitter scales these to the height it really has, so they act as proportions between the Z
    // grid, the lower pair and the audit panel.
    vertical->setSizes({150, 220, 150});
    vertical->setChildrenCollapsible(false);
    lower->setChildrenCollapsible(false);
    layout->addWidget(vertical, 1);

    m_receiptMenu = new QMenu(this);
    m_receiptMenu->setObjectName(QStringLiteral("ReceiptMenu"));
    m_view = m_receiptMenu->addAction(QStringLiteral("Просмотр"));
    m_view->setObjectName(QStringLiteral("ViewReceiptItem"));
    m_delete = m_receiptMenu->addAction(QStringLiteral("Удалить"));
    m_delete->setObjectName(QStringLiteral("DeleteReceiptItem"));
    m_view->setEnabled(false);
    m_delete->setEnabled(false);
    // The filter sits on the viewport because a table view receives its mouse events there;
    // installed on the grid itself it would miss the clicks over the cells.
    m_chGrid->viewport()->installEventFilter(this);
    GridCopyExport::attach(m_zGrid, QStringLiteral("Z-отчёты"));
    GridCopyExport::attach(m_chGrid, QStringLiteral("Чеки"), m_receiptMenu);
    GridCopyExport::attach(m_prGrid, QStringLiteral("Строки чеков"));
}

// Only watches: the base class result is returned even after the menu was opened, so the grid
// still handles the release itself.
bool JournalTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chGrid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            openReceiptMenu(mouse->position().toPoint());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gathers three positions for the placement rule: the client area's origin on the screen, the
// grid's offset inside the tab, and the pointer inside the grid. The resulting point is then
// moved, if needed, to fit the screen. If the tab is not inside a QMainWindow with a central
// widget, the top-level window itself serves as the client area.
void JournalTab::openReceiptMenu(const QPoint& pointerOnViewport) {
    // The client area is the main window's central part (below its menu bar); the grid's edges count from the tab.
    QWidget* client = window();
    if (const auto* main = qobject_cast<QMainWindow*>(client); main && main->centralWidget()) {
        client = main->centralWidget();
    }
    // The pointer arrives in viewport coordinates, which exclude the headers. Mapping it to the
    // grid adds them back: under a header 24 pixels high, and with no frame, y 10 on the viewport
    // is y 34 in the grid.
    const QPoint wanted =
        PopupPlacement::receiptMenuPoint(client->mapToGlobal(QPoint(0, 0)), m_chGrid->mapTo(this, QPoint(0, 0)),
                                         m_chGrid->viewport()->mapTo(m_chGrid, pointerOnViewport));
    const QScreen* screen = m_chGrid->screen();
    // The size hint stands for the menu's size, as the menu may not have been laid out before it
    // is first shown. Without a screen the wanted point is used unchanged.
    const QPoint at =
        screen ? PopupPlacement::keptOnScreen(wanted, m_receiptMenu->sizeHint(), screen->availableGeometry()) : wanted;
    // popup() returns at once, unlike exec(), so the event filter is not held up while the menu is
    // open.
    m_receiptMenu->popup(at);
}

// Meant to be called once with a non-null cascade that outlives its use by the tab: the pointer is
// kept without ownership, and a second call would add a second set of connections.
void JournalTab::bind(JournalCascade* journal) {
    m_journal = journal;
    // The models have to be set before the selection connections below, because setModel() gives
    // the view a new selection model and connections to the former one would no longer report.
    m_zGrid->setModel(journal->zReportModel());
    m_chGrid->setModel(journal->receiptModel());
    m_prGrid->setModel(journal->lineModel());
    m_audit->bind(journal);
    // Running a new query resets the model, and the header's sections are rebuilt with it, so the
    // layout is applied after each reset.
    connect(journal->zReportModel(), &QAbstractItemModel::modelReset, this, &JournalTab::applyZColumns);
    connect(journal->receiptModel(), &QAbstractItemModel::modelReset, this, &JournalTab::applyReceiptColumns);
    connect(journal->lineModel(), &QAbstractItemModel::modelReset, this, &JournalTab::applyLineColumns);
    // The models may already hold results whose reset came before these connections, so the layout
    // is applied once by hand.
    applyZColumns();
    applyReceiptColumns();
    applyLineColumns();

    // Passes on a row chosen in the grid. An invalid index, as when the selection is cleared, is
    // ignored, so emptying a grid never sends row -1 to the cascade.
    connect(m_zGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!m_syncing && i.isValid()) {
            m_journal->setCurrentZRow(i.row());
        }
    });
    connect(m_chGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!m_syncing && i.isValid()) {
            m_journal->setCurrentReceiptRow(i.row());
        }
    });
    connect(journal, &JournalCascade::zReportRowChanged, this, [this](int row) {
        // Selecting the row raises currentRowChanged, which would call the cascade again from
        // inside its own signal; the flag makes that handler skip it. The guard restores the
        // earlier value rather than plain false, so nested signals keep the flag set until the
        // outermost one ends.
        const QScopedValueRollback<bool> guard(m_syncing, true);
        selectRow(m_zGrid, row);
    });
    connect(journal, &JournalCascade::receiptRowChanged, this, [this](int row) {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        selectRow(m_chGrid, row);
    });
    // The cascade may have had its current rows before the tab was bound, and no signal will
    // repeat them, so both selections are taken over here under the same guard.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    selectRow(m_zGrid, journal->currentZRow());
    selectRow(m_chGrid, journal->currentReceiptRow());
}

QString JournalTab::startNumber() const {
    return m_startNumber->text();
}

void JournalTab::resetStartNumber() {
    m_startNumber->setText(QStringLiteral("1"));
}

void JournalTab::setCommandsEnabled(bool refresh, bool stop) {
    m_refresh->setEnabled(refresh);
    m_stop->setEnabled(stop);
}

// Deleting one receipt and deleting the register's whole data share the one flag, so the button
// and the menu action are always enabled together.
void JournalTab::setReceiptCommandsEnabled(bool view, bool remove) {
    m_view->setEnabled(view);
    m_delete->setEnabled(remove);
    m_deleteData->setEnabled(remove);
}

QString JournalTab::selectedReceiptCell() const {
    // Without a current cell the index is invalid, its data is an empty variant and the result is
    // an empty string.
    return m_chGrid->currentIndex().data().toString();
}

void JournalTab::setRefreshCaption(const QString& caption) {
    m_refresh->setText(caption);
}

// The bar takes int while the counts are 64-bit, so both are capped at 1 << 30, that is
// 1073741824; the label prints the uncapped numbers. Above the cap the bar fills early: with a
// total three times the cap it is full at a third of the way. A total of 0 gives the range 0 to 0,
// which Qt draws as a busy indicator.
void JournalTab::showProgress(const QString& what, qint64 done, qint64 total, const QString& timeLeft) {
    m_progress->setRange(0, int(std::min<qint64>(total, 1 << 30)));
    m_progress->setValue(int(std::min<qint64>(done, 1 << 30)));
    m_progress->show();
    const QString text = QStringLiteral("%1 %2 из %3").arg(what).arg(done).arg(total);
    // The time left is added after a comma only when there is one, so 3 of 12 without an estimate
    // ends right after the total.
    m_progressText->setText(timeLeft.isEmpty() ? text : text + QStringLiteral(", ") + timeLeft);
}

void JournalTab::hideProgress() {
    m_progress->hide();
    m_progressText->clear();
}

// Makes the row current and selected, or clears both when the row does not exist. It raises the
// view's selection signals, so callers in this class hold m_syncing while it runs.
void JournalTab::selectRow(QTableView* view, int row) {
    if (!view->model() || !view->selectionModel()) {
        return;
    }
    // Row -1 is how the cascade says there is no current row; a row past the end is treated alike.
    if (row < 0 || row >= view->model()->rowCount()) {
        view->selectionModel()->clear();
        return;
    }
    // The leftmost shown column, so that selecting never scrolls the grid sideways.
    const QHeaderView* h = view->horizontalHeader();
    // Goes through the columns in the order they appear, since a header may show them in another
    // order than the model. With the visual order 2, 0, 1 and column 2 hidden, column 0 is chosen.
    // If every column is hidden, 0 remains.
    int column = 0;
    for (int visual = 0; visual < h->count(); ++visual) {
        if (!h->isSectionHidden(h->logicalIndex(visual))) {
            column = h->logicalIndex(visual);
            break;
        }
    }
    const QModelIndex index = view->model()->index(row, column);
    // Moves the current index and the selection in one call; the Rows flag extends the selection
    // from this one cell to the whole row.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

// Runs once from bind() and then after every reset of the Z report model. The turnover and return
// columns count through the same letters in the same order, so STax2 and SRet2 both belong to В.
void JournalTab::applyZColumns() {
    GridColumns::apply(m_zGrid, {
                                    {"z", QStringLiteral("Z отчёт"), Format::Plain, 55},
                                    {"data_z", QStringLiteral("Дата отчёта"), Format::DateTime, 118},
                                    {"NChk", QStringLiteral("кол.чеков"), Format::Plain, 62},
                                    {"NRet", QStringLiteral("кол.врзвратов"), Format::Plain, 62, true},
                                    {"STax0", QStringLiteral("оборот А"), Format::Plain, 68},
                                    {"STax1", QStringLiteral("оборот Б"), Format::Plain, 68},
                                    {"STax2", QStringLiteral("оборот В"), Format::Plain, 68},
                                    {"STax3", QStringLiteral("оборот Г"), Format::Plain, 68},
                                    {"STax4", QStringLiteral("оборот Х"), Format::Plain, 68},
                                    {"SRet0", QStringLiteral("возврат А"), Format::Plain, 68},
                                    {"SRet1", QStringLiteral("возврат Б"), Format::Plain, 68},
                                    {"SRet2", QStringLiteral("возврат В"), Format::Plain, 68},
                                    {"SRet3", QStringLiteral("возврат Г"), Format::Plain, 68},
                                    {"SRet4", QStringLiteral("возврат Х"), Format::Plain, 68},
                                });
}

// Besides the layout, this gives the type column its own delegate, which has to be done anew
// whenever the query, and with it perhaps the column's position, changes.
void JournalTab::applyReceiptColumns() {
    GridColumns::apply(m_chGrid,
                       {
                           // Every receipt shown is of the Z report chosen above: its number would only repeat it.
                           {"z", QStringLiteral("Z отчёт"), Format::Plain, 55, true},
                           {"di_chek", QStringLiteral("номер"), Format::Plain, 55},
                           {"data_ch", QStringLiteral("время"), Format::DateTime, 118},
                           {"type_ch", QStringLiteral("Тип чека"), Format::Plain, 125},
                           // The total with its way of payment: "1255.43 Готівка" whole.
                           {"sum_ch", QStringLiteral("Итог"), Format::Plain,
                            m_chGrid->fontMetrics().horizontalAdvance(QStringLiteral("00000.00 Готівка")) + 12},
                           {"sum_ch2", QStringLiteral("округл."), Format::Plain, 55},
                           {"sum_ch3", QStringLiteral("-Скидка/+Наценка"), Format::Plain, 105},
                       });
    // The type in words, a cancelled receipt marked.
    const auto* model = qobject_cast<const QSqlQueryModel*>(m_chGrid->model());
    if (model) {
        // A model without a usable query has an empty record, so the index is -1 and no delegate
        // is set.
        const int type = model->record().indexOf(QStringLiteral("type_ch"));
        if (type >= 0) {
            auto* delegate = new ReceiptTypeDelegate(m_chGrid);
            // The delegate is told where the total stands by index, looked up in the same record;
            // -1 is passed if the query has no such column.
            delegate->setTotalColumn(model->record().indexOf(QStringLiteral("sum_ch")));
            // A view does not delete the delegate it is given, and the old one would otherwise
            // live as a child of the grid until the grid itself goes, one more for each reset.
            // deleteLater() is used since the old delegate is still installed until the next call
            // replaces it.
            if (QAbstractItemDelegate* old = m_chGrid->itemDelegateForColumn(type)) {
                old->deleteLater();
            }
            m_chGrid->setItemDelegateForColumn(type, delegate);
        }
    }
}

// Runs again after each reset of the line model, so after a change of the current receipt too.
void JournalTab::applyLineColumns() {
    GridColumns::apply(m_prGrid, {
                                     // A line's receipt number and time are those of the receipt chosen beside it.
                                     {"di_chek", QStringLiteral("ID чека"), Format::Plain, 55, true},
                                     {"data_pr", QStringLiteral("время"), Format::DateTime, 118, true},
                                     {"code_pr", QStringLiteral("код "), Format::Plain, 60},
                                     {"name_pr", QStringLiteral("товар"), Format::Plain, 140},
                                     {"tax_pr", QStringLiteral("налог"), Format::Plain, 40, true},
                                     // Only the 2021 journal format names a line's department.
                                     {"dep", QStringLiteral("отдел"), Format::Plain, 40, false, true},
                                     {"price_pr", QStringLiteral("цена"), Format::Money, 65},
                                     {"qty_pr", QStringLiteral("кол-во"), Format::Qty, 60},
                                     {"sum_pr", QStringLiteral("сумма"), Format::Money, 70},
                                 });
}
