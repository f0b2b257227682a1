/*
 * Describes the article deletion for the help texts and plugs it into RegisterCommand through
 * runOnRegister.
 */
#pragma once

#include "RegisterCommand.h"

// `articles delete ZN`: "Удалить все Коды". Exit 1 unless the register reported "ВЫПОЛНЕНО".
class ArticlesDeleteCommand : public RegisterCommand {
public:
    // The two words must be joined by exactly one space, because Cli joins the first two arguments
    // that way before it looks a command up.
    QString name() const override { return QStringLiteral("articles delete"); }
    QString description() const override { return QStringLiteral("удалить все артикулы в РРО"); }
    QString synopsis() const override { return registerSynopsis(); }
    QString details() const override {
        return QStringLiteral("Коды выхода: 0 «ВЫПОЛНЕНО», 1 РРО не подключен, замолчал или ответил ошибкой.");
    }

protected:
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
