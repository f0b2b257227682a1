#pragma once

#include <QString>
#include <QStyledItemDelegate>

#include <initializer_list>

class QAbstractItemModel;
class QTableView;

// How a grid shows the columns of its query: which column, under which caption, in which text form and how wide.
// Columns of the query that are not listed are hidden; listed ones appear in the listed order.
namespace GridColumns {

enum class Format {
    Plain,
    DateTime, // dd-MM-yy hh:mm:ss
    Qty,      // 0.000
    Money,    // 0.00
    General,  // whole numbers without decimals
};

struct Column {
    const char* field;
    QString caption;
    Format format = Format::Plain;
    int width = 80;
    bool hidden = false;
    // Hidden too while no row holds a value in it (a column that only some registers fill).
    bool hiddenWhenEmpty = false;
};

// Applies captions, order, visibility, widths and formats. Call again after the model's columns change
// (a query that failed before and opens now).
void apply(QTableView* view, std::initializer_list<Column> columns);

// A read-only grid the way the journal and sales views look: row selection, no row numbers, compact rows.
void styleReadOnly(QTableView* view);
// An editable grid the way the register and dictionary tables look: one selection, editing on a double click or
// a key, narrow row numbers, the last column to the grid's edge.
void styleEditable(QTableView* view);

} // namespace GridColumns

// Shows a cell in one of the program's fixed text forms, whatever the user's locale.
class FormatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FormatDelegate(GridColumns::Format format, QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    static QString text(const QVariant& value, GridColumns::Format format);

private:
    GridColumns::Format m_format;
};
