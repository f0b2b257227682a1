// Each rule of "Проверка КЛЭФ" on a small stored journal: a clean one gives no finding, each change the findings
// it should.
#include "journal/JournalAudit.h"
#include "common/Money.h"
#include "db/AuditData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kZn = QStringLiteral("КФ00001234");

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

// Z 1 (1 March): cash-in, a sale in groups А and Б, a return in А, the Z document. Z 2 (2 March): a sale in А
// with a discount, the Z document.
AuditData clean() {
    AuditData d;
    auto z = [&d](qint64 n, const QDateTime& when, std::array<QString, 5> tax, std::array<QString, 5> ret) {
        ZReportRow r;
        r.zn = kZn;
        r.z = n;
        r.dataZ = when;
        r.sTax = tax;
        r.sRet = ret;
        d.zReports << r;
    };
    z(1, at(1, 21), {"10.00", "5.00", "0.00", "0.00", "0.00"}, {"2.00", "0.00", "0.00", "0.00", "0.00"});
    // 6.50 is the line of 700 kopecks less the 0.50 discount of document 5.
    z(2, at(2, 21), {"6.50", "0.00", "0.00", "0.00", "0.00"}, {"0.00", "0.00", "0.00", "0.00", "0.00"});
    d.documents = {
        {1, 1, "ВН/ВД ", at(1, 8), "500.00 Внесення", "", ""},
        {2, 1, "Фискальный чек ", at(1, 9), "15.00 Готівка", "0.00", ""},
        {3, 1, "Возврат ", at(1, 10), "-2.00 Готівка", "", ""},
        {4, 1, "Z -отчёт ", at(1, 21), "", "", ""},
        {5, 2, "Фискальный чек ", at(2, 9), "6.50 Картка", "", "-0.50"},
        {6, 2, "Z -отчёт ", at(2, 21), "", "", ""},
    };
    d.lineSums = {{2, "1", 1000, 2}, {2, "2", 500, 1}, {3, "1", -200, 1}, {5, "1", 700, 1}};
    return d;
}

// Gives a reference into d, so a case edits the document in place.
AuditData::Document& doc(AuditData& d, qint64 number) {
    for (auto& x : d.documents) {
        if (x.diChek == number) {
            return x;
        }
    }
    throw std::logic_error("no such document");
}

struct Case {
    const char* name;
    std::function<void(AuditData&)> change;
    QStringList want;
};

// Same columns as JournalAudit::line, joined by tabs: severity, register, Z number, document
// number, text. The document column stays empty for a finding about a whole Z report.
QString l(const char* severity, const char* z, const char* document, const char* text) {
    return QStringList{QString::fromUtf8(severity), kZn, z, document, QString::fromUtf8(text)}.join('\t');
}

