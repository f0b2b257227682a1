#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// "Отчёт" → "Для бухгалтера…": which month, and the active register or every register. The caller asks for the
// file and writes the workbook once the dialog is accepted.
class MonthExportDialog : public QDialog {
    Q_OBJECT
public:
    // `activeZn` empty: no active register, only "all" can be chosen.
    MonthExportDialog(const QString& activeZn, const QDate& today, QWidget* parent = nullptr);

    QDate month() const; // its first day
    bool allRegisters() const;
    QDateEdit* monthEdit() const { return m_month; }
    QRadioButton* allButton() const { return m_all; }
    QPushButton* saveButton() const { return m_save; }

private:
    QDateEdit* m_month = nullptr;
    QRadioButton* m_active = nullptr;
    QRadioButton* m_all = nullptr;
    QPushButton* m_save = nullptr;
};
