#pragma once

#include "DatabaseCommand.h"

#include <QDate>

// `export month YYYY-MM ZN|--all --xlsx FILE`: the accountant's month of a register, or of every register with a
// stored journal, as one workbook (Z reports, days, articles, tax groups). Exit 0 written, 1 failed, 2 bad
// arguments.
class ExportMonthCommand : public DatabaseCommand {
public:
    struct Options {
        QDate month;
        QString zn; // empty with --all
        QString xlsx;
    };
    static std::optional<Options> parse(const QStringList& args, QString* error);

    QString name() const override { return QStringLiteral("export month"); }
    QString description() const override { return QStringLiteral("месяц для бухгалтера в книгу Excel"); }
    QString synopsis() const override { return QStringLiteral("YYYY-MM ZN|--all --xlsx FILE"); }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
