#pragma once

#include <QObject>
#include <QString>

class Form2;
class MonthExportDialog;
class QAction;
class QWidget;

// "Отчёт" → "Для бухгалтера…": the dialog, the file name, the workbook of the accountant's month, and a box
// that says where it went.
class MonthExportCommands : public QObject {
    Q_OBJECT
public:
    MonthExportCommands(QAction* action, Form2& data, QString folder, QWidget* window);

    // The dialog of the command, open until it is answered (tests).
    MonthExportDialog* dialog() const { return m_dialog; }

private:
    void open();
    void write();

    Form2& m_data;
    QString m_folder;
    QWidget* m_window;
    MonthExportDialog* m_dialog = nullptr;
};
