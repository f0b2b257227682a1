#pragma once

#include "DatabaseCommand.h"

// `journal status [ZN…|--all]`: per register, the last read that came to its end, the newest stored Z report's
// date and what needs attention: ZN<TAB>dd-MM-yy HH:mm<TAB>dd-MM-yy<TAB>ok | flags. No register is asked.
class JournalStatusCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("journal status"); }
    QString description() const override {
        return QStringLiteral("когда РРО читались и что требует внимания (без РРО)");
    }
    QString synopsis() const override { return QStringLiteral("[ZN…|--all]"); }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
