#pragma once

#include "DatabaseCommand.h"

#include "db/Records.h"
#include "link/CheckRegister.h"
#include "link/LinkError.h"

class BasicContext;

// A subcommand that talks to one register of the database: `NAME ZN [options] [--fast] [--exchange-log FILE]`.
// It finds the register's row (the first with that factory number), prepares an operation context with its
// link settings, prints the operation's message boxes as "CAPTION: TEXT" lines and writes the exchange log
// and the link trace to FILE as they grow.
class RegisterCommand : public DatabaseCommand {
protected:
    // `args` are the arguments after ZN with --fast and --exchange-log removed.
    virtual int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                              BasicContext& op) = 0;
    // Checks the arguments after ZN (with --fast and --exchange-log removed); an error text means a usage error.
    virtual QString checkRegisterArguments(const QStringList& args) const {
        return args.isEmpty() ? QString() : QStringLiteral("лишние аргументы: ") + args.join(u' ');
    }

    // `--fast` ("Быстрый обмен") for the commands that exchange register commands over the link.
    virtual bool offersFastExchange() const { return true; }

    QString checkArguments(const QStringList& args) const final;
    int run(const QStringList& args, CommandContext& ctx, Database& db) final;

    // "ZN [--fast] [--exchange-log FILE]" with `more` after ZN; for synopsis().
    static QString registerSynopsis(const QString& more = QString(), bool offersFast = true);

    // A link that did not open, in a line of its own on err ("РРО ZN: связь не открыта (LAN 1.2.3.4): why").
    static void printLinkError(CommandContext& ctx, const RegisterRow& reg, const LinkError& error);
    // The connect found no register (or no link): says which, on err.
    static void printNotConnected(CommandContext& ctx, const RegisterRow& reg, const CheckRegister::Result& connect);
};
