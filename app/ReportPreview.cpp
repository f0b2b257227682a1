/*
 * Shows a prepared report one page at a time as a picture in a scrolled label, under a bar of page
 * and zoom controls. The buttons, the number box and the keys go through setPage(), which clamps
 * the page number, while setReport() starts again at the first page. updateZoom() turns the choice
 * in the zoom box into the scale m_zoom, and render() paints page m_page at that scale. So
 * updateZoom() has to run before render() whenever the choice, the report or the room on the desk
 * may have changed.
 */
#include "ReportPreview.h"

#include "reports/ReportPainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr double kScreenDpi = 96;
// Used both as the label's margin and in updateZoom(), which takes it off twice per direction; the
// two must agree or a fitted page would not fit.
constexpr int kDeskMargin = 16;
// Zoom choices: a fixed scale, or 0 for the whole width, -1 for the whole page.
constexpr double kFitWidth = 0;
// The fit choices must stay at or below 0: updateZoom() and resizeEvent() tell them from fixed
// scales by the sign.
constexpr double kFitPage = -1;
} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportPreview"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 2, 6, 2);
    auto button = [this, bar](const QString& text, const QString& tip, const char* name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("|◀"), QStringLiteral("Первая страница"), "FirstPage");
    m_previous = button(QStringLiteral("◀"), QStringLiteral("Предыдущая страница"), "PreviousPage");
    bar->addWidget(new QLabel(QStringLiteral("Страница"), this));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("PageNumber"));
    m_pageBox->setRange(0, 0);
    m_pageBox->setMinimumWidth(70);
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(this);
    m_pageTotal->setObjectName(QStringLiteral("PageTotal"));
    bar->addWidget(m_pageTotal);
    m_next = button(QStringLiteral("▶"), QStringLiteral("Следующая страница"), "NextPage");
    m_last = button(QStringLiteral("▶|"), QStringLiteral("Последняя страница"), "LastPage");
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("Масштаб"), this));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("Zoom"));
    m_zoomBox->addItem(QStringLiteral("По ширине"), kFitWidth);
    m_zoomBox->addItem(QStringLiteral("Страница целиком"), kFitPage);
    for (const int percent : {50, 75, 100, 125, 150, 200, 300}) {
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    }
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewDesk"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Focus meant for the scroll area goes to this widget, so the page keys reach keyPressEvent()
    // instead of scrolling the desk.
    m_scroll->setFocusProxy(this);
    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("PreviewPage"));
    m_sheet->setContentsMargins(kDeskMargin, kDeskMargin, kDeskMargin, kDeskMargin);
    m_sheet->setWordWrap(false);
    m_sheet->setForegroundRole(QPalette::BrightText);
    m_scroll->setWidget(m_sheet);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    // The box counts from 1 and pages from 0; its value 0 stands for an empty report and selects
    // nothing.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int n) {
        if (n >= 1) {
            setPage(n - 1);
        }
    });
    // Connected after the box is filled: adding the first entry changes the current index, which
    // would otherwise render too early.
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] {
        updateZoom();
        render();
    });
    updateNavigation();
}

void ReportPreview::setReport(const PreparedReport& report) {
    m_report = report;
    // Set directly, because setPage() returns early on an unchanged number and would leave the old
    // report's picture up.
    m_page = 0;
    updateNavigation();
    updateZoom();
    render();
}

void ReportPreview::clear(const QString& note) {
    setReport(PreparedReport());
    // The note comes after setReport(), whose render() empties the label when there are no pages.
    m_sheet->setText(note);
    m_sheet->adjustSize();
}

void ReportPreview::setPage(int page) {
    // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs low <=
    // high. With 5 pages, a step past the last asks for 5, becomes 4 and ends at the check below.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page) {
        return;
    }
    m_page = page;
    updateNavigation();
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::updateNavigation() {
    const int n = pageCount();
    // Changing the range can change the value too; unblocked, valueChanged would call setPage()
    // again from in here.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(n > 0 ? 1 : 0, n);
    m_pageBox->setValue(n > 0 ? m_page + 1 : 0);
    m_pageBox->setEnabled(n > 1);
    m_pageTotal->setText(QStringLiteral("из %1").arg(n));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
}

void ReportPreview::updateZoom() {
    const double choice = m_zoomBox->currentData().toDouble();
    // A fixed scale needs no page size; a fit choice without a report has no size to divide by and
    // falls back to 1.0.
    if (choice > 0 || m_report.isEmpty()) {
        m_zoom = choice > 0 ? choice : 1.0;
        return;
    }
    const QSizeF mm = m_report.pageSize();
    const double pxPerMm = kScreenDpi / 25.4;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kDeskMargin, 2 * kDeskMargin);
    // The scroll bar's width is taken off whether it shows or not, so the page still fits once it
    // appears. A 210 mm page is about 794 px at 96 dpi; a viewport of 845 px less 32 for margins
    // and 17 for the bar leaves 796, a scale of about 1.0.
    const double byWidth = (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / (mm.width() * pxPerMm);
    const double byHeight = room.height() / (mm.height() * pxPerMm);
    // The lower limit also keeps the scale positive when the viewport is smaller than the margins.
    m_zoom = std::clamp(choice == kFitPage ? std::min(byWidth, byHeight) : byWidth, 0.1, 5.0);
}

void ReportPreview::render() {
    if (m_report.isEmpty()) {
        m_sheet->setPixmap(QPixmap());
        m_sheet->setText(QString());
        m_sheet->adjustSize();
        return;
    }
    // Drawn for the screen's pixels, so the text stays sharp on a high-density screen.
    const double ratio = devicePixelRatioF();
    // Zoom 1.5 on a screen of ratio 2 paints at 288 dpi; the ratio set on the image then brings it
    // back to 1.5 times the paper size in layout pixels.
    QImage image = ReportPainter::renderPage(m_report, m_page, kScreenDpi * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_sheet->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label must take the picture's
    // size here.
    m_sheet->adjustSize();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the fit choices depend on the room; a fixed scale keeps its picture.
    if (m_zoomBox->currentData().toDouble() <= 0) {
        updateZoom();
        render();
    }
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        break;
    case Qt::Key_Home:
        setPage(0);
        break;
    case Qt::Key_End:
        setPage(pageCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
