#pragma once

#include "RegisterCommand.h"

// `articles write ZN --csv FILE|--xlsx FILE [--from A] [--to B]`: loads FILE as "Открыть коды" / "CSV" or
// "XLS" does (a workbook .xlsx or .xls, told apart by content, its articles sorted by code), then "Записать Коды". Exit
// 1 when an article was rejected or not written, or the register fell silent.
class ArticlesWriteCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("articles write"); }
    QString description() const override {
        return QStringLiteral("записать артикулы из файла CSV или книги Excel в РРО");
    }
    QString synopsis() const override {
        return registerSynopsis(QStringLiteral("--csv FILE|--xlsx FILE [--from A] [--to B]"));
    }
    QString details() const override {
        return QStringLiteral("Строка 1 файла — заголовки столбцов (строка 0 таблицы), артикулы — со строки 2 "
                              "файла (строка 1 таблицы).\n"
                              "--from: первая строка таблицы, с которой начинается запись (поле «с», по умолчанию 1: "
                              "строка 2 файла), --to: поле «по» (100000); целые числа не меньше 0, --from не больше "
                              "--to. Для РРО варианта 0 это ещё и диапазон кодов.\n"
                              "--xlsx FILE: книга Excel .xlsx или .xls (различаются по содержимому), артикулы "
                              "сортируются по коду.\n"
                              "Коды выхода: 0 все артикулы записаны, 1 РРО отклонил артикул, код не число, в поле "
                              "недопустимый символ, артикул вне диапазона с/по, запись остановлена на пустом коде "
                              "раньше конца таблицы, РРО замолчал или файл не читается, 2 ошибка вызова.");
    }

protected:
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
