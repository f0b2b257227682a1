#pragma once

#include "link/LinkSettings.h"

#include <QObject>

class Database;
class OperationRunner;
class RegisterList;

namespace ReadHeader {
struct Result;
}

// "проверить РРО" on the top panel and "Считать Шапку Чека" on the register tab, run on the operation runner.
// Knows no widget: the window connects its buttons to the two commands and shows what they report.
class IdentityCommands : public QObject {
    Q_OBJECT
public:
    IdentityCommands(OperationRunner& runner, RegisterList& registers, Database* db, QObject* parent = nullptr);

    // The click handlers; false when nothing was started (another operation runs, or no active register).
    bool checkRegister();
    bool readHeader();
    // "Диагностика": the connection checks of the register's port or address, in the background.
    bool diagnose(const QString& zn, const LinkSettings& settings);
    // Where the exchange log of "Диагностика" goes.
    void setWorkingFolder(const QString& folder) { m_workingFolder = folder; }

signals:
    // The header read for the register that is still active: the window puts it into the header box, unsaved.
    void headerForActive(const QString& inf);
    // A database statement failed; the text is for the user.
    void failed(const QString& message);
    // The command was not started: the text says why and what to do first.
    void refused(const QString& message);
    // "проверить РРО" found no register: the window offers "Диагностика" (once the check has ended).
    // `linkFailure`: why the port or address could not be opened, with what to check; empty when the link
    // opened and the register did not answer.
    void diagnosisOffered(const QString& zn, const LinkSettings& settings, const QString& linkFailure);
    // The checks of "Диагностика", numbered, with what to do.
    void diagnosisReady(const QString& zn, const QString& report);

private:
    // True (and `refused` emitted) while the register table holds edits not yet posted.
    bool refuseUnsavedRow();
    void applyHeader(qint64 registerId, const ReadHeader::Result& result);

    OperationRunner& m_runner;
    RegisterList& m_registers;
    Database* m_db;
    QString m_workingFolder;
};
