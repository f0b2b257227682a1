#pragma once

#include "DisplayFormat.h"
#include "Expression.h"
#include "TextTemplate.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

class ReportDataset;

// How a text object looks. Sizes are millimetres, font sizes points.
struct TextStyle {
    enum Frame : quint8 { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    QStringList families{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill; // invalid: no background
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    quint8 frames = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    double padding = 0.8;
    bool wrap = false;
    DisplayFormat format;

    QFont font() const;
};

// One text object of a band; the rectangle is relative to the band's top-left corner.
struct TextObject {
    QRectF rect;
    int style = 0;
    TextTemplate content;
    int line = 0; // in the template file
};

enum class BandKind : quint8 { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    bool present = false;
    double height = 0;
    bool stretch = false;  // grows to fit its wrapped texts
    bool firstPage = true; // page header: also on the first page
    bool repeat = false;   // group header: again at the top of each page the group goes on to
    std::vector<TextObject> objects;
    int line = 0;
};

// A group: consecutive rows with the same value of `by`; `sort` orders the rows of the enclosing group by it first.
struct Group {
    Expression by;
    int sort = 0;              // 0 keep the order, 1 ascending, -1 descending
    bool keepTogether = false; // starts on a new page rather than break, when it fits on one
    Band header;
    Band footer;
    int line = 0;
};

// A report template as read from its file: the page, the styles, the bands and the groups (outermost first).
struct ReportTemplate {
    static constexpr int kMaxGroups = 8;

    QString file; // where it was read from, for messages
    QString name; // shown as the document title of exports
    QString dataset = QStringLiteral("frxDBDataset1");
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    std::vector<TextStyle> styles{TextStyle{}};
    Band title;
    Band pageHeader;
    Band columnHeader;
    Band detail;
    Band summary;
    Band pageFooter;
    std::vector<Group> groups;

    // Every band by a small number: 0 … 5 the fixed bands, then each group's header and footer.
    int bandCount() const { return 6 + 2 * int(groups.size()); }
    const Band& band(int id) const;
    Band& band(int id);
    int groupHeaderId(int level) const { return 6 + 2 * level; }
    int groupFooterId(int level) const { return 7 + 2 * level; }
    static constexpr int kTitle = 0, kPageHeader = 1, kColumnHeader = 2, kDetail = 3, kSummary = 4, kPageFooter = 5;

    QSizeF printableSize() const;
    // Binds every expression to the dataset; an error names the template's line and the unknown field.
    bool bind(const ReportDataset& data, QString* error);
    // Gives the whole-report aggregates their values; returns how many there are.
    int assignReportSlots();
    void fillReportSlots(const EvalScope& all, std::vector<ReportValue>& values) const;
};
