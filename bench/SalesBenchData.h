/*
 * Fills a database with repeatable sales lines for one register. The seed function adds the
 * register, builds a temporary table of goods from the name list, then lets a single recursive
 * INSERT produce every line by joining a counter to that table. The temporary table is visible
 * only on its own connection, so both queries use the same one. No random numbers are involved:
 * equal settings give equal lines.
 */
#pragma once

#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

// Sales lines for the sales benchmark and the screenshots, written by SQLite itself (a million lines through the
// journal store would take minutes).
namespace SalesBenchData {

// The list is built once, on first use. Names holding "ваг" are sold by weight: seed looks for
// that text, so renaming such an item changes its quantities.
inline const QStringList& goods() {
    static const QStringList names = {
        "Хліб Український 0.9кг",
        "Батон нарізний 0.5кг",
        "Молоко 2.5% 0.9л",
        "Кефір 1% 0.9л",
        "Сметана 15% 350г",
        "Сир Голландський ваг",
        "Масло вершкове 200г",
        "Яйця курячі С1 10шт",
        "Цукор білий 1кг",
        "Борошно в/г 2кг",
        "Олія соняшникова 0.85л",
        "Гречка 1кг",
        "Рис круглий 1кг",
        "Макарони спагеті 500г",
        "Кава мелена 250г",
        "Чай чорний 100г",
        "Вода мінеральна 1.5л",
        "Сік яблучний 1л",
        "Пиво світле 0.5л",
        "Шоколад молочний 90г",
        "Печиво вівсяне 300г",
        "Ковбаса варена ваг",
        "Сосиски молочні ваг",
        "Курка охолоджена ваг",
        "Яблука Голден ваг",
        "Банани ваг",
        "Картопля ваг",
        "Цибуля ріпчаста ваг",
        "Морква ваг",
        "Помідори ваг",
        "Огірки ваг",
        "Сіль кухонна 1кг",
        "Пакет-майка",
        "Мило господарське",
        "Зубна паста 75мл",
        "Папір туалетний 4шт",
        "Сірники",
        "Ґудзики 10шт",
        "Їжачок іграшка",
        "Ємність 0.5л ПЕТ",
    };
    return names;
}

// Settings for one call of seed. The last line falls (lines - 1) * stepSeconds after start.
struct Register {
    QString zn;
    int lines = 0;
    int articles = 40;     // distinct articles; past the named goods each gets a number
    QDateTime start;       // the first line's time
    int stepSeconds = 31;  // between lines
    bool numbered = false; // names carry the article number (thousands of articles)
};

// Prints the database error and the statement to stderr when it fails, and returns false so that
// calls can be chained.
inline bool exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) {
        std::fprintf(stderr, "seed: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

// Adds the register to tb_zn and its lines to tb_pr (times stored as the program stores them, with milliseconds): four
// lines a receipt, quantities 1–3 (weighed goods with grams), taxes "1" to "4" and "0", departments 1 to 5.
inline bool seed(Database& db, const Register& r) {
    RegisterRow reg;
    reg.zn = r.zn;
    reg.pass = QStringLiteral("LAN");
    reg.ip = QStringLiteral("127.0.0.1"); // where ravikpro-sim --demo answers
    if (!RegisterStore(db).add(reg)) {
        return false;
    }
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    // The drop lets seed run again on the same connection, for instance for a second register.
    if (!exec(q, "DROP TABLE IF EXISTS temp.goods") ||
        !exec(q, "CREATE TEMP TABLE goods (k INTEGER PRIMARY KEY, name TEXT, price REAL, weighed INTEGER, tax TEXT, "
                 "dep TEXT)")) {
        return false;
    }
    // One transaction around the inserts spares a commit for each article.
    c.transaction();
    q.prepare("INSERT INTO goods VALUES (?, ?, ?, ?, ?, ?)");
    const QStringList& names = goods();
    for (int k = 1; k <= r.articles; ++k) {
        // Past the end of the list the names start over: with 40 names, article 41 takes the first
        // again, told apart by name only when numbered is set.
        const QString& base = names[(k - 1) % names.size()];
        const QString name = r.numbered ? QStringLiteral("%1 %2").arg(base).arg(k).left(32) : base;
        q.addBindValue(k);
        q.addBindValue(name);
        // Prices run from 5 to 404.75: article 11 gives 5 + 407 % 400 + 3 * 0.25 = 12.75.
        q.addBindValue(double(5 + (k * 37) % 400) + (k % 4) * 0.25);
        q.addBindValue(base.contains(QStringLiteral("ваг")) ? 1 : 0);
        q.addBindValue(QString::number(k % 5 == 0 ? 0 : 1 + k % 4));
        q.addBindValue(QString::number(1 + k % 5));
        if (!q.exec()) {
            std::fprintf(stderr, "seed goods: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    c.commit();
    QSqlQuery ins(c);
    // Weighed goods get 0.25 to 1.249; dividing by 1000.0 and not 1000 keeps the fraction. The
    // text goes into the INSERT twice, so the line's sum is computed from the same quantity that
    // is stored.
    const QString qty = QStringLiteral("(CASE WHEN g.weighed = 1 THEN 0.25 + (i % 1000) / 1000.0 "
                                       "ELSE CASE i % 4 WHEN 1 THEN 2.0 WHEN 3 THEN 3.0 ELSE 1.0 END END)");
    // The remainder plus one is always an existing k, so each i yields exactly one line. With 40
    // articles, i = 0, 1, 2 picks goods 1, 40, 39. Integer division groups the receipts: i = 0 to
    // 3 is receipt 1, i = 4 opens receipt 2.
    ins.prepare(
        QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < :n - 1) "
                       "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, "
                       "tax_pr, zn, dep) SELECT g.k, 1 + i / 4, strftime('%Y-%m-%dT%H:%M:%f', :start, '+' || "
                       "(i * :step) || ' seconds'), CAST(g.k AS TEXT), g.name, %1, g.price, round(%1 * g.price, "
                       "2), g.tax, :zn, g.dep FROM s JOIN goods g ON g.k = 1 + (i * 7919) % :articles")
            .arg(qty));
    ins.bindValue(":n", r.lines);
    ins.bindValue(":start", r.start.toString(Qt::ISODate));
    ins.bindValue(":step", r.stepSeconds);
    ins.bindValue(":zn", r.zn);
    ins.bindValue(":articles", r.articles);
    if (!ins.exec()) {
        std::fprintf(stderr, "seed lines: %s\n", qPrintable(ins.lastError().text()));
        return false;
    }
    return true;
}

} // namespace SalesBenchData
