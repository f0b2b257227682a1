#include "ReportEngine.h"

#include "ReportLayout.h"
#include "TemplateReader.h"

namespace ReportEngine {

ReportResult<PreparedReport> prepare(ReportTemplate layout, const QList<ReportDataset>& datasets,
                                     const PrepareOptions& options) {
    auto d = std::make_shared<PreparedReport::Data>();
    d->data = ReportDataset(layout.dataset, {});
    for (const ReportDataset& set : datasets) {
        if (set.name() == layout.dataset) {
            d->data = set;
        }
    }
    QString error;
    if (!layout.bind(d->data, &error)) {
        return ReportStatus::failure(error);
    }
    d->layout = std::move(layout);
    d->now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    ReportLayout lay(*d, options);
    const ReportStatus status = lay.run();
    if (!status.ok()) {
        return status;
    }
    return PreparedReport(std::move(d));
}

ReportResult<PreparedReport> prepareFile(const QString& path, const QList<ReportDataset>& datasets,
                                         const PrepareOptions& options) {
    auto layout = TemplateReader::readFile(path);
    if (!layout) {
        return layout.status();
    }
    return prepare(std::move(*layout), datasets, options);
}

} // namespace ReportEngine