// Lists are compared whole, so a surplus finding or another order fails too.
TEST(JournalAudit, EachRuleFindsWhatItShouldAndNothingElse) {
    const std::vector<Case> cases{
        {"clean", [](AuditData&) {}, {}},
        {"Z gap",
         [](AuditData& d) {
             // The copy of Z 2 numbered 4 leaves 3 missing. No document belongs to Z 4, so its
             // turnover gives a note and no mismatch.
             ZReportRow z = d.zReports.last();
             z.z = 4;
             z.dataZ = at(4, 21);
             d.zReports << z;
         },
         {l("ошибка", "3", "", "нет Z-отчёта (пропуск в нумерации)"),
          l("сведения", "4", "", "документов этого Z-отчёта в базе нет: обороты не сверяются")}},
        {"deleted return",
         [](AuditData& d) {
             // Index 2 is document 3 in both lists; its sum goes with it, and the 2.00 in Z 1 has
             // nothing left to match.
             d.documents.removeAt(2);
             d.lineSums.removeAt(2);
         },
         {l("ошибка", "1", "3", "нет документов № 3 (1): пропуск в нумерации"),
          l("ошибка", "1", "", "возвраты: Z 2.00, чеки 0.00"),
          l("ошибка", "1", "", "возвраты группы А: Z 2.00, чеки 0.00")}},
        {"document twice",
         [](AuditData& d) { d.documents.insert(1, d.documents[0]); },
         {l("ошибка", "1", "1", "документ записан повторно")}},
        {"open shift",
         [](AuditData& d) {
             // Number 7 follows on, and Z 3 has neither a row nor a Z document, so this is a
             // running shift, not a missing report.
             d.documents.append({7, 3, "Фискальный чек ", at(3, 9), "1.00 Картка", "", ""});
             d.lineSums.append({7, "1", 100, 1});
         },
         {l("сведения", "3", "7", "открытая смена: документов 1 (№ 7), Z-отчёт ещё не снят")}},
        {"documents of a missing Z",
         [](AuditData& d) {
             // Renumbering Z 2 to 3 leaves documents 5 and 6 without a report.
             d.zReports[1].z = 3;
             d.zReports[1].dataZ = at(3, 21);
             d.documents.append({7, 3, "Z -отчёт ", at(3, 21), "", "", ""});
             // Z 3 now has just its Z document; leaving 6.50 here would add turnover findings to
             // the wanted ones.
             d.zReports[1].sTax[0] = "0.00";
         },
         {l("ошибка", "2", "", "нет Z-отчёта (пропуск в нумерации)"),
          l("ошибка", "2", "5", "документов 2 (№ 5–6) относятся к Z-отчёту, которого нет в базе"),
          l("предупреждение", "3", "", "Z-отчёт без продаж")}},
        {"Z a kopeck off",
         [](AuditData& d) { d.zReports[0].sTax[0] = "10.01"; },
         {l("ошибка", "1", "", "оборот: Z 15.01, чеки 15.00"),
          l("ошибка", "1", "", "оборот группы А: Z 10.01, чеки 10.00")}},
        {"discount over two groups",
         [](AuditData& d) {
             // The receipts give 15.00 - 1.00 = 14.00, and so does 9.60 + 4.40: the total is still
             // checked, while the split by group cannot be known from the receipt. The payment
             // text stays at 15.00 and does not count.
             doc(d, 2).sumCh3 = "-1.00";
             d.zReports[0].sTax = {"9.60", "4.40", "0.00", "0.00", "0.00"};
         },
         {l("сведения", "1", "",
            "оборот групп А, Б по чекам не сверяется: скидка или наценка чека приходится на "
            "несколько групп")}},
        {"discount over two groups, total off",
         [](AuditData& d) { doc(d, 2).sumCh3 = "-1.00"; },
         {l("ошибка", "1", "", "оборот: Z 15.00, чеки 14.00"),
          l("сведения", "1", "",
            "оборот групп А, Б по чекам не сверяется: скидка или наценка чека приходится на "
            "несколько групп")}},
        {"line outside the groups",
         [](AuditData& d) {
             // Index 3 is the line of document 5. Moving 6.50 to the fifth group keeps the total
             // equal, so the note on groups stands alone.
             d.lineSums[3].tax = "0";
             d.zReports[1].sTax = {"0.00", "0.00", "0.00", "0.00", "6.50"};
         },
         {l("сведения", "2", "",
            "оборот групп А, Б, В, Г, Х по чекам не сверяется: есть строки с налогом вне групп "
            "А…Х")}},
        {"Z without sales",
         [](AuditData& d) {
             // The line of 700 stays stored, but a service receipt adds nothing to the turnover,
             // so 0.00 matches.
             doc(d, 5).typeCh = "Служебный чек ";
             d.zReports[1].sTax[0] = "0.00";
         },
         {l("предупреждение", "2", "", "Z-отчёт без продаж")}},
        {"cancelled sale is no sale",
         [](AuditData& d) {
             // The decoder writes this mark into sumCh for a cancelled fiscal or return receipt;
             // the line sum is left in place and must not count.
             doc(d, 5).sumCh = "АН";
             d.zReports[1].sTax[0] = "0.00";
         },
         {l("предупреждение", "2", "", "Z-отчёт без продаж")}},
        {"shift over 24 hours",
         [](AuditData& d) { doc(d, 1).dataCh = at(1, 8).addSecs(-14 * 3600); },
         {l("предупреждение", "1", "1", "смена длиннее 24 часов: с 28-02-25 18:00:00 по 01-03-25 21:00:00")}},
        {"day of sales without a Z report",
         [](AuditData& d) {
             // Row and document move together to 07:00, 22 hours after the sale at 09:00, so the
             // 24-hour rule stays quiet.
             d.zReports[1].dataZ = at(3, 7);
             doc(d, 6).dataCh = at(3, 7);
         },
         {l("предупреждение", "2", "5", "продажи за 02-03-25, а Z-отчёта за этот день нет")}},
        {"returns not read",
         [](AuditData& d) { d.zReports[0].sRet = {}; },
         {l("сведения", "1", "", "возвраты в Z-отчёте не прочитаны: не сверяются")}},
        {"turnover not a number",
         [](AuditData& d) { d.zReports[1].sTax[1] = "x"; },
         {l("ошибка", "2", "", "оборот группы Б в Z-отчёте не число: «x»")}},
    };
    for (const Case& c : cases) {
        AuditData d = clean();
        c.change(d);
        QStringList got;
        for (const auto& f : JournalAudit::check(kZn, d)) {
            got << JournalAudit::line(f);
        }
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(JournalAudit, PeriodKeepsTheFindingsOfItsDays) {
    AuditData d = clean();
    // A kopeck too much in one group upsets both the total and that group, so two reports give
    // four findings.
    d.zReports[0].sTax[0] = "10.01";
    d.zReports[1].sTax[0] = "6.51";
    const auto all = JournalAudit::check(kZn, d);
    ASSERT_EQ(all.size(), 4);
    // A null date leaves its side open, and the bounds are inclusive: from 2 March keeps the two
    // of Z 2, up to 1 March the two of Z 1.
    EXPECT_EQ(JournalAudit::inPeriod(all, QDate(2025, 3, 2), QDate()).size(), 2);
    EXPECT_EQ(JournalAudit::inPeriod(all, QDate(), QDate(2025, 3, 1)).size(), 2);
    EXPECT_TRUE(JournalAudit::hasErrors(all));
    EXPECT_FALSE(JournalAudit::hasErrors(JournalAudit::inPeriod(all, QDate(2025, 3, 3), QDate())));
}

} // namespace
