/*
 * Takes the command line apart and hands the remaining arguments to one subcommand. Global options
 * are read up to the first word without a leading dash; that word is the command name, and the
 * next one joins it when the two form a known name. Help requests are answered here, before a
 * command's execute is called. The commands live in a list built for this one call, so the
 * pointers found in it are valid only until run returns.
 */
#include "Cli.h"

#include "Command.h"
#include "CommandList.h"

#include "common/DataFolder.h"
#include "common/Version.h"

#include <QDir>

namespace {

void printHelp(QTextStream& s, const std::vector<std::unique_ptr<Command>>& commands) {
    s << "Использование: ravikpro-cli [--workdir DIR] КОМАНДА [АРГУМЕНТЫ]\n"
      << "  --workdir DIR  рабочая папка (XM.lic и база данных); по умолчанию текущая, у установленной программы\n"
      << "                 " << QDir::toNativeSeparators(DataFolder::userDataFolder()) << "\n"
      << "  --version      версия программы\n"
      << "  --help         эта справка; КОМАНДА --help — справка по команде\n\nКоманды:\n";
    for (const auto& c : commands) {
        // Names are padded to 20 characters but not cut, so a name of 20 or more would run
        // straight into its description.
        s << "  " << c->name().leftJustified(20) << c->description() << "\n";
    }
    s << "\nКоманды, работающие с РРО, принимают после ZN:\n"
      << "  --exchange-log FILE  журнал обмена с РРО в файл\n"
      << "  --fast               быстрый обмен: ответ РРО принимается, как только пришёл целиком, без "
         "фиксированных пауз\n";
    s << "\nКоды выхода: 0 выполнено, 1 ошибка РРО, операции или чтения и записи базы данных, 2 ошибка вызова или "
         "база данных не открывается\n";
}

void printCommandHelp(QTextStream& s, const Command& c) {
    s << "Использование: " << c.usage() << "\n" << c.description() << "\n";
    if (!c.details().isEmpty()) {
        s << c.details() << "\n";
    }
}

} // namespace

int Cli::run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& currentFolder) {
    const auto commands = CommandList::all();
    QString workdir = currentFolder;
    int i = 0;
    // The loop leaves i on the command name. Options after the name belong to the command, so
    // --workdir is recognised only before it.
    for (; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--workdir")) {
            if (i + 1 >= args.size()) {
                err << "ravikpro-cli: --workdir ждёт папку\n";
                printHelp(err, commands);
                return ExitUsage;
            }
            workdir = args[++i];
        } else if (a.startsWith(QLatin1String("--workdir="))) {
            // Ten is the length of "--workdir=", so `--workdir=data` gives "data".
            workdir = a.mid(10);
        } else if (a == QLatin1String("--version")) {
            out << "ravikpro-cli " << programVersion() << "\n";
            return ExitDone;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printHelp(out, commands);
            return ExitDone;
        } else if (a.startsWith(u'-')) {
            err << "ravikpro-cli: неизвестный параметр " << a << "\n";
            printHelp(err, commands);
            return ExitUsage;
        } else {
            break;
        }
    }
    if (i >= args.size()) {
        err << "ravikpro-cli: не указана команда\n";
        printHelp(err, commands);
        return ExitUsage;
    }

    QString name = args[i];
    QStringList rest = args.mid(i + 1);
    auto find = [&](const QString& n) -> Command* {
        for (const auto& c : commands) {
            if (c->name() == n) {
                return c.get();
            }
        }
        return nullptr;
    };
    // Commands of a group are named with two words ("articles read").
    auto takeTwoWordName = [&](QString& first, QStringList& more) {
        // For `articles read ZN` the name becomes "articles read" and the arguments shrink to ZN.
        // When the joined words are not a known name, nothing changes, so `check ZN` keeps ZN as
        // its argument.
        if (!more.isEmpty() && find(first + u' ' + more.first())) {
            first += u' ' + more.takeFirst();
        }
    };
    takeTwoWordName(name, rest);

    if (name == QLatin1String("help")) {
        if (rest.isEmpty()) {
            printHelp(out, commands);
            return ExitDone;
        }
        QString topic = rest.first();
        // The topic goes through the same joining, so `help articles read` finds the two-word
        // command.
        QStringList more = rest.mid(1);
        takeTwoWordName(topic, more);
        if (Command* c = find(topic)) {
            printCommandHelp(out, *c);
            return ExitDone;
        }
        err << "ravikpro-cli: неизвестная команда " << rest.first() << "\n";
        return ExitUsage;
    }
    Command* command = find(name);
    if (!command) {
        err << "ravikpro-cli: неизвестная команда " << name << "\n";
        printHelp(err, commands);
        return ExitUsage;
    }
    // The flag counts anywhere among the arguments, so `articles delete ZN --help` prints the help
    // and deletes nothing.
    if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
        printCommandHelp(out, *command);
        return ExitDone;
    }
    // A relative --workdir is resolved against the process's current folder, not against
    // currentFolder. Commands then get an absolute path.
    CommandContext ctx{QDir(workdir).absolutePath(), out, err};
    const int rc = command->execute(rest, ctx);
    // Both streams buffer their text, so it is pushed out before the caller acts on the exit code.
    out.flush();
    err.flush();
    return rc;
}
