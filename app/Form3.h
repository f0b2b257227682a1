#pragma once

#include "common/CancelToken.h"
#include "common/OpStatus.h"
#include "reports/PreparedReport.h"

#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class BusyWheel;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTimer;
class ReportPreview;
template <typename T> class QFutureWatcher;

// The report window "Отчёт": "Печать", "Сохранить в " RTF / PDF / XLS and the busy indicator above the preview of
// the prepared pages. The report commands hand it the report to show; printing and writing a file run off the
// window thread, and the window closes once they are done.
class Form3 : public QWidget {
    Q_OBJECT
public:
    enum class Format { Rtf, Pdf, Xls };

    explicit Form3(QWidget* parent = nullptr);
    ~Form3() override;

    // Where the save dialogs start until a file has been saved.
    void setExportFolder(const QString& folder) { m_exportFolder = folder; }

    // Shows the window with its indicator turning: a report is being prepared, print and export wait for it.
    void showPreparing();
    // The prepared report goes to the preview; the indicator stops.
    void showReport(const PreparedReport& report);
    // The report could not be prepared: the preview is emptied, the indicator stops and the message is shown.
    void showFailure(const QString& message);
    // The preparation was given up (the window was closed): the indicator stops, the preview stays.
    void stopPreparing();

    const PreparedReport& report() const;
    bool isPreparing() const { return m_preparing; }
    // Printing or writing a file.
    bool isWriting() const;
    bool isBusy() const { return m_preparing || isWriting(); }

    // "Печать" and the three "Сохранить в " buttons.
    void print();
    void exportTo(Format format);

signals:
    // The user closed the window.
    void closed();
    // A print or an export ended (ok or not).
    void writeFinished(const OpStatus& status);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Writer = std::function<OpStatus(const PreparedReport&, const CancelToken&,
                                          const std::function<void(int, int)>& progress)>;
    void startWriting(const QString& what, Writer writer);
    void finishWriting();
    void updateState();

    ReportPreview* m_preview = nullptr;
    BusyWheel* m_wheel = nullptr;
    QPushButton* m_print = nullptr;
    std::array<QPushButton*, 3> m_export{};
    QLabel* m_doing = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_progressTimer = nullptr;
    bool m_preparing = false;
    // The name each format's next export is proposed under: "Отчёт" at first, then what the last export kept.
    std::array<QString, 3> m_exportNames;
    QString m_exportFolder;
    QString m_writtenPath; // the file of the export under way (empty while printing)
    std::unique_ptr<QPrinter> m_printer;
    QFutureWatcher<OpStatus>* m_writer = nullptr;
    CancelToken m_writeCancel;
    std::shared_ptr<std::atomic_int> m_done = std::make_shared<std::atomic_int>(0);
    std::shared_ptr<std::atomic_int> m_total = std::make_shared<std::atomic_int>(0);
};
