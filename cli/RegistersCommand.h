#pragma once

#include "DatabaseCommand.h"

#include "link/RegisterDetection.h"

#include <optional>

// `registers`: one line per register, "zn<TAB>pass<TAB>ip".
// `registers add ZN TYPE PARAM`: adds a register; TYPE is "LAN" (PARAM an IPv4 address) or a serial port
// name (PARAM the baud rate).
// `registers detect [--port DEVICE ...] [--lan FROM-TO] [--add] [--fast]`: finds the registers on the system's serial
// ports (or those named) and the addresses FROM-TO; a line each, "zn<TAB>port or address<TAB>speed<TAB>variant";
// --add adds those whose factory number is not yet in the table.
class RegistersCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("registers"); }
    QString description() const override { return QStringLiteral("список РРО или добавление РРО"); }
    QString synopsis() const override {
        return QStringLiteral("[add ZN TYPE PARAM | detect [--port DEVICE ...] [--lan FROM-TO] [--add]]");
    }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;

private:
    struct Detect {
        RegisterDetection::Request request;
        bool add = false;
    };
    static std::optional<Detect> parseDetect(const QStringList& args, QString* error);
    int detect(const QStringList& args, CommandContext& ctx, Database& db);
};
