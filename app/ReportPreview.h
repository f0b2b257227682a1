#pragma once

#include "reports/PreparedReport.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The report window's preview: the prepared pages one at a time on a grey desk, with page navigation and zoom
// (whole width, whole page or a fixed scale). Pages only: no outline, no thumbnails, no search.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);

    void setReport(const PreparedReport& report);
    // No pages; `note` (why there are none) shows on the desk instead.
    void clear(const QString& note = QString());
    const PreparedReport& report() const { return m_report; }

    int pageCount() const { return m_report.pageCount(); }
    int page() const { return m_page; } // 0-based
    void setPage(int page);
    // Scale of the page against its size on paper at 96 dpi (1.0 is 100 %).
    double zoom() const { return m_zoom; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void updateZoom();
    void updateNavigation();

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_sheet = nullptr;
};
