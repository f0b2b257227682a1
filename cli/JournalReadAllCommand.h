#pragma once

#include "DatabaseCommand.h"

// `journal read --all [ZN…] [--fast] [--parallel N] [--from-z N]`: "Обновить все" — the journals of every
// register of the table (or of those named), registers on different ports and addresses at once. One line per
// register on stdout (ZN<TAB>ok<TAB>Z-отчётов: a, документов: b | ZN<TAB>ошибка<TAB>why | ZN<TAB>занят<TAB>…),
// progress on stderr, the run in logs/ of the working folder. Exit 0 when every register was read to its end.
class JournalReadAllCommand : public DatabaseCommand {
public:
    struct Options {
        QStringList zns; // empty: every register of the table
        bool fast = false;
        int parallel = 0;
        QString fromZ = QStringLiteral("1");
    };
    static std::optional<Options> parse(const QStringList& args, QString* error);

    QString name() const override { return QStringLiteral("journal read"); }
    QString description() const override { return {}; }

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
