#include "IdentityCommands.h"

#include "OperationRunner.h"
#include "RegisterList.h"
#include "RegisterModel.h"

#include "db/DbMessages.h"
#include "db/RegisterStore.h"
#include "link/CheckRegister.h"
#include "link/ConnectionDoctor.h"
#include "link/ReadHeader.h"

#include <QDir>
#include <QFile>
#include <QPointer>

IdentityCommands::IdentityCommands(OperationRunner& runner, RegisterList& registers, Database* db, QObject* parent)
    : QObject(parent), m_runner(runner), m_registers(registers), m_db(db) {}

bool IdentityCommands::refuseUnsavedRow() {
    // The link settings are those stored: a row typed but not posted would be checked with what it held before
    // (or, for a new row, with nothing), and the failure would name settings the user does not see.
    if (!m_registers.model() || !m_registers.model()->isDirty()) {
        return false;
    }
    emit refused(QStringLiteral("Строка РРО изменена, но не сохранена: сохраните строку РРО (✔) "
                                "на вкладке \"Регистрация PPO\", затем повторите."));
    return true;
}

bool IdentityCommands::checkRegister() {
    if (!m_registers.hasActive() || refuseUnsavedRow()) {
        return false;
    }
    const QString zn = m_registers.activeRegister().zn;
    struct Checked {
        bool connected = false;
        LinkSettings settings;
        QString failure; // a port or address that cannot be opened, told in the box that offers "Диагностика"
    };
    return m_runner.start(
        QStringLiteral("проверить РРО"),
        [](OperationContext& ctx) {
            const CheckRegister::Result r = CheckRegister::run(ctx, false);
            return Checked{r.connected, ctx.linkSettings(), r.linkError ? linkErrorText(ctx, *r.linkError) : QString()};
        },
        [this, zn](const Checked& c) {
            if (!c.connected) {
                emit diagnosisOffered(zn, c.settings, c.failure); // the runner is free: "Диагностика" can start
            }
        });
}

bool IdentityCommands::diagnose(const QString& zn, const LinkSettings& settings) {
    const QString log =
        m_workingFolder.isEmpty() ? QString() : QDir(m_workingFolder).filePath(QStringLiteral("doctor-exchange.log"));
    return m_runner.start(
        QStringLiteral("Диагностика"),
        [zn, settings, log](OperationContext&) {
            QFile::remove(log);
            const ConnectionDoctor doctor;
            ConnectionDoctor::Report report = settings.isLan() ? doctor.lan(settings.parameter, settings.fast, log)
                                                               : doctor.serial(settings.type, settings.fast, log);
            ConnectionDoctor::checkFactoryNumber(report, zn);
            QString text = QStringLiteral("РРО %1: %2 %3\n\n").arg(zn, settings.type, settings.parameter) +
                           ConnectionDoctor::format(report);
            if (!log.isEmpty() && QFile::exists(log)) {
                text += QStringLiteral("\nЖурнал обмена: %1\n").arg(QDir::toNativeSeparators(log));
            }
            return text;
        },
        [this, zn](const QString& text) { emit diagnosisReady(zn, text); });
}

bool IdentityCommands::readHeader() {
    if (!m_registers.hasActive() || refuseUnsavedRow()) {
        return false;
    }
    const qint64 id = m_registers.activeRegister().id;
    return m_runner.start(
        QStringLiteral("Считать Шапку Чека"), [](OperationContext& ctx) { return ReadHeader::run(ctx); },
        [this, id](const ReadHeader::Result& result) { applyHeader(id, result); });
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
