#include "IdentityCommands.h"

#include "Form1.h"
#include "Form2.h"
#include "MessageBox.h"
#include "OperationRunner.h"
#include "RegisterTab.h"
#include "WindowContext.h"

#include "db/RegisterStore.h"
#include "link/CheckRegister.h"
#include "link/ReadHeader.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

IdentityCommands::IdentityCommands(Form1& window, Form2& data, QObject* parent)
    : QObject(parent), m_window(window), m_data(data) {
    connect(m_window.checkButton(), &QPushButton::clicked, this, &IdentityCommands::checkRegister);
    connect(m_window.registerTab()->readHeaderButton(), &QPushButton::clicked, this, &IdentityCommands::readHeader);
    connect(m_window.runner(), &OperationRunner::busyChanged, this, &IdentityCommands::updateEnabled);
    connect(&m_data, &Form2::activeRegisterChanged, this, &IdentityCommands::updateEnabled);
    updateEnabled();
}

void IdentityCommands::updateEnabled() {
    const bool busy = m_window.runner()->isBusy();
    // Without a register row there are no link settings to connect with, and nowhere to put a header.
    const bool active = m_data.activeRow() >= 0;
    m_window.checkButton()->setEnabled(!busy && active);
    m_window.registerSelector()->setEnabled(!busy);
    RegisterTab* tab = m_window.registerTab();
    tab->readHeaderButton()->setEnabled(!busy && active);
    tab->setRegisterChoiceLocked(busy);
}

bool IdentityCommands::checkRegister() {
    if (m_data.activeRow() < 0) {
        return false;
    }
    return m_window.runner()->start(QStringLiteral("проверить РРО"),
                                    [](OperationContext& ctx) { CheckRegister::run(ctx); });
}

bool IdentityCommands::readHeader() {
    const qint64 id = m_data.activeRegister().id;
    if (m_data.activeRow() < 0) {
        return false;
    }
    WindowContext* window = m_window.context();
    QPointer<IdentityCommands> self(this);
    return m_window.runner()->start(QStringLiteral("Считать Шапку Чека"), [window, self, id](OperationContext& ctx) {
        const ReadHeader::Result result = ReadHeader::run(ctx);
        // Reaches the window before the runner reports the end of the operation.
        window->postToWindow([self, id, result] {
            if (self) {
                self->applyHeader(id, result);
            }
        });
    });
}

void IdentityCommands::applyHeader(qint64 registerId, const ReadHeader::Result& result) {
    if (result.outcome != ReadHeader::Outcome::Read) {
        return; // the operation has told the user; the stored header stays
    }
    if (m_data.activeRegister().id == registerId) {
        // Left unsaved: stored when the user posts the row or moves to another register.
        m_window.registerTab()->setPendingHeader(result.inf);
        return;
    }
    // The register is no longer the active one: its row gets the header directly.
    if (!m_data.database()) {
        return;
    }
    const DbStatus stored = RegisterStore(*m_data.database()).setInf(registerId, result.inf);
    if (!stored) {
        MessageBox::warning(&m_window, QStringLiteral("Ravik"),
                            QStringLiteral("Ошибка Базы данных: %1").arg(stored.error()));
        return;
    }
    m_data.refreshRegisters();
}
