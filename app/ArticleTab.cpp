/*
 * Builds the article tab and turns clicks, shortcuts and focus changes into edits of the article
 * table. Edits go through the model (setText, modifyCells), which then tells the grid what to
 * repaint. One combo box serves as the editor of the classification code column: selecting such a
 * cell stores it in m_pickerCell and focuses the box, gaining the focus loads the cell's code, and
 * losing it writes the text back. A row below 1 in m_pickerCell means that no cell is being
 * edited, so the picker's handlers test it before they touch the sheet.
 */
#include "ArticleTab.h"

#include "ArticleGridView.h"
#include "ArticleTableModel.h"
#include "MessageBox.h"

#include "link/LinkMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using ArticleGrid::Cell;

namespace {
// Pixel widths by sheet column. A list longer than kArticleColumns does not compile, but a shorter
// one does and leaves zeros at the end.
constexpr std::array<int, ArticleSheet::kArticleColumns> kColumnWidths = {68, 80, 300, 55, 43, 48, 53, 46,
                                                                          58, 46, 50,  43, 46, 44, 50};
constexpr int kDefaultColumnWidth = 64;
} // namespace

// buildPanel searches this text for "Ед.изм." to find where the second line starts, so that word
// must stay in it.
const QString ArticleTab::kLegend =
    QStringLiteral("Налог  А -1, Б -2, В -3                Ед.изм.  ШТ.-0,  КГ.-1, М.-2 , Л.-3, Г-4");

// The order matters: buildPanel needs m_panel, the picker needs the grid's viewport, and the
// connections at the end need the buttons that buildPanel creates.
ArticleTab::ArticleTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ArticleTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnl2"));
    // From here on the panel's events reach eventFilter, even those caused by adding its children
    // while m_picker is still null; the filter checks for that.
    m_panel->installEventFilter(this);
    buildPanel();
    layout->addWidget(m_panel);

    m_model = new ArticleTableModel(this);
    m_grid = new ArticleGridView(m_model, this);
    layout->addWidget(m_grid, 1);
    // Columns that exist already raise no columnsInserted, so they are sized once here.
    applyColumnWidths();
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &ArticleTab::applyColumnWidths);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ArticleTab::applyColumnWidths);
    // Dropped before the reset, so that a half-typed code is discarded and not written into a row
    // of the new sheet.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &ArticleTab::dropPicker);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int) {
        // `first` is a view row and the picker holds a sheet row, hence the conversion. Removing
        // from view row 4 means from sheet row 5: a picker on row 5 or below goes, one on row 3
        // stays. The model removes rows from the end only, so a row above `first` keeps its
        // number.
        if (m_pickerCell.row >= ArticleTableModel::sheetRow(first)) {
            dropPicker();
        }
    });
    connect(m_model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int) {
        // The model removes columns from the right-hand end, so the code column is lost exactly
        // when the first removed column is at or left of it.
        if (first <= ArticleSheet::ClassCode) {
            dropPicker();
        }
    });

    // As a child of the viewport the box lies over the cells and is clipped at the edge of the
    // cell area when its cell scrolls away.
    m_picker = new QComboBox(m_grid->viewport());
    m_picker->setObjectName(QStringLiteral("ComboBox1"));
    m_picker->setEditable(true);
    // Enter on a typed code must not add that code to the list of choices.
    m_picker->setInsertPolicy(QComboBox::NoInsert);
    m_picker->addItem(QString());
    m_picker->setCurrentIndex(0);
    m_picker->hide();
    // The box and its inner line edit are separate widgets that both get focus events; eventFilter
    // treats them as one picker.
    m_picker->installEventFilter(this);
    m_picker->lineEdit()->installEventFilter(this);
    // `activated` is raised by the user's choice and not by setCurrentIndex, so loading a cell's
    // code in ComboBox1Enter does not count as a selection.
    connect(m_picker, &QComboBox::activated, this, &ArticleTab::ComboBox1Select);
    connect(m_picker->lineEdit(), &QLineEdit::returnPressed, this, &ArticleTab::ComboBox1Select);
    // The box does not scroll with the cells by itself, so it is moved back over its cell after
    // each scroll step.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ArticleTab::placePicker);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &ArticleTab::placePicker);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n10 = m_popup->addAction(QStringLiteral("Копировать (Ctrl+C)"));
    n10->setObjectName(QStringLiteral("N10"));
    QAction* n11 = m_popup->addAction(QStringLiteral("Вставить (Ctrl+V)"));
    n11->setObjectName(QStringLiteral("N11"));
    QAction* n12 = m_popup->addAction(QStringLiteral("Очистить всё (Ctrl+X)"));
    n12->setObjectName(QStringLiteral("N12"));
    connect(n10, &QAction::triggered, this, &ArticleTab::CopyByf);
    connect(n11, &QAction::triggered, this, &ArticleTab::PasteClipboard);
    connect(n12, &QAction::triggered, this, &ArticleTab::ClearArticleGrid);

    connect(m_grid, &ArticleGridView::copyRequested, this, &ArticleTab::CopyByf);
    connect(m_grid, &ArticleGridView::pasteRequested, this, &ArticleTab::PasteClipboard);
    connect(m_grid, &ArticleGridView::clearRequested, this, &ArticleTab::ClearArticleGrid);
    connect(m_grid, &ArticleGridView::contextMenuRequested, m_popup, [this](const QPoint& p) { m_popup->popup(p); });
    connect(m_grid, &ArticleGridView::currentCellChanged, this, &ArticleTab::StringGrid1SelectCell);
    connect(m_button11, &QPushButton::clicked, this, &ArticleTab::Button11Click);
}

