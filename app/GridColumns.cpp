/*
 * Lays out a table view from a list of column descriptions and turns cell values into fixed text
 * forms. apply() hides every model column, then finds each listed field, shows it unless its flags
 * say otherwise, moves it into place and gives non-plain formats a FormatDelegate. The view must
 * have its model before apply() is called, and the delegates it installs are replaced on the next
 * call. The two style functions set only view behaviour and do not depend on the columns.
 */
#include "GridColumns.h"

#include "common/Formats.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>

namespace GridColumns {

namespace {

// Returns the model's column number or -1. Models that are not SQL query models, proxies among
// them, are searched by header text, and the first match wins.
int fieldColumn(QAbstractItemModel* model, const char* field) {
    // Query models know their columns by name; PostgreSQL gives them in lower case, so compare without case.
    if (auto* sql = qobject_cast<QSqlQueryModel*>(model)) {
        return sql->record().indexOf(QLatin1String(field));
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

// Wide enough for the caption (with a theme's padding, also when scaled) and for a typical value, whatever font the
// style gives.
int width(const QTableView* view, const Column& col) {
    const QFontMetrics fm = view->fontMetrics();
    // The listed width is a minimum: with 80 listed, a caption 50 pixels wide keeps 80, while one
    // of 70 pixels gives 92.
    int w = std::max(col.width, fm.horizontalAdvance(col.caption) + 22);
    if (col.format == Format::DateTime) {
        w = std::max(w, fm.horizontalAdvance(QStringLiteral("00-00-00 00:00:00")) + 12);
    }
    return w;
}

// Blanks count as empty, a zero does not, since its text is "0". A model without rows makes every
// column empty, so a hiddenWhenEmpty column stays hidden until a later apply() finds a value.
bool isEmptyColumn(const QAbstractItemModel* model, int column) {
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!model->index(r, column).data().toString().trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

void apply(QTableView* view, std::initializer_list<Column> columns) {
    QAbstractItemModel* model = view->model();
    if (!model) {
        return;
    }
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        view->setColumnHidden(c, true);
        // Applied again at every model reset: the delegates of the last round go, or they pile up on the view.
        if (auto* old = qobject_cast<FormatDelegate*>(view->itemDelegateForColumn(c))) {
            // Detached first, so that the view no longer refers to it; deletion waits for the
            // event loop in case the delegate is still in use.
            view->setItemDelegateForColumn(c, nullptr);
            old->deleteLater();
        }
    }
    // The next free position from the left. Fields the model lacks take none, but listed columns
    // that end up hidden do.
    int visual = 0;
    for (const Column& col : columns) {
        const int c = fieldColumn(model, col.field);
        if (c < 0) {
            continue;
        }
        model->setHeaderData(c, Qt::Horizontal, col.caption);
        view->setColumnHidden(c, col.hidden || (col.hiddenWhenEmpty && isEmptyColumn(model, c)));
        view->setColumnWidth(c, width(view, col));
        if (col.format != Format::Plain) {
            // The view does not take ownership of a column delegate; as its parent it still
            // deletes the delegate along with itself.
            view->setItemDelegateForColumn(c, new FormatDelegate(col.format, view));
        }
        const int from = header->visualIndex(c);
        // With a model order of a, b, c and a list of c, a: c moves from 2 to 0, which gives c, a,
        // b; a then already stands at 1 and needs no move.
        if (from != visual) {
            header->moveSection(from, visual);
        }
        ++visual;
    }
}

void styleReadOnly(QTableView* view) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
}

void styleEditable(QTableView* view) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->setFixedWidth(18);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    // The last visible column fills the remaining width, whatever width apply() gave it.
    view->horizontalHeader()->setStretchLastSection(true);
}

} // namespace GridColumns

FormatDelegate::FormatDelegate(GridColumns::Format format, QObject* parent)
    : QStyledItemDelegate(parent), m_format(format) {}

// The locale matters only for Plain; the other formats go through text(), which takes none.
QString FormatDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (value.isNull()) {
        return {};
    }
    if (m_format == GridColumns::Format::Plain) {
        return QStyledItemDelegate::displayText(value, locale);
    }
    return text(value, m_format);
}

QString FormatDelegate::text(const QVariant& value, GridColumns::Format format) {
    using GridColumns::Format;
    // A null of a numeric type converts to 0 successfully, so without this check a missing amount
    // would look like a real zero.
    if (value.isNull()) {
        return {};
    }
    switch (format) {
    case Format::DateTime: {
        QDateTime d = value.toDateTime();
        // Text that the variant conversion rejects gets a second try as an ISO date with
        // milliseconds; if that fails too, the cell shows the raw text rather than nothing.
        if (!d.isValid()) {
            d = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        }
        return d.isValid() ? Formats::dateTimeText(d) : value.toString();
    }
    case Format::Qty:
    case Format::Money: {
        // ok separates a real number from text: 1.5 reads 1.500 as Qty and 1.50 as Money, while a
        // value that does not convert is shown unchanged instead of as 0.
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? Formats::fixed(v, format == Format::Qty ? 3 : 2) : value.toString();
    }
    case Format::General: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? Formats::general(v) : value.toString();
    }
    case Format::Plain:
        break;
    }
    return value.toString();
}
