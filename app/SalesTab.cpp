/*
 * Builds the sales view: the grid with its name filter and totals on the left, and a panel of
 * filters, export button and day chart on the right. The panel's widgets only hold input until
 * Button4Click() packs them into a filter for the bound SalesRows, which then runs the query; the
 * name filter and title clicks work on the rows without a new query. Results come back through
 * signals: showShown() refreshes totals and chart, showState() chooses between grid and error text
 * and decides whether export is allowed, and showSortMark() follows the sort. Until bind() sets
 * m_sales, the view shows empty totals and the filters reach no rows.
 */
#include "SalesTab.h"

#include "DateEdit.h"
#include "GridColumns.h"
#include "GridCopyExport.h"
#include "GridMessages.h"
#include "SalesChart.h"
#include "SalesRows.h"
#include "SalesTableModel.h"

#include "common/Formats.h"
#include "reports/SalesFilterInput.h"
#include "reports/SalesTableFile.h"
#include "reports/SalesTotalsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kRightPanelWidth = 262;
} // namespace

SalesTab::SalesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesTab"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("фильтр Наименование"), this));
    m_edt5 = new QLineEdit(this);
    m_edt5->setObjectName(QStringLiteral("edt5"));
    m_edt5->setClearButtonEnabled(true);
    nameRow->addWidget(m_edt5, 1);
    left->addLayout(nameRow);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dbgrd3"));
    GridColumns::styleReadOnly(m_grid);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 marks no column; showSortMark() sets the mark from the sort of the rows.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("SalesError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setStyleSheet(QStringLiteral("QLabel { color: #b00000; background: white; border: 1px solid #b00000; }"));
    // Grid and error text share one place, so a failed query cannot leave an empty table that
    // looks like no sales.
    m_gridOrError = new QStackedWidget(this);
    m_gridOrError->addWidget(m_grid);
    m_gridOrError->addWidget(m_error);
    left->addWidget(m_gridOrError, 1);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("SalesTotals"));
    QFont bold = m_totals->font();
    bold.setBold(true);
    m_totals->setFont(bold);
    m_totals->setWordWrap(true);
    left->addWidget(m_totals);
    layout->addLayout(left, 1);
    // Has to come before the connections below: it creates m_apply, m_exportButton and the chart
    // that showShown() fills.
    layout->addWidget(buildFilters());

    connect(m_edt5, &QLineEdit::textChanged, this, &SalesTab::edt5Change);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &SalesTab::dbgrd3TitleClick);
    connect(m_apply, &QPushButton::clicked, this, &SalesTab::Button4Click);
    m_apply->setEnabled(false);
    m_gridExport = GridCopyExport::attach(m_grid, QStringLiteral("Продажи"));
    // The rows in view with the totals line, as the `sales` command writes them.
    m_gridExport->setSource([this] {
        // m_sales is looked up each time the source runs, so the source can be set here although
        // bind() comes later.
        const SalesView::Totals totals = m_sales ? m_sales->view().totals() : SalesView::Totals{};
        return SalesTableFile::source(m_sales ? m_sales->rowSet() : SalesRowSet(), &totals);
    });
    connect(m_exportButton, &QPushButton::clicked, m_gridExport, &GridCopyExport::exportGrid);
    m_exportButton->setEnabled(false);
    // Gives the totals line and the chart their empty state before any rows are bound.
    showShown();
}

