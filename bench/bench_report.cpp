// "по фильтру полный" (Rep1) over 100,000 sales lines: preparation, PDF export and peak memory, with the other
// exports for comparison. Prints its figures and targets.
#include "reports/DemoSales.h"
#include "reports/PdfExport.h"
#include "reports/ReportDatasets.h"
#include "reports/ReportEngine.h"
#include "reports/ReportTemplates.h"
#include "reports/RtfExport.h"
#include "reports/TemplateReader.h"
#include "reports/XlsxExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Turns generated sales lines into one dataset, prepares the Rep1 layout over it once, and feeds
// that same prepared report to the PDF, XLSX and RTF writers and then to the page painter. The
// Clock is restarted before each of these steps. Memory is read as the process's high-water mark,
// which does not fall, so a figure printed late includes whatever the earlier steps needed. An
// error in the layout or the preparation ends the program, while a failed export is marked and the
// rest still run.
constexpr int kLines = 100'000;

// Peak resident memory of the process so far, in MB (Linux).
double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // The value follows the six characters of the key, in kB: "VmHWM:  204800 kB" becomes
            // 204800 / 1024 = 200 MB.
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// Wall time and the process's CPU time since `start`: on a busy machine the second is the fairer figure.
struct Clock {
    QElapsedTimer wall;
    std::clock_t cpu = 0;
    void restart() {
        wall.restart();
        cpu = std::clock();
    }
    QString text() const {
        return QStringLiteral("%1 s (cpu %2 s)")
            .arg(wall.nsecsElapsed() / 1e9, 6, 'f', 2)
            .arg(double(std::clock() - cpu) / CLOCKS_PER_SEC, 5, 'f', 2);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;

    QVector<DemoSales::Line> lines = DemoSales::generate(kLines / 3);
    // Tops the list up in batches that begin the day after the last line, so the dates do not
    // start over; resize then cuts the surplus to leave exactly kLines. The first batch has to
    // yield a line, because last() needs one.
    while (lines.size() < kLines) {
        lines += DemoSales::generate(kLines / 10, lines.last().row.dataPr.addDays(1));
    }
    lines.resize(kLines);
    const ReportDataset data = ReportDatasets::sales(DemoSales::rows(lines));
    lines.clear();
    // clear keeps the list's allocation; squeeze gives it back so that preparing the report can
    // use the memory.
    lines.squeeze();
    std::printf("dataset: %d lines, peak memory %.0f MB\n", data.rowCount(), peakMb());

    auto layout =
        TemplateReader::read(ReportTemplates::builtIn(QStringLiteral("Rep1.fr3")), QStringLiteral("Rep1.fr3"));
    if (!layout) {
        std::fprintf(stderr, "%s\n", qPrintable(layout.error()));
        return 1;
    }
    Clock t;
    t.restart();
    auto report = ReportEngine::prepare(*layout, {data});
    // Read at once, so that checking the result and asking for the peak stay out of the time.
    const QString prepare = t.text();
    if (!report) {
        std::fprintf(stderr, "%s\n", qPrintable(report.error()));
        return 1;
    }
    std::printf("prepare Rep1: %s  target < 2 s;  %d pages, peak memory %.0f MB\n", qPrintable(prepare),
                report->pageCount(), peakMb());

    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("Rep1.pdf"));
    t.restart();
    const OpStatus pdfStatus = PdfExport::write(*report, pdf);
    std::printf("PDF export:   %s  target < 10 s;  %.1f MB file, peak memory %.0f MB%s\n", qPrintable(t.text()),
                QFileInfo(pdf).size() / 1e6, peakMb(), pdfStatus.ok() ? "" : " FAILED");

    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("Rep1.xlsx"));
    t.restart();
    const OpStatus xlsxStatus = XlsxExport::write(*report, xlsx);
    std::printf("XLSX export:  %s                 %.1f MB file, peak memory %.0f MB%s\n", qPrintable(t.text()),
                QFileInfo(xlsx).size() / 1e6, peakMb(), xlsxStatus.ok() ? "" : " FAILED");

    const QString rtf = QDir(dir.path()).filePath(QStringLiteral("Rep1.rtf"));
    t.restart();
    const OpStatus rtfStatus = RtfExport::write(*report, rtf);
    std::printf("RTF export:   %s                 %.1f MB file, peak memory %.0f MB%s\n", qPrintable(t.text()),
                QFileInfo(rtf).size() / 1e6, peakMb(), rtfStatus.ok() ? "" : " FAILED");

    t.restart();
    const QImage page = ReportPainter::renderPage(*report, report->pageCount() / 2, 96);
    std::printf("one page at 96 dpi: %s (%dx%d)\n", qPrintable(t.text()), page.width(), page.height());
    // Failed exports set the exit status; missed time targets do not.
    return pdfStatus.ok() && xlsxStatus.ok() && rtfStatus.ok() ? 0 : 1;
}
