/*
 * Puts the single read and the read of many registers under one name: the help is the text of
 * `m_one` with the `--all` form appended, and execution is passed on whole.
 */
#include "JournalReadCommand.h"

QString JournalReadCommand::synopsis() const {
    return m_one.synopsis() + QStringLiteral("\n       ravikpro-cli [--workdir DIR] journal read --all [ZN…] [--fast] "
                                             "[--parallel N] [--from-z N]");
}

QString JournalReadCommand::details() const {
    return m_one.details() +
           QStringLiteral("\n--all  все РРО таблицы (или названные): РРО на разных портах и адресах читаются\n"
                          "одновременно (не больше --parallel N), на одном порту — по очереди. По строке на РРО:\n"
                          "ZN<TAB>ok<TAB>Z-отчётов: a, документов: b, ZN<TAB>ошибка<TAB>причина или\n"
                          "ZN<TAB>занят<TAB>… (его читают в другом месте). Журнал запуска — в logs/ рабочей папки.\n"
                          "Выход 0, когда все РРО прочитаны до конца, иначе 1.");
}

int JournalReadCommand::execute(const QStringList& args, CommandContext& ctx) {
    // `--all` may stand anywhere, and the arguments go on unchanged, so the parser of `m_all`
    // still meets it and has to skip it.
    if (args.contains(QStringLiteral("--all"))) {
        return m_all.execute(args, ctx);
    }
    return m_one.execute(args, ctx);
}