// Widgets are appended to the row as they are created, so the order of the calls below is the
// order on the screen, left to right.
void ArticleTab::buildPanel() {
    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    m_label2 = new QLabel(QStringLiteral("0"), m_panel);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont counterFont = m_label2->font();
    counterFont.setBold(true);
    counterFont.setPointSize(18);
    m_label2->setFont(counterFont);
    // Gives the counter its colour for a light style; m_label2 must exist by now.
    setDarkStyle(false);
    // Reserves room so that the widgets to the right do not shift as the number grows, as long as
    // it fits.
    m_label2->setMinimumWidth(90);
    row->addWidget(m_label2);

    m_button11 = new QPushButton(QStringLiteral("УКЗ ВЭД"), m_panel);
    m_button11->setObjectName(QStringLiteral("Button11"));
    row->addWidget(m_button11);

    auto field = [this, row](const QString& caption, const char* name, const QString& value, int width) {
        row->addWidget(new QLabel(caption, m_panel));
        auto* edit = new QLineEdit(value, m_panel);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(width);
        row->addWidget(edit);
        return edit;
    };
    m_edit2 = field(QStringLiteral("с"), "Edit2", QStringLiteral("1"), 48);
    m_edit3 = field(QStringLiteral("по"), "Edit3", QStringLiteral("100000"), 60);

    auto button = [this, row](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, m_panel);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(false);
        row->addWidget(b);
        return b;
    };
    m_readButton = button(QStringLiteral("Считать Коды"), "ReadCodesButton");
    m_writeButton = button(QStringLiteral("Записать Коды"), "WriteCodesButton");
    m_stopButton = button(QStringLiteral("Стоп"), "StopButton");
    m_deleteButton = button(QStringLiteral("Удалить все Коды"), "Button3");

    m_legend = new QLabel(kLegend, m_panel);
    m_legend->setObjectName(QStringLiteral("LegendLabel"));
    // Too long for one line beside the buttons: it wraps at its wide gap, tax groups over units.
    const QFontMetrics fm(m_legend->font());
    // The index splits the legend in two: tax groups before it, units from it on. The label is
    // made as wide as the longer half plus 4 spare pixels.
    const int gap = int(kLegend.indexOf(QStringLiteral("Ед.изм.")));
    const int taxes = fm.horizontalAdvance(kLegend.left(gap).trimmed());
    const int units = fm.horizontalAdvance(kLegend.mid(gap));
    const int width = std::max(taxes, units) + 4;
    // The 7 characters added are "Ед.изм." itself. With halves of 180 and 260 pixels the width is
    // 264; if the text up to and including that word needs 300, the word cannot fit on the first
    // line and the wrap falls at the gap. If it would fit, the wrap would come later in the units,
    // so the label is left on one line.
    if (width < fm.horizontalAdvance(kLegend.left(gap + 7))) {
        m_legend->setWordWrap(true);
        m_legend->setFixedWidth(width);
    }
    row->addStretch(1);
    row->addWidget(m_legend);
}

// The selector names the object, so the colour takes effect only while m_label2 keeps the object
// name "Label2".
void ArticleTab::setDarkStyle(bool dark) {
    // The counter's blue, lighter on a dark style so that it stays readable.
    m_label2->setStyleSheet(QStringLiteral("QLabel#Label2 { color: %1; }")
                                .arg(dark ? QStringLiteral("#8ab4ff") : QStringLiteral("#0000FF")));
}

