/*
 * Deletes one document or the whole journal of a register, depending on whether `--receipt` was
 * given. The local `parse` reports trouble inside the Options it returns, so `checkArguments`
 * hands on just that field and `run` parses the same words again. Both kinds of deletion yield the
 * same three counts, which are printed before the exit code is settled.
 */
#include "JournalDeleteCommand.h"

#include "common/Formats.h"
#include "db/JournalStore.h"
#include "journal/JournalMessages.h"

#include <optional>

namespace {

struct Options {
    QString zn;
    std::optional<qint64> receipt;
    QString error;
};

Options parse(const QStringList& args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A second `--receipt`, or one with no value after it, fails this test and ends as an
        // unknown argument.
        if (a == QLatin1String("--receipt") && i + 1 < args.size() && !o.receipt) {
            const QString& value = args[++i];
            o.receipt = Formats::parseInteger(value);
            // A value that is not a number leaves `receipt` empty, which `run` would take as the
            // whole journal, so the error has to be set here. 0 does parse and is refused by the
            // second test.
            if (!o.receipt || *o.receipt < 1) {
                o.error = QStringLiteral("--receipt ждёт номер документа (целое число от 1), а не \"%1\"").arg(value);
                return o;
            }
        } else if (o.zn.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            o.zn = a;
        } else {
            o.error = QStringLiteral("неизвестный аргумент \"%1\"").arg(a);
            return o;
        }
    }
    if (o.zn.isEmpty()) {
        o.error = QStringLiteral("не указан заводской номер РРО");
    }
    return o;
}

} // namespace

QString JournalDeleteCommand::details() const {
    return QStringLiteral("Без --receipt удаляет все строки, документы и Z-отчёты РРО ZN (сам РРО остаётся в списке);\n"
                          "с --receipt N — документ N этого РРО и его строки. Ничего не спрашивает. Всё удаляется\n"
                          "в одной транзакции: при ошибке базы не удаляется ничего.\n"
                          "Выводит: Удалено Z-отчётов: A, документов: B, строк: C\n"
                          "Выход 0: удалено (в том числе когда данных РРО не было); 1: документа N нет в базе\n"
                          "или ошибка базы данных.");
}

QString JournalDeleteCommand::checkArguments(const QStringList& args) const {
    return parse(args).error;
}

int JournalDeleteCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    const Options o = parse(args);
    JournalStore store(db);
    const auto deleted = o.receipt ? store.deleteReceipt(o.zn, *o.receipt) : store.deleteJournal(o.zn);
    if (!deleted) {
        ctx.err << JournalMessages::deleteFailed(deleted.error()) << "\n";
        return ExitFailure;
    }
    ctx.out << "Удалено Z-отчётов: " << deleted->zReports << ", документов: " << deleted->receipts
            << ", строк: " << deleted->lines << "\n";
    // Zero documents is a failure only when one was asked for by number; clearing a register that
    // had no data still exits 0.
    if (o.receipt && deleted->receipts == 0) {
        ctx.err << "Документа № " << *o.receipt << " РРО " << o.zn << " нет в базе данных\n";
        return ExitFailure;
    }
    return ExitDone;
}
