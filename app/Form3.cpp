/*
 * Shows a prepared report in a preview window and prints it or saves it as RTF, PDF or XLSX while
 * the window stays responsive. print() and exportTo() ask the user on the window thread, then hand
 * startWriting() a function that runs on a worker thread. The worker reports its progress through
 * two shared counters, which a timer copies to the progress bar, and finishWriting() resets the
 * window when the job ends. m_writer is set only while such a job is under way; both commands
 * return early when the window is busy or the report is empty.
 */
#include "Form3.h"

#include "BusyWheel.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "ReportPreview.h"

#include "common/Formats.h"
#include "reports/ExportFileName.h"
#include "reports/PdfExport.h"
#include "reports/ReportPainter.h"
#include "reports/RtfExport.h"
#include "reports/XlsxExport.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const QString kCaption = QStringLiteral("Отчёт");

struct FormatInfo {
    const char16_t* caption;
    const char* objectName;
    const char16_t* extension;
    const char16_t* filter;
};
// The position of a row doubles as its Format value and as the index into m_export and
// m_exportNames, so the rows must stay in the order of that enumeration.
const std::array<FormatInfo, 3> kFormats{{
    {u"RTF", "RtfButton", u".rtf", u"Документ RTF (*.rtf)"},
    {u"PDF", "PdfButton", u".pdf", u"Документ PDF (*.pdf)"},
    {u"XLS", "XlsButton", u".xlsx", u"Книга Excel (*.xlsx)"},
}};

} // namespace

Form3::Form3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(kCaption);
    resize(1000, 700);
    // Each format starts with the bare caption as its file name; exportTo() replaces it with the
    // full path last chosen for that format.
    m_exportNames.fill(kCaption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("ReportTopPanel"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(6);
    m_print = new QPushButton(QStringLiteral("Печать"), top);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    bar->addWidget(m_print);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Сохранить в "), top));
    for (size_t i = 0; i < kFormats.size(); ++i) {
        auto* b = new QPushButton(QString::fromUtf16(kFormats[i].caption), top);
        b->setObjectName(QLatin1String(kFormats[i].objectName));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { exportTo(Format(i)); });
        m_export[i] = b;
    }
    bar->addSpacing(16);
    m_wheel = new BusyWheel(top);
    bar->addWidget(m_wheel);
    m_doing = new QLabel(top);
    m_doing->setObjectName(QStringLiteral("ReportActivity"));
    bar->addWidget(m_doing);
    m_progress = new QProgressBar(top);
    m_progress->setObjectName(QStringLiteral("ReportProgress"));
    m_progress->setFixedWidth(220);
    m_progress->hide();
    bar->addWidget(m_progress);
    bar->addStretch(1);
    layout->addWidget(top);

    m_preview = new ReportPreview(this);
    layout->addWidget(m_preview, 1);

    connect(m_print, &QPushButton::clicked, this, &Form3::print);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        // A QProgressBar with the range 0 to 0 turns into an endless busy animation, so a total of
        // 0 is shown as 0 of 1.
        m_progress->setMaximum(std::max(1, m_total->load()));
        m_progress->setValue(m_done->load());
    });
    updateState();
}

Form3::~Form3() {
    // A file or the printer may still be written on a worker thread: it stops before the window goes.
    m_writeCancel.cancel();
    // The print job uses the QPrinter through a plain pointer, and m_printer is destroyed right
    // after this body, so the wait must last until the worker has returned.
    if (m_writer) {
        m_writer->waitForFinished();
    }
}

const PreparedReport& Form3::report() const {
    return m_preview->report();
}

bool Form3::isWriting() const {
    return m_writer != nullptr;
}

void Form3::showPreparing() {
    m_preparing = true;
    m_doing->setText(QStringLiteral("Подготовка отчёта…"));
    updateState();
    // A window that is already open keeps its size and is only brought to the front.
    if (!isVisible()) {
        showMaximized();
    }
    raise();
    activateWindow();
}

// The preview gets the report first, because stopPreparing() ends in updateState(), which looks at
// the preview's report to enable the buttons.
void Form3::showReport(const PreparedReport& report) {
    m_preview->setReport(report);
    stopPreparing();
}

void Form3::showFailure(const QString& message) {
    m_preview->clear(message);
    stopPreparing();
    MessageBox::warning(this, kCaption, message);
}

void Form3::stopPreparing() {
    m_preparing = false;
    m_doing->clear();
    updateState();
}

// Derives the buttons and the wheel from the current state, so it has to be called after each
// change of m_preparing, m_writer or the report.
void Form3::updateState() {
    const bool ready = !isBusy() && !report().isEmpty();
    m_print->setEnabled(ready);
    for (QPushButton* b : m_export) {
        b->setEnabled(ready);
    }
    if (isBusy()) {
        m_wheel->start();
    } else {
        m_wheel->stop();
    }
}

