/*
 * Finds the dataset a template names, binds the template's fields to it and lets ReportLayout
 * break the rows into pages. The shared data is filled step by step and becomes a PreparedReport
 * only when the layout succeeds; otherwise the failing step's status goes back.
 */
#include "ReportEngine.h"

#include "ReportLayout.h"
#include "TemplateReader.h"

namespace ReportEngine {

OpResult<PreparedReport> prepare(ReportTemplate layout, const QList<ReportDataset>& datasets,
                                 const PrepareOptions& options) {
    auto d = std::make_shared<PreparedReport::Data>();
    // An empty set under the template's own name stands in until a match is found, so bind() has
    // something to work on.
    d->data = ReportDataset(layout.dataset, {});
    bool found = false;
    for (const ReportDataset& set : datasets) {
        if (set.name() == layout.dataset) {
            d->data = set;
            found = true;
        }
    }
    QString error;
    if (!layout.bind(d->data, &error)) {
        // A template without fields prints without data; one with fields needs its dataset.
        return OpStatus::failure(
            found ? error : QStringLiteral("Шаблон «%1»: нет набора данных «%2»").arg(layout.file, layout.dataset));
    }
    // The layout moves in before ReportLayout is built, since that keeps references into *d.
    d->layout = std::move(layout);
    d->now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    ReportLayout lay(*d, options);
    const OpStatus status = lay.run();
    if (!status.ok()) {
        return status;
    }
    return PreparedReport(std::move(d));
}

OpResult<PreparedReport> prepareFile(const QString& path, const QList<ReportDataset>& datasets,
                                     const PrepareOptions& options) {
    auto layout = TemplateReader::readFile(path);
    if (!layout) {
        return layout.status();
    }
    return prepare(std::move(*layout), datasets, options);
}

} // namespace ReportEngine
