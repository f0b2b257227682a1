/*
 * Deletes one receipt or the whole journal of the active register. Both commands follow the same
 * path: check that deleting is possible, fix what is to be deleted, ask, delete through
 * JournalStore, then refresh the views. A refusal or a failed delete returns false and leaves the
 * views as they are.
 */
#include "JournalDeleteCommands.h"

#include "Form2.h"
#include "JournalCascade.h"
#include "JournalTab.h"
#include "MessageBox.h"
#include "OperationRunner.h"
#include "RegisterList.h"
#include "WindowContext.h"

#include "db/JournalStore.h"
#include "journal/JournalMessages.h"
#include "link/LinkMessages.h"

#include <QAction>
#include <QPushButton>

JournalDeleteCommands::JournalDeleteCommands(JournalTab& tab, Form2& data, WindowContext& context,
                                             OperationRunner& runner, QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_tab(tab), m_data(data), m_context(context), m_runner(runner), m_dialogParent(dialogParent) {
    connect(tab.deleteAction(), &QAction::triggered, this, &JournalDeleteCommands::deleteReceipt);
    connect(tab.deleteDataButton(), &QPushButton::clicked, this, &JournalDeleteCommands::deleteData);
}

bool JournalDeleteCommands::usable() const {
    // The order matters: the database and the active register are looked at only when the runner
    // is idle, and both commands dereference them once this has returned true.
    return !m_runner.isBusy() && m_data.database() && m_data.registers()->hasActive();
}

bool JournalDeleteCommands::deleteReceipt() {
    // A copy of the row, not a reference into the model, so the question, the log and the delete
    // all mean the same receipt.
    const auto receipt = m_data.journal()->currentReceipt();
    if (!usable() || !receipt) {
        return false;
    }
    // Logged before the question, so a deletion the user then declines leaves its trace too.
    m_context.logLine(m_tab.selectedReceiptCell());
    m_context.logLine(QString::number(receipt->diChek));
    const QString zn = m_data.registers()->activeRegister().zn;
    // No is the default button, so confirming by reflex deletes nothing.
    if (!MessageBox::question(m_dialogParent, LinkMessages::ravik(),
                              JournalMessages::confirmDeleteReceipt(receipt->diChek, zn), MessageBox::Default::No)) {
        return false;
    }
    const auto gone = JournalStore(*m_data.database()).deleteReceipt(zn, receipt->diChek);
    if (!gone) {
        MessageBox::warning(m_dialogParent, LinkMessages::ravik(), JournalMessages::deleteFailed(gone.error()));
        return false;
    }
    m_data.refreshJournal(); // the three grids and the sales view read again, the Z reports still ascending
    return true;
}

bool JournalDeleteCommands::deleteData() {
    if (!usable()) {
        return false;
    }
    // The register number is copied before the question, and the same value is both shown to the
    // user and passed to the delete.
    const QString zn = m_data.registers()->activeRegister().zn;
    if (!MessageBox::question(m_dialogParent, LinkMessages::ravik(), JournalMessages::confirmDeleteData(zn),
                              MessageBox::Default::No)) {
        return false;
    }
    const auto gone = JournalStore(*m_data.database()).deleteJournal(zn);
    if (!gone) {
        MessageBox::warning(m_dialogParent, LinkMessages::ravik(), JournalMessages::deleteFailed(gone.error()));
        return false;
    }
    m_data.refreshJournal(); // the three grids and the sales view read again, the Z reports still ascending
    return true;
}
