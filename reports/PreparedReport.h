#pragma once

#include "ReportDataset.h"
#include "ReportItem.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QMarginsF>
#include <QSizeF>
#include <QVector>

#include <memory>
#include <vector>

// One band printed on a page: which band, for which rows, where.
struct BandPrint {
    qint16 band = 0;  // ReportTemplate::band id
    qint32 pos = -1;  // the row (position in the report's order) its fields read; -1: none
    qint32 begin = 0; // the rows its aggregates run over
    qint32 end = 0;
    qint32 line = 0;
    qint32 groupLine = 0;
    float y = 0;      // mm from the top of the printable area
    float height = 0; // mm; less than the band's own height when cut at the page's end
};

// The prepared pages of a report. Each page is a list of band prints; its texts are made when the page is
// painted or exported, from the template and the data the report keeps, so a report of a hundred thousand lines
// stays small. Copies share everything; a prepared report may be handed to another thread and used there.
class PreparedReport {
public:
    struct Data {
        ReportTemplate layout; // bound to `data`
        ReportDataset data;
        std::vector<int> order;
        std::vector<ReportValue> reportAggregates;
        std::vector<std::vector<BandPrint>> pages;
        QDateTime now;
    };

    PreparedReport() = default;
    explicit PreparedReport(std::shared_ptr<const Data> d) : m_d(std::move(d)) {}

    bool isEmpty() const { return pageCount() == 0; }
    int pageCount() const { return m_d ? int(m_d->pages.size()) : 0; }
    QSizeF pageSize() const;   // mm
    QMarginsF margins() const; // mm
    QString title() const;
    const std::vector<TextStyle>& styles() const;
    const ReportTemplate& layout() const;

    // The texts of page `page` (0-based), in band order, top to bottom.
    QVector<ReportItem> pageItems(int page) const;
    const std::vector<BandPrint>& bandPrints(int page) const { return m_d->pages[size_t(page)]; }

private:
    std::shared_ptr<const Data> m_d;
};