QWidget* SalesTab::buildFilters() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SalesFilters"));
    panel->setFixedWidth(kRightPanelWidth);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto* hint = new QLabel(QStringLiteral("Для  сортировки данных\nтаблицы по  возрастанию\nили убіванию нажать на "
                                           "\nзаголовок столбца "),
                            panel);
    hint->setObjectName(QStringLiteral("SalesHint"));
    v->addWidget(hint);

    // Adds a titled box to the panel and returns the row inside it, for the caller to fill.
    auto group = [panel, v](const QString& title) {
        auto* box = new QGroupBox(title, panel);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 2, 6, 4);
        row->setSpacing(6);
        v->addWidget(box);
        return row;
    };

    // Built by hand because it stacks two rows, the dates and the period, where group() gives a
    // single one.
    auto* dateBox = new QGroupBox(QStringLiteral("Фильтр по Дате"), panel);
    auto* dateRows = new QVBoxLayout(dateBox);
    dateRows->setContentsMargins(6, 2, 6, 4);
    dateRows->setSpacing(4);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(6);
    dateRows->addLayout(dates);
    v->addWidget(dateBox);
    auto picker = [panel](const char* name, const QDate& date) {
        auto* e = new DateEdit(date, panel);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    m_from = picker("dtpFrom", SalesFilterInput::firstFromDate());
    m_to = picker("dtpTo", QDate::currentDate());
    dates->addWidget(m_from);
    dates->addWidget(m_to);
    m_period = new QComboBox(panel);
    m_period->setObjectName(QStringLiteral("cbbPeriod"));
    m_period->setPlaceholderText(QStringLiteral("Период…"));
    for (DatePresets::Preset p : DatePresets::kAll) {
        m_period->addItem(DatePresets::caption(p), int(p));
    }
    // Index -1 means no preset and lets the placeholder show; it is also the state after a date is
    // edited by hand.
    m_period->setCurrentIndex(-1);
    dateRows->addWidget(m_period);
    // activated comes only from the user's choice, also when the same entry is picked again, and
    // not from setCurrentIndex(). So choosePeriod() can set the index without calling itself.
    connect(m_period, &QComboBox::activated, this,
            [this](int index) { choosePeriod(DatePresets::Preset(m_period->itemData(index).toInt())); });
    // A date changed by hand is no longer the chosen period.
    for (QDateEdit* e : {m_from, m_to}) {
        connect(e, &QDateEdit::dateChanged, this, [this] {
            // choosePeriod() moves both dates itself; without the flag each move would wipe the
            // period just chosen.
            if (!m_settingPeriod) {
                m_period->setCurrentIndex(-1);
            }
        });
    }

    QHBoxLayout* codes = group(QStringLiteral("Фильтр по Коду"));
    // Digits only, typed or pasted (Backspace and the other editing keys work as always).
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), panel);
    // edt4 stands to the left of edt3, and Button4Click() passes them in that same order;
    // exchanging them in one place only would swap the two code limits.
    m_edt4 = new QLineEdit(panel);
    m_edt4->setObjectName(QStringLiteral("edt4"));
    m_edt3 = new QLineEdit(panel);
    m_edt3->setObjectName(QStringLiteral("edt3"));
    for (QLineEdit* e : {m_edt4, m_edt3}) {
        // The pattern also accepts an empty field, so a code can be left out.
        e->setValidator(digits);
        codes->addWidget(e);
    }

    QHBoxLayout* tax = group(QStringLiteral("Фильтр по Налогу"));
    m_tax = new QComboBox(panel);
    m_tax->setObjectName(QStringLiteral("cbbTax"));
    m_tax->setEditable(true);
    // Typed text does not become a new entry; Button4Click() reads currentText(), so a typed value
    // counts just like a listed one.
    m_tax->setInsertPolicy(QComboBox::NoInsert);
    m_tax->addItems(SalesFilterInput::taxChoices());
    m_tax->setCurrentIndex(0);
    tax->addWidget(m_tax);

    QHBoxLayout* kinds = group(QStringLiteral("Тип чека"));
    m_kinds = new QComboBox(panel);
    m_kinds->setObjectName(QStringLiteral("cbbKinds"));
    for (const ReceiptKinds::Choice& c : ReceiptKinds::choices()) {
        // The mask travels as an int in the entry's data, and Button4Click() turns it back into a
        // ReceiptKinds::Mask.
        m_kinds->addItem(c.caption, int(c.mask));
    }
    kinds->addWidget(m_kinds);

    m_autoSort = new QCheckBox(QStringLiteral("Автосортировка отчёта"), panel);
    m_autoSort->setObjectName(QStringLiteral("chkAutoSort"));
    m_autoSort->setChecked(true);
    v->addWidget(m_autoSort);

    m_apply = new QPushButton(QStringLiteral("Применить"), panel);
    m_apply->setObjectName(QStringLiteral("Button4"));
    v->addWidget(m_apply);

    m_exportButton = new QPushButton(GridMessages::exportButton(), panel);
    m_exportButton->setObjectName(QStringLiteral("SalesExportButton"));
    v->addWidget(m_exportButton);

    m_chart = new SalesChart(panel);
    m_chart->setMinimumHeight(120);
    v->addWidget(m_chart, 1);
    return panel;
}

