#pragma once

#include "RegisterCommand.h"

// `articles read ZN [--from A] [--to B] --csv FILE`: "Считать Коды" into a fresh grid of 10000 rows, written
// to FILE (exactly that name) as an article CSV file. Exit 1 when no register answered or the read broke off.
class ArticlesReadCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("articles read"); }
    QString description() const override { return QStringLiteral("считать артикулы РРО в файл CSV"); }
    QString synopsis() const override { return registerSynopsis(QStringLiteral("[--from A] [--to B] --csv FILE")); }

protected:
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
