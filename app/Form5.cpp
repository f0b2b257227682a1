/*
 * Builds a fixed-size window of labels, a button, a progress bar and a text box, then fills it
 * from a checker's signals. The constructor connects no signals, so attach() has to run before
 * reports arrive or a click can start a download. A published version that differs from the
 * current one enables the button, a started download disables it, and the end of the download
 * enables it again. The current-version label doubles as the value the published version is
 * compared with.
 */
#include "Form5.h"

#include "MessageBox.h"
#include "ProgramVersion.h"
#include "UpdateChecker.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

#include <climits>

namespace {
const QString kAvailable = QStringLiteral("Доступна версия: ");
const QString kSize = QStringLiteral("Размер обновления: ");

// A hidden label normally gives up its room in the layout; with this policy its neighbours stay
// where they are when it is hidden or shown. Returns the same label so that a creation can be
// wrapped in the call.
QLabel* keptInPlace(QLabel* label) {
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}
} // namespace

Form5::Form5(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Обновление"));
    // Closing only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Версия программы: "), this));
    m_current = new QLabel(programVersion(), this);
    m_current->setObjectName(QStringLiteral("CurrentVersion"));
    versionRow->addWidget(m_current);
    versionRow->addStretch(1);
    layout->addLayout(versionRow);

    m_available = new QLabel(kAvailable, this);
    m_available->setObjectName(QStringLiteral("AvailableVersion"));
    m_available->setTextFormat(Qt::PlainText);
    // A published text of many lines or a long one must not stretch the window.
    m_available->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Measured while the label holds only the one-line prefix, so the height stays one line; with
    // the top alignment a longer text shows its first line.
    m_available->setFixedHeight(m_available->sizeHint().height());
    m_available->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_available);

    auto* downloadRow = new QHBoxLayout;
    m_download = new QPushButton(QStringLiteral("Скачать обновление"), this);
    m_download->setObjectName(QStringLiteral("DownloadButton"));
    m_download->setEnabled(false);
    downloadRow->addWidget(m_download);
    downloadRow->addSpacing(10);
    m_size = keptInPlace(new QLabel(kSize, this));
    m_size->setObjectName(QStringLiteral("UpdateSize"));
    downloadRow->addWidget(m_size);
    downloadRow->addStretch(1);
    layout->addLayout(downloadRow);

    m_notice = keptInPlace(new QLabel(QStringLiteral("Доступна новая версия программы!"), this));
    m_notice->setObjectName(QStringLiteral("Notice"));
    QFont bold = m_notice->font();
    bold.setBold(true);
    m_notice->setFont(bold);
    m_notice->setStyleSheet(QStringLiteral("color: #ff0000;"));
    m_notice->hide();
    layout->addWidget(m_notice);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_text, 1);

    setFixedSize(440, 330);
}

// Call it once: connections add up, so a second call would handle every report and click twice.
// The checker must outlive the window's use of the button, as the click handler goes through the
// stored pointer.
void Form5::attach(UpdateChecker* checker) {
    m_checker = checker;
    connect(checker, &UpdateChecker::transferProgress, this, &Form5::showProgress);
    connect(checker, &UpdateChecker::publishedText, this, &Form5::showPublishedText);
    connect(checker, &UpdateChecker::publishedVersion, this, &Form5::showPublishedVersion);
    connect(checker, &UpdateChecker::updateSize, this, &Form5::showSize);
    connect(checker, &UpdateChecker::downloadEnded, this, &Form5::downloadEnded);
    connect(m_download, &QPushButton::clicked, this, [this] {
        // A download that did not start leaves the button enabled for another try.
        if (m_checker->download()) {
            m_download->setEnabled(false); // one download at a time
        }
    });
}

void Form5::showCentered() {
    // Only a hidden window is centred; one already shown stays where the user moved it. With an
    // available area of 1920 x 1040 at the origin the centres are (959, 519) and (219, 164), so
    // the window goes to (740, 355).
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    show();
    raise();
    activateWindow();
}

void Form5::showProgress(qint64 received, qint64 total) {
    if (total < 0) {
        m_progress->setRange(0, 0); // a length not announced: the bar only shows that data flows
        return;
    }
    // The bar counts in int, so larger values are cut: a total of 3000000000 gives a maximum of
    // 2147483647, and 2500000000 received already fills it. Setting the range each time also ends
    // the busy display of an unknown length.
    const int maximum = int(qMin<qint64>(total, INT_MAX));
    m_progress->setRange(0, maximum);
    m_progress->setValue(int(qMin<qint64>(received, maximum)));
}

void Form5::showPublishedText(const QString& text) {
    m_text->appendPlainText(text);
    m_text->appendPlainText(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    // Shows the text from its beginning. textCursor() returns a copy, so the move has no effect
    // until the cursor is set back.
    QTextCursor cursor = m_text->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_text->setTextCursor(cursor);
}

void Form5::showPublishedVersion(const QString& text) {
    m_available->setText(kAvailable + text);
    // A plain text comparison without any ordering: every difference, even in spacing, counts as
    // another version.
    if (text != m_current->text()) {
        m_notice->show();
        m_download->setEnabled(true);
        return;
    }
    m_notice->setStyleSheet(QStringLiteral("color: #008000;"));
    m_notice->setText(QStringLiteral("Версия программы последняя. Обновление не требуется."));
    m_notice->show();
    m_size->hide();
    m_download->setEnabled(false);
}

void Form5::showSize(qint64 kb) {
    m_size->setText(kSize + QString::number(kb) + QStringLiteral(" KB"));
}

// The button comes back after a failure too, so the download can be repeated; only success is
// announced here.
void Form5::downloadEnded(bool ok) {
    m_download->setEnabled(true);
    if (ok) {
        MessageBox::information(this, QStringLiteral("Загрузка обновления.."),
                                QStringLiteral("Загрузка обновления прошла успешно."));
    }
}
