/*
 * Prepares the built-in report templates with generated data and checks the printed pages, then
 * checks how templates are installed into a folder and what the default layout prints. The
 * parameterised test runs once for each name in ReportTemplates::fileNames(): it reads the
 * template, picks data by the template's dataset name, prepares the report and looks through the
 * items of each page. The clock comes from fixedTime(), so printed dates stay the same from run to
 * run.
 */
#include "DemoSales.h"
#include "ReportTestSupport.h"

#include "reports/ReportDatasets.h"
#include "reports/ReportTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ReportTest;

namespace {

// Turns kopecks into the text expected in a summary, with no-break spaces between groups of three
// digits. For 123456789 the text starts as 1234567.89 with the point at 7, so separators go in at
// 4 and then at 1. Working leftwards keeps the remaining positions valid, and i > 0 keeps a
// separator from leading the text.
QString money(qint64 kop) {
    QString s = QString::number(kop / 100) + u'.' + QString::number(kop % 100).rightJustified(2, u'0');
    for (qsizetype i = s.indexOf(u'.') - 3; i > 0; i -= 3) {
        s.insert(i, QChar(0x00A0));
    }
    return s;
}

class ShippedTemplateTest : public testing::TestWithParam<QString> {};

TEST_P(ShippedTemplateTest, PreparesTidyPagesWithTheRightTotal) {
    auto t = TemplateReader::read(ReportTemplates::builtIn(GetParam()), GetParam());
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    const auto sales = DemoSales::generate(150);
    qint64 totalKop = 0;
    for (const auto& l : sales) {
        totalKop += l.sumKop;
    }
    // The receipts dataset is built from a whole row set and the sales one from plain rows, so the
    // template's dataset name decides which builder runs.
    ReportDataset data = t->dataset == ReportDatasets::kSalesReceipts
                             ? ReportDatasets::salesReceipts(DemoSales::rowSet(sales))
                             : ReportDatasets::sales(DemoSales::rows(sales));
    QString wantTotal = money(totalKop);
    if (t->dataset == QLatin1String("frxAudit")) {
        // The act lists findings: 150 of them, every third an error.
        data = ReportDataset("frxAudit", {"severity", "zn", "z", "document", "text", "is_error"});
        for (int i = 0; i < 150; ++i) {
            // i % 3 is zero for 0, 3 and so on up to 147, which makes 50 errors out of 150, the
            // two counts in the expected total. 1 + i / 10 puts ten findings under each z from 1
            // to 15.
            data.appendRow({i % 3 ? "сведения" : "ошибка", "КР00012345", 1 + i / 10, 100 + i,
                            QString("замечание %1").arg(i), i % 3 ? 0 : 1});
        }
        wantTotal = "Ошибок: 50. Всего замечаний: 150";
    }
    auto r = ReportEngine::prepare(*t, {data}, fixedTime());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_GE(r->pageCount(), 1);
    const QRectF printable = QRectF(QPointF(0, 0), r->pageSize()).marginsRemoved(r->margins());
    bool total = false;
    for (int p = 0; p < r->pageCount(); ++p) {
        for (const ReportItem& item : r->pageItems(p)) {
            // Nothing leaves the printable area, nothing is cut.
            EXPECT_TRUE(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rect))
                << GetParam().toStdString() << " page " << p + 1 << ": " << item.text.toStdString();
            EXPECT_TRUE(item.clip.isEmpty());
            // The text must match in a summary band, so the same amount printed by another band
            // does not count.
            total = total || (item.band == BandKind::Summary && item.text == wantTotal);
        }
        // Every page but the first repeats the column header; every page ends with "Лист N из M".
        const QStringList l = lines(*r, p);
        EXPECT_TRUE(l.last().endsWith(QString("Лист %1 из %2").arg(p + 1).arg(r->pageCount())))
            << l.last().toStdString();
    }
    EXPECT_TRUE(total) << "no summary total " << wantTotal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Templates, ShippedTemplateTest, testing::ValuesIn(ReportTemplates::fileNames()),
                         [](const testing::TestParamInfo<QString>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the ending is dropped: Rep1.fr3 becomes Rep1.
                             return info.param.chopped(4).toStdString();
                         });

TEST(ReportTemplatesTest, InstallWritesMissingTemplatesAndKeepsEditedOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(ReportTemplates::install(dir.path()).ok());
    const QString folder = ReportTemplates::folder(dir.path());
    for (const QString& name : ReportTemplates::fileNames()) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), ReportTemplates::builtIn(name));
    }
    const QString edited = QDir(folder).filePath("Rep1.fr3");
    QFile::remove(QDir(folder).filePath("RepNak.fr3"));
    {
        // The inner scope closes the file, which flushes the edit to disk before install() runs
        // again.
        QFile f(edited);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<report/>");
    }
    ASSERT_TRUE(ReportTemplates::install(dir.path()).ok());
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "<report/>");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("RepNak.fr3")));
    EXPECT_TRUE(ReportTemplates::builtIn("Other.fr3").isEmpty());
}

TEST(ReportTemplatesTest, DefaultLayoutListsSalesByDayAndArticle) {
    const ReportTemplate t = ReportTemplates::defaultLayout();
    EXPECT_EQ(t.pageSize, QSizeF(210, 297));
    EXPECT_EQ(t.margins, QMarginsF(10, 10, 10, 10));
    ReportDataset data = ReportDatasets::sales(DemoSales::rows(DemoSales::generate(3)));
    auto r = ReportEngine::prepare(t, {data}, fixedTime());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const QStringList l = lines(*r, 0);
    EXPECT_EQ(l[0], "ОТЧЁТ продажи по товарам за дату|сформирован 31.03.2025 |КР00012345");
    EXPECT_EQ(l[1], "Дата|Код|Наименование товара|отдел|Кол-во|Сумма");
    EXPECT_EQ(l[2], "03.03.2025|204|Яблоки «Гала» весовые|3|1.188|65.22");
    // One day: its total and the grand total agree.
    ASSERT_GE(l.size(), 6);
    EXPECT_TRUE(l[l.size() - 3].startsWith("    Итог|"));
    // Each caption is cut off with its bar, 9 characters for the day's total and 11 for the grand
    // total, and what remains must be equal.
    EXPECT_EQ(l[l.size() - 3].mid(9), l[l.size() - 2].mid(11));
    EXPECT_TRUE(l[l.size() - 2].startsWith("общий итог|"));
    EXPECT_EQ(l.last(), "Лист 1");
}

} // namespace
