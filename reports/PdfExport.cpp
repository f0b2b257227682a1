/*
 * Prints a prepared report as a PDF through QSaveFile, which writes to a temporary file and
 * replaces the target only on commit(), so a failed print leaves an earlier file as it was.
 */
#include "PdfExport.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace PdfExport {

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return OpStatus::failure(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, file.errorString()));
    }
    OpStatus status;
    {
        // The inner scope ends the writer before the file is committed or cancelled, because it
        // holds on to the device until then.
        QPdfWriter pdf(&file);
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        pdf.setResolution(1200);
        pdf.setTitle(report.title());
        pdf.setCreator(QStringLiteral("Korvalt Ravik_PRO v2.0"));
        status = ReportPainter::print(report, pdf, options);
    }
    if (!status.ok()) {
        file.cancelWriting();
        return status;
    }
    if (!file.commit()) {
        return OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
    }
    return {};
}

} // namespace PdfExport
