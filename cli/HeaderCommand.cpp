/*
 * Takes the receipt header from a register in two exchanges, the connect check and then the header
 * read, and stores it before printing it. Each failure before `setInf` returns early, so the
 * stored header changes only after a successful read.
 */
#include "HeaderCommand.h"

#include "db/RegisterStore.h"
#include "db/Schema.h"
#include "link/BasicContext.h"
#include "link/ReadHeader.h"

int HeaderCommand::runOnRegister(const QStringList&, CommandContext& ctx, Database& db, const RegisterRow& reg,
                                 BasicContext& op) {
    // The header read probes nothing: it speaks the variant the last connect found, and in a fresh process
    // that is this connect.
    if (const CheckRegister::Result connect = CheckRegister::run(op); connect.linkError) {
        printLinkError(ctx, reg, *connect.linkError);
        return ExitFailure;
    }
    const ReadHeader::Result r = ReadHeader::run(op);
    if (r.linkError) {
        printLinkError(ctx, reg, *r.linkError);
        return ExitFailure;
    }
    // The absence of a link error is not yet success: the exchange can end without a header, and
    // only `Read` lets `r.inf` replace the stored one.
    if (r.outcome != ReadHeader::Outcome::Read) {
        ctx.err << "РРО " << reg.zn << ": шапка чека не считана, сохранённая оставлена\n";
        return ExitFailure;
    }
    const DbStatus stored = RegisterStore(db).setInf(reg.id, r.inf);
    if (!stored) {
        ctx.err << "Ошибка Базы данных: " << stored.error() << "\n";
        return ExitFailure;
    }
    // A header wider than the column brings a warning, not a failure; the full text is still
    // printed below.
    const int width = Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("inf"));
    if (r.inf.size() > width) {
        ctx.err << "Шапка чека длиннее " << width << " символов: сохранены первые " << width << "\n";
    }
    QString shown = r.inf;
    // Only the printed copy gets plain line feeds; `r.inf` went to the database as it was read.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ctx.out << shown;
    return ExitDone;
}