// Connections are added here and none are dropped, so this is meant to be called once, after which
// the view follows the signals of `sales`.
void SalesTab::bind(SalesRows* sales) {
    m_sales = sales;
    // The model comes first: the header has no sections to size or stretch until it is set.
    m_grid->setModel(sales->model());
    QHeaderView* header = m_grid->horizontalHeader();
    const QFontMetrics fm = m_grid->fontMetrics();
    // For example, a preset width of 60 with a caption 50 px wide gives max(60, 50 + 24) = 74; in
    // the DataPr column, a sample time 110 px wide raises that to 124.
    for (size_t c = 0; c < SalesFields::kViewColumns.size(); ++c) {
        const auto& col = SalesFields::kViewColumns[c];
        // Room for the caption and the sort mark, and for a whole time, whatever font the style gives.
        int width = std::max(col.width, fm.horizontalAdvance(SalesFields::caption(col)) + 24);
        if (col.field == SalesField::DataPr) {
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("00-00-00 00:00:00")) + 14);
        }
        m_grid->setColumnWidth(int(c), width);
    }
    // The name takes the width left over, so that the grid needs no sideways scrolling.
    header->setMinimumSectionSize(30);
    // The column is looked up by field, so the stretch stays with the name if the order of the
    // columns changes.
    header->setSectionResizeMode(SalesTableModel::columnOf(SalesField::NamePr), QHeaderView::Stretch);
    // toggled reports later changes only, so the current state is handed over once.
    sales->setAutoSort(m_autoSort->isChecked());
    connect(m_autoSort, &QCheckBox::toggled, sales, &SalesRows::setAutoSort);
    connect(sales, &SalesRows::shownChanged, this, &SalesTab::showShown);
    connect(sales, &SalesRows::loadingChanged, this, &SalesTab::showState);
    // SalesRows emits failed before it ends loading, so showState() runs twice on an error: first
    // while still loading, then with the final state. It reads the text from lastError(), not from
    // the signal.
    connect(sales, &SalesRows::failed, this, &SalesTab::showState);
    connect(sales, &SalesRows::sortChanged, this, &SalesTab::showSortMark);
    m_apply->setEnabled(true);
    // The name filter stays with the rows whatever query brings them.
    sales->setNameFilter(m_edt5->text());
    // Catches up with whatever sort, error or loading state the rows had before the signals were
    // connected.
    showSortMark();
    showState();
}

// Sets both dates first and applies them afterwards, so a preset costs one query and needs no
// press of the button. Any other filter input edited meanwhile is applied along with it.
void SalesTab::choosePeriod(DatePresets::Preset preset) {
    const auto [from, to] = DatePresets::range(preset, QDate::currentDate());
    m_settingPeriod = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_settingPeriod = false;
    // Found by the preset's number, so the box shows the right entry even if the call did not come
    // from it.
    m_period->setCurrentIndex(m_period->findData(int(preset)));
    Button4Click();
}

