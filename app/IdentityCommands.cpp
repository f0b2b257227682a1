#include "IdentityCommands.h"

#include "OperationRunner.h"
#include "RegisterList.h"
#include "WindowContext.h"

#include "db/DbMessages.h"
#include "db/RegisterStore.h"
#include "link/CheckRegister.h"
#include "link/ReadHeader.h"

#include <QPointer>

IdentityCommands::IdentityCommands(OperationRunner& runner, WindowContext& context, RegisterList& registers,
                                   Database* db, QObject* parent)
    : QObject(parent), m_runner(runner), m_context(context), m_registers(registers), m_db(db) {}

bool IdentityCommands::checkRegister() {
    if (!m_registers.hasActive()) {
        return false;
    }
    return m_runner.start(QStringLiteral("проверить РРО"), [](OperationContext& ctx) { CheckRegister::run(ctx); });
}

bool IdentityCommands::readHeader() {
    if (!m_registers.hasActive()) {
        return false;
    }
    const qint64 id = m_registers.activeRegister().id;
    WindowContext* window = &m_context;
    QPointer<IdentityCommands> self(this);
    return m_runner.start(QStringLiteral("Считать Шапку Чека"), [window, self, id](OperationContext& ctx) {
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
    if (m_registers.activeRegister().id == registerId) {
        // Left unsaved: stored when the user posts the row or moves to another register.
        emit headerForActive(result.inf);
        return;
    }
    // The register is no longer the active one: its row gets the header directly.
    if (!m_db) {
        return;
    }
    const DbStatus stored = RegisterStore(*m_db).setInf(registerId, result.inf);
    if (!stored) {
        emit failed(DbMessages::failed(stored.error()));
        return;
    }
    m_registers.refresh();
}
