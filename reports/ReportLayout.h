#pragma once

#include "PreparedReport.h"
#include "ReportEngine.h"

#include <QFontMetricsF>
#include <QImage>

#include <optional>
#include <vector>

// Lays the bands of a bound template out on pages: orders and groups the rows, then places title, page header,
// column header, group headers, details, group footers, summary and page footer, breaking pages as they fill.
class ReportLayout {
public:
    ReportLayout(PreparedReport::Data& out, const PrepareOptions& options);
    OpStatus run();

private:
    bool orderRows();
    void layGroups(int level, int begin, int end);
    double estimate(int level, int begin, int end) const;
    void place(int band, int pos, int begin, int end, double keepWithNext = 0);
    void startPage(int pos, bool columnHeader = true);
    void placeFixed(int band, int pos, int begin, int end);
    void endPage();
    double bandHeight(int band, const EvalScope& scope);
    EvalScope scope(int pos, int begin, int end) const;
    bool stopped();
    void fail(const QString& text);

    PreparedReport::Data& m_d;
    const PrepareOptions& m_options;
    const ReportTemplate& m_t;
    int m_rows = 0;
    std::vector<std::vector<ReportValue>> m_keys; // per group level, per dataset row
    std::vector<int> m_identity;
    std::vector<int> m_lines;
    std::vector<int> m_groupLines;
    struct OpenGroup {
        int level;
        int begin;
        int end;
    };
    std::vector<OpenGroup> m_open; // groups whose rows are being laid out, outermost first
    double m_y = 0;
    double m_headerEnd = 0;
    double m_available = 0;
    int m_lastPos = -1;
    int m_done = 0;
    bool m_pageOpen = false;
    mutable AggregateMemo m_memo; // scope() hands it out
    QImage m_measure;
    std::vector<std::optional<QFontMetricsF>> m_metrics;
    OpStatus m_status;
};