// Only fills the picker: no query runs until the filter is applied. A date that differs from the
// current one also clears the chosen period.
void SalesTab::setEndDate(const QDate& date) {
    m_to->setDate(date);
}

// The pickers are used for the day alone; the time of day at either end of the range comes from
// SalesFilterInput.
QDateTime SalesTab::fromValue() const {
    return QDateTime(m_from->date(), SalesFilterInput::fromTime());
}

QDateTime SalesTab::toValue() const {
    return QDateTime(m_to->date(), SalesFilterInput::toTime());
}

// The two trace lines go out even when no rows are bound. With rows, each call starts a new read,
// also if the filter is the same, and replaces a read still running.
void SalesTab::Button4Click() {
    const QDateTime from = fromValue();
    const QDateTime to = toValue();
    emit traceLine(Formats::dateTimeText(from));
    emit traceLine(Formats::dateTimeText(to));
    if (!m_sales) {
        return;
    }
    m_sales->setFilter(SalesFilterInput::make(from, to, m_tax->currentText(), m_edt4->text(), m_edt3->text(),
                                              ReceiptKinds::Mask(m_kinds->currentData().toInt())));
}

void SalesTab::edt5Change(const QString& text) {
    // Text typed before bind() is not lost: bind() passes the field's content on.
    if (m_sales) {
        m_sales->setNameFilter(text);
    }
}

void SalesTab::dbgrd3TitleClick(int column) {
    // fieldAt() gets only columns that exist in kViewColumns.
    if (m_sales && column >= 0 && column < int(SalesFields::kViewColumns.size())) {
        m_sales->titleClick(SalesTableModel::fieldAt(column));
    }
}

// The header moves its mark by itself on a click, so this sets it again from the sort the view
// really has, with -1 when there is none.
void SalesTab::showSortMark() {
    QHeaderView* header = m_grid->horizontalHeader();
    const auto sort = m_sales ? m_sales->view().sort() : std::nullopt;
    const int column = sort ? SalesTableModel::columnOf(sort->field) : -1;
    header->setSortIndicator(column, sort && sort->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Also runs while lines are still arriving, so the totals can be partial; the added reading note
// tells the user so.
void SalesTab::showShown() {
    const SalesView::Totals t = m_sales ? m_sales->view().totals() : SalesView::Totals{};
    QString text = SalesTotalsText::line(t);
    if (m_sales && m_sales->isLoading()) {
        text += QStringLiteral("    (чтение…)");
    }
    m_totals->setText(text);
    // Lines of the 2016 journal format have no department: "отдел" shows only when a line in view has one.
    m_grid->setColumnHidden(SalesTableModel::columnOf(SalesField::Dep), !t.departments);
    // Totals and chart are taken from the same view, so both follow the name filter as the grid
    // does.
    m_chart->setDays(m_sales ? m_sales->view().sumPerDay() : std::vector<SalesView::DaySum>{});
}

// A new query clears lastError() before it signals loading, so the grid comes back in place of an
// old error as soon as the read starts.
void SalesTab::showState() {
    const QString error = m_sales ? m_sales->lastError() : QString();
    m_error->setText(error.isEmpty() ? QString()
                                     : error + QStringLiteral("\n\nПродажи не прочитаны: таблица не показана."));
    // The cast gives both branches one type: QTableView* and QLabel* do not convert to each other.
    m_gridOrError->setCurrentWidget(error.isEmpty() ? static_cast<QWidget*>(m_grid) : m_error);
    // Only whole results are written: a half-read year would look like a complete one.
    const bool whole = m_sales && error.isEmpty() && !m_sales->isLoading();
    m_exportButton->setEnabled(whole);
    // The grid's own export action is a second way to the same export and has to be locked
    // together with the button.
    m_gridExport->exportAction()->setEnabled(whole);
    // Needed here too: the reading note depends on isLoading(), which can change without
    // shownChanged being emitted.
    showShown();
}
