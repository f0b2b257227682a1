#include "ArticleCommandOptions.h"

QString ArticleCommandOptions::parse(const QStringList& args, bool withRange, bool withCsv) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = nullptr;
        if (withRange && a == QLatin1String("--from")) {
            target = &from;
        } else if (withRange && a == QLatin1String("--to")) {
            target = &to;
        } else if (withCsv && a == QLatin1String("--csv")) {
            target = &csv;
        } else {
            return QStringLiteral("лишний аргумент: ") + a;
        }
        if (i + 1 >= args.size()) {
            return a + QStringLiteral(": не указано значение");
        }
        *target = args[++i];
    }
    if (withCsv && csv.isEmpty()) {
        return QStringLiteral("не указан файл --csv");
    }
    return QString();
}
