#pragma once

#include "DatabaseCommand.h"

#include "db/SalesStore.h"
#include "reports/SalesFields.h"
#include "reports/SalesRowSet.h"
#include "reports/SalesView.h"

#include <QDate>

#include <optional>

// `sales ZN [--from DD-MM-YY] [--to DD-MM-YY] [--tax T] [--codes A B] [--type KIND] [--name TEXT]
// [--sort COLUMN[:desc]] [--csv FILE | --xlsx FILE | --totals]`: the rows the sales tab shows for the register under
// the same filters — the dates as the pickers take them (from 00:00:01, to 23:59:59; by default 01-01-20 and today),
// the tax text as typed ("все": any), a code range, the receipt type ("Тип чека"), the name filter and a sort — with a
// title line, tab-separated on stdout or as a CSV file (";", Windows-1251, like the article files) or a workbook; or,
// with
// --totals, the tab's totals line one figure a line.
class SalesCommand : public DatabaseCommand {
public:
    struct Options {
        QString zn;
        QDate from;
        QDate to;
        QString tax;
        QString codeA;
        QString codeB;
        QString name;
        ReceiptKinds::Mask kinds = ReceiptKinds::kSales;
        std::optional<SalesField> sort;
        bool descending = false;
        QString csv;
        QString xlsx;
        bool totals = false;
    };
    // Reads the arguments; the error text of the first wrong one.
    static std::optional<Options> parse(const QStringList& args, const QDate& today, QString* error);
    // The register's rows as the sales tab would show them under the options; an exit code (ExitDone: `rows` set).
    static int readRows(const Options& o, CommandContext& ctx, Database& db, SalesRowSet* rows,
                        SalesView::Totals* totals = nullptr);

    QString name() const override { return QStringLiteral("sales"); }
    QString description() const override { return QStringLiteral("продажи РРО с фильтрами, как на вкладке"); }
    // The sales filters, as `report` takes them too.
    static QString filterSynopsis() {
        return QStringLiteral("[--from DD-MM-YY] [--to DD-MM-YY] [--tax T] [--codes A B] [--type KIND] "
                              "[--name TEXT] [--sort COLUMN[:desc]]");
    }
    // How many values follow a filter option.
    static int valueCount(const QString& option) {
        return option == QLatin1String("--codes") ? 2 : option == QLatin1String("--totals") ? 0 : 1;
    }
    QString synopsis() const override {
        return QStringLiteral("ZN ") + filterSynopsis() + QStringLiteral(" [--csv FILE | --xlsx FILE | --totals]");
    }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