void ArticleTab::applyColumnWidths() {
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Columns past the list get the default width. Every column is set, not just new ones, so
        // widths changed in the meantime are overwritten.
        header->resizeSection(c, c < int(kColumnWidths.size()) ? kColumnWidths[size_t(c)] : kDefaultColumnWidth);
    }
}

void ArticleTab::setCodeChoices(const QStringList& codes) {
    m_picker->clear();
    // Entry 0 has to be the empty one: ComboBox1Enter selects index 0 for a cell without a code.
    m_picker->addItem(QString());
    m_picker->addItems(codes);
    // Adding an item to an empty combo box makes it the current one; -1 leaves nothing chosen
    // until a cell's code is loaded.
    m_picker->setCurrentIndex(-1);
}

void ArticleTab::setRegisterCommandsEnabled(bool read, bool write, bool remove, bool stop) {
    m_readButton->setEnabled(read);
    m_writeButton->setEnabled(write);
    m_deleteButton->setEnabled(remove);
    m_stopButton->setEnabled(stop);
}

void ArticleTab::setEditingMode(bool on) {
    m_grid->setEditingMode(on);
}

bool ArticleTab::editingMode() const {
    return m_grid->editingMode();
}

void ArticleTab::CopyByf() {
    const ArticleGrid::Block block = m_grid->selectedBlock();
    // With nothing selected the clipboard keeps what it holds.
    if (block.isEmpty()) {
        return;
    }
    QApplication::clipboard()->setText(ArticleGrid::copyByfText(m_model->sheet(), block));
}

void ArticleTab::PasteClipboard() {
    const ArticleGrid::Block block = m_grid->selectedBlock();
    if (block.isEmpty()) {
        return;
    }
    const QString text = QApplication::clipboard()->text();
    // Only the block's top left cell is passed on, so the size of the selection plays no part.
    // modifyCells runs the lambda before it returns, so the captured references stay valid.
    m_model->modifyCells(
        [&](ArticleSheet& sheet) { ArticleGrid::pasteClipboardText(sheet, text, block.left, block.top); });
}

void ArticleTab::ClearArticleGrid() {
    // The question comes only when a row below the titles holds text; otherwise the clearing goes
    // ahead at once.
    if (m_model->holdsArticles() &&
        !MessageBox::question(this, LinkMessages::ravik(), QStringLiteral("Очистить всю таблицу артикулов?"),
                              MessageBox::Default::No)) {
        return;
    }
    m_model->modifyCells(ArticleGrid::clearArticleGrid);
}

// Three exits leave the sheet as it is: no usable dictionary row, no article name with an
// abbreviation, and the answer No.
void ArticleTab::Button11Click() {
    // The dictionary is fetched once, so the count in the question and the filling work from the
    // same rows. Without a provider it counts as empty and ends in the first message.
    const std::vector<ArticleGrid::DictionaryRow> dictionary =
        m_dictionary ? m_dictionary() : std::vector<ArticleGrid::DictionaryRow>{};
    // With nothing to match, the command would only empty every classification code.
    const bool usable = std::any_of(dictionary.cbegin(), dictionary.cend(),
                                    [](const ArticleGrid::DictionaryRow& r) { return !r.type.isEmpty(); });
    if (!usable) {
        MessageBox::information(this, LinkMessages::ravik(),
                                QStringLiteral("Таблица УКТ ВЭД пуста: коды УкТ ВэД не изменены."));
        return;
    }
    const int named = ArticleGrid::namedArticles(m_model->sheet(), dictionary);
    if (named == 0) {
        MessageBox::information(this, LinkMessages::ravik(),
                                QStringLiteral("Ни в одном наименовании артикула нет сокращений из таблицы УКТ ВЭД: "
                                               "коды УкТ ВэД не изменены."));
        return;
    }
    if (!MessageBox::question(this, LinkMessages::ravik(),
                              QStringLiteral("Заполнить коды УКТ ВЭД из таблицы для %1 артикулов?").arg(named),
                              MessageBox::Default::No)) {
        return;
    }
    m_model->modifyCells([&](ArticleSheet& sheet) { ArticleGrid::Button11Click(sheet, dictionary); });
}

