#pragma once

#include <QDialog>

class IdentityCommands;
class QLabel;
class QPlainTextEdit;

// "Диагностика подключения": the numbered checks of a register's connection, each with what to do.
class DoctorWindow : public QDialog {
    Q_OBJECT
public:
    explicit DoctorWindow(QWidget* parent = nullptr);

    // When "проверить РРО" finds no register, says why in one error box that asks whether to run "Диагностика"
    // (No by default), and shows its checks in a window of `parent`; also shows why an identity command was
    // refused.
    static void attach(IdentityCommands& identity, QWidget* parent);

    void showReport(const QString& zn, const QString& report);
    QString reportText() const;

private:
    QLabel* m_title = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