void Form3::print() {
    if (isBusy() || report().isEmpty()) {
        return;
    }
    // The printer is created at the first print and then kept, so its settings carry over to the
    // next one.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    m_printer->setDocName(report().title());
    // The kept printer may still hold the page range of the previous print.
    m_printer->setPrintRange(QPrinter::AllPages);
    if (!PrintDialog::exec(this, *m_printer, report().pageCount())) {
        return;
    }
    ReportPainter::PrintOptions pages;
    if (m_printer->printRange() == QPrinter::PageRange) {
        // QPrinter counts pages from 1 and returns 0 for a first page that was not set, so 0
        // becomes 1.
        pages.fromPage = std::max(1, m_printer->fromPage());
        pages.toPage = m_printer->toPage();
    }
    QPrinter* printer = m_printer.get(); // untouched by the window while the worker prints
    // An empty path marks the job as a print: on success finishWriting() hides the window instead
    // of naming a file.
    m_writtenPath.clear();
    startWriting(QStringLiteral("Печать…"), [printer, pages](const PreparedReport& r, const CancelToken& cancel,
                                                             const std::function<void(int, int)>& progress) {
        ReportPainter::PrintOptions o = pages;
        o.cancel = cancel;
        o.progress = progress;
        return ReportPainter::print(r, *printer, o);
    });
}

void Form3::exportTo(Format format) {
    if (isBusy() || report().isEmpty()) {
        return;
    }
    const FormatInfo& info = kFormats[size_t(format)];
    const QString extension = QString::fromUtf16(info.extension);
    QString& kept = m_exportNames[size_t(format)];
    // The kept name gets today's date once, and a number when that file is there already.
    const QFileInfo keptInfo(kept);
    // The initial caption is a relative name, so m_exportFolder applies; once a path has been
    // chosen it is absolute, and the format returns to that folder.
    const QString folder = keptInfo.isAbsolute() ? keptInfo.absolutePath() : m_exportFolder;
    FileDialog::Request request;
    request.folder = folder;
    request.fileName =
        ExportFileName::propose(keptInfo.fileName(), QDate::currentDate(), extension, [&folder](const QString& name) {
            return QFileInfo::exists(QDir(folder).filePath(name));
        });
    request.filters = {QString::fromUtf16(info.filter)};
    QString path = FileDialog::getSaveFileName(this, request);
    if (path.isEmpty()) {
        return;
    }
    // For RTF, "a" becomes "a.rtf", "a.RTF" stays as it is and "a.pdf" becomes "a.pdf.rtf". The
    // path then surely ends in the extension, which the chop below relies on.
    if (!path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
    }
    const QFileInfo chosen(path.chopped(extension.size()));
    // This assigns through the reference into m_exportNames before the writing starts, so the
    // choice is remembered even when the export fails or is cancelled.
    kept = QDir(chosen.absolutePath()).filePath(ExportFileName::baseOf(chosen.fileName()));
    m_writtenPath = path;

    startWriting(QStringLiteral("Сохранение в %1…").arg(QString::fromUtf16(info.caption)),
                 [format, path](const PreparedReport& r, const CancelToken& cancel,
                                const std::function<void(int, int)>& progress) {
                     ReportPainter::PrintOptions o;
                     o.cancel = cancel;
                     o.progress = progress;
                     switch (format) {
                     case Format::Rtf:
                         return RtfExport::write(r, path, o);
                     case Format::Pdf:
                         return PdfExport::write(r, path, o);
                     case Format::Xls:
                         break;
                     }
                     return XlsxExport::write(r, path, o);
                 });
}

void Form3::startWriting(const QString& what, Writer writer) {
    // closeEvent() cancels the token even when nothing is being written, so each job starts with a
    // fresh one.
    m_writeCancel = CancelToken();
    m_done->store(0);
    m_total->store(report().pageCount());
    m_doing->setText(what);
    m_progress->setValue(0);
    m_progress->show();
    m_progressTimer->start();

    m_writer = new QFutureWatcher<OpStatus>(this);
    // Connected before the future is set, so that a job that ends at once is not missed.
    connect(m_writer, &QFutureWatcher<OpStatus>::finished, this, &Form3::finishWriting);
    // The worker gets values only: the report (shared, never changed) and the progress counters.
    m_writer->setFuture(QtConcurrent::run(
        [report = report(), cancel = m_writeCancel, writer = std::move(writer), done = m_done, total = m_total] {
            // Runs on the worker thread: it only stores numbers, and the widgets are left to the
            // timer on the window thread.
            return writer(report, cancel, [done, total](int d, int t) {
                done->store(d);
                total->store(t);
            });
        }));
    updateState();
}

void Form3::finishWriting() {
    const OpStatus status = m_writer->result();
    // This slot runs inside the watcher's own signal, so the watcher is deleted later; the pointer
    // is cleared at once because updateState() and isWriting() go by it.
    m_writer->deleteLater();
    m_writer = nullptr;
    m_progressTimer->stop();
    m_progress->hide();
    m_doing->clear();
    updateState();
    emit writeFinished(status);
    if (status.ok() && !m_writtenPath.isEmpty()) {
        // The window stays, saying where the file went.
        m_doing->setText(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(m_writtenPath)));
    } else if (status.ok()) {
        hide();
    } else if (!status.isCancelled()) {
        // A cancelled job ends without a message; only a real failure is reported.
        MessageBox::warning(this, kCaption, status.error());
    }
}

// The cancel does not wait for the worker; finishWriting() still runs when the job returns.
void Form3::closeEvent(QCloseEvent* event) {
    // Closing gives up what is still being printed or written; a file is written whole or not at all.
    m_writeCancel.cancel();
    emit closed();
    QWidget::closeEvent(event);
}
