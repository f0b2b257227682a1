#pragma once

#include "DatabaseCommand.h"
#include "SalesCommand.h"

#include <optional>

// `report NAME ZN [the sales filters] (--pdf FILE | --rtf FILE | --xlsx FILE)`: the printed report of template
// Report/NAME.fr3 of the working folder (the shipped one when the folder has none) over the rows the sales tab
// shows for the register under the same filters, written as a file.
class ReportCommand : public DatabaseCommand {
public:
    enum class Format { Pdf, Rtf, Xlsx };
    struct Options {
        QString name;
        Format format = Format::Pdf;
        QString file;
        SalesCommand::Options sales;
    };
    static std::optional<Options> parse(const QStringList& args, const QDate& today, QString* error);

    QString name() const override { return QStringLiteral("report"); }
    QString description() const override {
        return QStringLiteral("печатный отчёт по продажам в файл PDF, RTF или XLSX");
    }
    QString synopsis() const override;
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
