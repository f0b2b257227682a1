#pragma once

#include "RegisterCommand.h"

// `articles read ZN [--from A] [--to B] --csv FILE|--xlsx FILE`: "Считать Коды" into a fresh grid of 10000 rows,
// written to FILE as an article CSV file (exactly that name) or workbook (".xlsx" added as the window adds it);
// a folder gets the window's proposed name. Exit 1 when no register answered or the read broke off.
class ArticlesReadCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("articles read"); }
    QString description() const override { return QStringLiteral("считать артикулы РРО в файл CSV или книгу Excel"); }
    QString synopsis() const override {
        return registerSynopsis(QStringLiteral("[--from A] [--to B] --csv FILE|--xlsx FILE"));
    }
    QString details() const override {
        return QStringLiteral("--from, --to: поля «с» и «по», коды артикулов (по умолчанию 1 и 100000); целые числа "
                              "не меньше 0, --from не больше --to.\n"
                              "--csv FILE: файл CSV под этим именем; --xlsx FILE: книга Excel, к имени добавляется "
                              ".xlsx (.xls заменяется на .xlsx). Если FILE — папка, файл в ней называется, как "
                              "предлагает окно: номер РРО, «_» и дата. Строка 1 файла — заголовки столбцов, "
                              "артикулы — со строки 2. FILE проверяется до обращения к РРО: это должен быть обычный "
                              "файл в папке, доступной для записи.\n"
                              "Коды выхода: 0 считано (также «Артикулов нет»), 1 FILE не записывается, РРО не "
                              "подключен, замолчал или чтение прервано (считанное записано в FILE), 2 ошибка вызова.");
    }

protected:
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
