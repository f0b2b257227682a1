/*
 * Leads the user from a menu action to a saved workbook. Triggering the action opens a modeless
 * dialog, accepting it runs write(), and write() asks for a path, exports the month and reports
 * the outcome. m_dialog links these steps: it is set while a dialog exists and cleared when that
 * dialog is destroyed.
 */
#include "MonthExportCommands.h"

#include "FileDialog.h"
#include "Form2.h"
#include "MessageBox.h"
#include "MonthExportDialog.h"
#include "RegisterList.h"

#include "reports/AccountantMonth.h"
#include "reports/MonthMessages.h"

#include <QAction>
#include <QApplication>
#include <QDir>

MonthExportCommands::MonthExportCommands(QAction* action, Form2& data, QString folder, QWidget* window)
    : QObject(window), m_data(data), m_folder(std::move(folder)), m_window(window) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, &MonthExportCommands::open);
}

void MonthExportCommands::open() {
    // Triggering the action again brings the open dialog forward instead of creating a second one.
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    // Without a register list the number stays empty, and the dialog then offers only "all".
    const QString active = m_data.registers() ? m_data.registers()->activeRegister().zn : QString();
    m_dialog = new MonthExportDialog(active, QDate::currentDate(), m_window);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::accepted, this, &MonthExportCommands::write);
    // The dialog deletes itself on closing; clearing the pointer here keeps open() and dialog()
    // from using a dead object.
    connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    m_dialog->show();
}

void MonthExportCommands::write() {
    const QDate month = m_dialog->month();
    // An empty number stands for all registers. The other choice is enabled only when an active
    // number was known as the dialog opened.
    const QString zn = m_dialog->allRegisters() ? QString() : m_data.registers()->activeRegister().zn;
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Save;
    request.folder = m_folder;
    request.fileName = MonthMessages::fileName(month, zn);
    request.filters = {QStringLiteral("Книга Excel (*.xlsx)")};
    QString path = FileDialog::getSaveFileName(m_window, request);
    if (path.isEmpty()) {
        return;
    }
    // A typed "march" becomes "march.xlsx", while "MARCH.XLSX" stays as it is.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".xlsx");
    }
    Database* db = m_data.database();
    if (!db) {
        return;
    }
    // On the window thread: a month is read and written in well under a second.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = AccountantMonth::exportWorkbook(*db, zn, month, path);
    // Restored before either box appears, so that the user doesn't answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!r) {
        MessageBox::critical(m_window, QStringLiteral("Ошибка"), r.error());
        return;
    }
    MessageBox::information(m_window, QStringLiteral("Ravik"),
                            MonthMessages::written(QDir::toNativeSeparators(path), r->zReports.size(),
                                                   r->zTurnover.grouped(), r->zReturns.grouped()));
}