// The code picker stands over the selected "УкТ ВэД" cell of an article row.
void ArticleTab::StringGrid1SelectCell(Cell cell) {
    // Row 0 holds the titles. Selecting another column does not close an open picker here; that is
    // left to its loss of focus.
    if (cell.column != ArticleSheet::ClassCode || cell.row < 1) {
        return;
    }
    // Stored first, because both placePicker and ComboBox1Enter read it.
    m_pickerCell = cell;
    placePicker();
    m_picker->show();
    m_picker->raise();
    // A hidden widget would not take the focus at once, so show() comes before this. The arriving
    // focus makes eventFilter call ComboBox1Enter, which loads the code.
    m_picker->setFocus(Qt::OtherFocusReason);
}

void ArticleTab::placePicker() {
    // The scroll bars call this also while no cell is being edited.
    if (m_pickerCell.row < 1) {
        return;
    }
    m_picker->setGeometry(m_grid->cellRect(m_pickerCell));
}

void ArticleTab::ComboBox1Enter() {
    const Cell current = m_grid->currentCell();
    emit traceLine(QString::number(current.column));
    if (m_pickerCell.row < 1) {
        return;
    }
    // The picker shows the code of the cell it stands over, so leaving it unchanged changes nothing.
    const QString text = m_model->sheet().text(m_pickerCell.column, m_pickerCell.row);
    // A code that is not in the list gives -1, which selects no entry.
    const int entry = text.isEmpty() ? 0 : m_picker->findText(text, Qt::MatchExactly);
    m_picker->setCurrentIndex(entry);
    // Must follow setCurrentIndex, which replaces the edit text. With the entries "", "A1", "B2"
    // and a cell holding "C3", index -1 blanks the box and this line then shows "C3".
    m_picker->setEditText(text);
}

void ArticleTab::ComboBox1Exit() {
    const Cell cell = m_pickerCell;
    // Cleared before the write and the hiding, so that a further call caused by either finds no
    // cell and writes nothing.
    m_pickerCell = {};
    if (cell.row >= 1) {
        // A typed code that matches no entry is kept as typed.
        const QString text = m_picker->currentText();
        // An unchanged code is not written back, so merely passing through the cell raises no
        // change signal.
        if (m_model->sheet().text(cell.column, cell.row) != text) {
            m_model->setText(cell.column, cell.row, text);
        }
    }
    // Hiding a focused widget takes its focus away; with the flag already cleared, that FocusOut
    // does not run this method again.
    m_pickerFocused = false;
    m_picker->hide();
}

void ArticleTab::ComboBox1Select() {
    // A copy, since ComboBox1Exit resets m_pickerCell and the row is still needed below.
    const Cell cell = m_pickerCell;
    // Enter on a text that matches an entry can raise both returnPressed and `activated`; the
    // second call stops here.
    if (cell.row < 1) {
        return;
    }
    ComboBox1Exit();
    m_grid->setFocus(Qt::OtherFocusReason);
    // Goes to the name in the same row. That is not the code column, so the selection does not
    // reopen the picker.
    m_grid->setCurrentCell({ArticleSheet::Name, cell.row});
}

// Closes the picker without storing its text, unlike ComboBox1Exit. Cell and flag are reset before
// hide(), so the FocusOut it causes writes nothing.
void ArticleTab::dropPicker() {
    m_pickerCell = {};
    m_pickerFocused = false;
    if (m_picker->isVisible()) {
        m_picker->hide();
    }
}

// isAncestorOf is false for the widget itself, hence the separate comparison. Null, when no widget
// has the focus, counts as outside.
bool ArticleTab::isPickerWidget(const QWidget* w) const {
    return w && (w == m_picker || m_picker->isAncestorOf(w));
}

bool ArticleTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::MouseButtonPress) {
        // A press that reaches the panel ends the editing mode; returning false lets the panel
        // handle the press as usual.
        setEditingMode(false);
        return false;
    }
    if (!m_picker || (watched != m_picker && watched != m_picker->lineEdit())) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Its own drop-down list and a change of the active window are no entering or leaving of the picker.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Without this, opening the list would store the text and hide the picker beneath it.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            return false;
        }
        // The flag pairs the calls: one ComboBox1Enter, then one ComboBox1Exit, however often the
        // focus moves between the box and its line edit.
        if (event->type() == QEvent::FocusIn && !m_pickerFocused) {
            m_pickerFocused = true;
            ComboBox1Enter();
        } else if (event->type() == QEvent::FocusOut && m_pickerFocused &&
                   !isPickerWidget(QApplication::focusWidget())) {
            // At FocusOut focusWidget() already names the new holder, so a move inside the picker
            // is told apart from leaving it.
            ComboBox1Exit();
        }
    }
    return false;
}
