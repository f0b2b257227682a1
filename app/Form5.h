#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class UpdateChecker;

// The update window "Обновление": the program's version, the published one, the update download with its
// progress, and the published text. Shows what an UpdateChecker reports; hidden until "Справка" → "Обновление".
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(QWidget* parent = nullptr);

    // Binds the window to the checker: its reports fill the window, "Скачать обновление" starts its download.
    void attach(UpdateChecker* checker);
    // N17Click: shown (not modal) in the middle of the desktop, or raised when already shown.
    void showCentered();

    QLabel* currentVersionLabel() const { return m_current; }
    QLabel* availableLabel() const { return m_available; }
    QPushButton* downloadButton() const { return m_download; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* notice() const { return m_notice; }
    QProgressBar* progressBar() const { return m_progress; }
    QPlainTextEdit* textBox() const { return m_text; }

private:
    void showProgress(qint64 received, qint64 total);
    void showPublishedText(const QString& text);
    void showPublishedVersion(const QString& text);
    void showSize(qint64 kb);
    void downloadEnded(bool ok);

    UpdateChecker* m_checker = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_available = nullptr;
    QPushButton* m_download = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_notice = nullptr;
    QProgressBar* m_progress = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
