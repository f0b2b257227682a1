/*
 * Runs demo sales through the whole chain from database to exported file and checks the files with
 * outside programs. Each test gets a fresh temporary folder and SQLite database filled by SetUp();
 * prepared() lays out a built-in template, one of the exporters writes it, and pdftotext, pdfinfo,
 * bsdtar or LibreOffice opens the result. Expected totals are added up in whole kopecks from the
 * generated lines, apart from the report code. Without LibreOffice its test is skipped, but the
 * other programs must be installed.
 */
#include "DemoSales.h"
#include "ReportTestSupport.h"

#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/SalesStore.h"
#include "reports/PdfExport.h"
#include "reports/ReportDatasets.h"
#include "reports/ReportPainter.h"
#include "reports/ReportTemplates.h"
#include "reports/RtfExport.h"
#include "reports/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>

using namespace ReportTest;

namespace {

// The same number that DemoSales::generate() writes on its lines. Receipts are stored under it and
// asked for by it, so the two must change together.
const QString kZn = QStringLiteral("КР00012345");

// Returns what the program prints. A program that cannot start, runs over two minutes or exits
// with a non-zero code is recorded as a failure, and the empty result lets the calling test go on
// to its own checks.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Formats kopecks the way the reports print them, for amounts of zero or more: 123456 becomes
// "1234.56", the dot is at 4, and a space goes in at 1 to give "1 234.56". The i > 0 condition
// keeps "123.45" from getting a leading space.
QString money(qint64 kop) {
    QString s = QString::number(kop / 100) + u'.' + QString::number(kop % 100).rightJustified(2, u'0');
    for (qsizetype i = s.indexOf(u'.') - 3; i > 0; i -= 3) {
        s.insert(i, u' ');
    }
    return s;
}

// Thousandths with three decimals and, unlike money(), no spaces between thousands: 12050 gives
// "12.050".
QString quantity(qint64 milli) {
    return QString::number(milli / 1000) + u'.' + QString::number(milli % 1000).rightJustified(3, u'0');
}

// Demo sales stored in an SQLite database and read back as the sales view reads them.
class ReportExportTest : public testing::Test {
protected:
    void SetUp() override {
        m_sales = DemoSales::generate(400);
        m_db = std::make_unique<Database>(DatabaseConfig::sqlite(path("bazess.db")));
        ASSERT_TRUE(m_db->open().ok());
        JournalStore journal(*m_db);
        JournalDocument doc;
        for (const DemoSales::Line& l : m_sales) {
            // A change of receipt number closes the document, so the lines of one receipt must be
            // adjacent, as generate() delivers them.
            if (!doc.lines.isEmpty() && doc.receipt.diChek != l.row.diChek) {
                ASSERT_TRUE(journal.insertDocument(doc).ok());
                doc = {};
            }
            doc.receipt.zn = kZn;
            doc.receipt.diChek = l.row.diChek;
            // Overwritten by each line, so the stored receipt carries the time of its last line,
            // whereas DemoSales::rowSet() takes the first.
            doc.receipt.dataCh = l.row.dataPr;
            doc.lines << l.row;
        }
        // No further line follows the last receipt to trigger its insert in the loop.
        ASSERT_TRUE(journal.insertDocument(doc).ok());
        auto lines = SalesStore(*m_db).sales(kZn);
        ASSERT_TRUE(lines.ok());
        m_data = ReportDatasets::sales(*lines);
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Reads and lays out a built-in template with a fixed print time. If the layout fails, the
    // failure is recorded and an empty report returned.
    PreparedReport prepared(const QString& templateName) {
        auto t = TemplateReader::read(ReportTemplates::builtIn(templateName), templateName);
        EXPECT_TRUE(t.ok());
        // The receipts report reads the lines by receipt, as the sales view holds them.
        const ReportDataset data = t->dataset == ReportDatasets::kSalesReceipts
                                       ? ReportDatasets::salesReceipts(DemoSales::rowSet(m_sales))
                                       : m_data;
        auto r = ReportEngine::prepare(*t, {data}, fixedTime());
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r ? *r : PreparedReport();
    }

    // The -layout option keeps a caption and its numbers on one text line, which the patterns
    // below rely on. No-break spaces become plain ones so that the strings from money() match.
    QString pdfText(const QString& pdf) { return run("pdftotext", {"-layout", pdf, "-"}).replace(QChar(0x00A0), u' '); }

    // Declared before m_db and therefore destroyed after it, so the database object is gone before
    // its folder is deleted.
    QTemporaryDir m_dir;
    QVector<DemoSales::Line> m_sales;
    std::unique_ptr<Database> m_db;
    ReportDataset m_data;
};

TEST_F(ReportExportTest, PdfTotalsMatchTheDatabaseToTheKopeck) {
    QSqlQuery q(m_db->connection());
    ASSERT_TRUE(q.exec("SELECT SUM(sum_pr), SUM(qty_pr), COUNT(*), COUNT(DISTINCT di_chek) FROM tb_pr"));
    ASSERT_TRUE(q.next());
    // A sum of doubles can end just below the true value, so it is rounded to the nearest kopeck;
    // truncating could lose one.
    const qint64 sqlKop = std::llround(q.value(0).toDouble() * 100);
    const qint64 sqlMilli = std::llround(q.value(1).toDouble() * 1000);
    qint64 ownKop = 0;
    for (const DemoSales::Line& l : m_sales) {
        ownKop += l.sumKop;
    }
    // Settles that the database holds the generated amounts before the PDF is compared with them.
    ASSERT_EQ(sqlKop, ownKop);

    const PreparedReport r = prepared("Rep1.fr3");
    ASSERT_TRUE(PdfExport::write(r, path("Rep1.pdf")).ok());
    QFile f(path("Rep1.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8).startsWith("%PDF-1.6"));
    const QString text = pdfText(path("Rep1.pdf"));
    // The gaps between columns vary in width, hence \\s+, and the numbers are escaped because
    // their dots would otherwise match any character.
    const QRegularExpression total(
        QString("ИТОГО по отчёту: строк %1, чеков %2\\s+%3\\s+%4")
            .arg(q.value(2).toInt())
            .arg(q.value(3).toInt())
            .arg(QRegularExpression::escape(quantity(sqlMilli)), QRegularExpression::escape(money(sqlKop))));
    EXPECT_TRUE(text.contains(total)) << total.pattern().toStdString();
    EXPECT_TRUE(text.contains("ОТЧЁТ О ПРОДАЖАХ"));
    // Page number and page count are the same here, so this looks for the footer of the last page.
    EXPECT_TRUE(text.contains(QString("Лист %1 из %1").arg(r.pageCount())));

    // By day: every day's total against the sums of its own lines.
    QMap<QDate, std::pair<qint64, qint64>> days;
    // The first of each pair is the quantity in thousandths, the second the sum in kopecks.
    for (const DemoSales::Line& l : m_sales) {
        days[l.row.dataPr.date()].first += l.qtyMilli;
        days[l.row.dataPr.date()].second += l.sumKop;
    }
    ASSERT_TRUE(PdfExport::write(prepared("RepGrDt.fr3"), path("RepGrDt.pdf")).ok());
    const QString byDay = pdfText(path("RepGrDt.pdf"));
    for (auto it = days.begin(); it != days.end(); ++it) {
        const QRegularExpression line(QString("Итого за %1\\s+%2\\s+%3")
                                          .arg(it.key().toString("dd.MM.yyyy"),
                                               QRegularExpression::escape(quantity(it->first)),
                                               QRegularExpression::escape(money(it->second))));
        EXPECT_TRUE(byDay.contains(line)) << line.pattern().toStdString();
    }
}

TEST_F(ReportExportTest, CancelledExportLeavesNoFile) {
    ReportPainter::PrintOptions options;
    // Cancelled before any export starts, and the same options then go to all three writers.
    options.cancel.cancel();
    EXPECT_TRUE(PdfExport::write(prepared("Rep1.fr3"), path("x.pdf"), options).isCancelled());
    EXPECT_TRUE(XlsxExport::write(prepared("Rep1.fr3"), path("x.xlsx"), options).isCancelled());
    EXPECT_TRUE(RtfExport::write(prepared("Rep1.fr3"), path("x.rtf"), options).isCancelled());
    // The pattern takes in any extension, so a leftover x file of another type would show up too.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"x.*"}, QDir::Files), QStringList());
    // Default options are used here, so the failure comes from the missing folder and not from the
    // cancelled token.
    EXPECT_FALSE(PdfExport::write(prepared("Rep1.fr3"), path("no/such/folder/x.pdf")).ok());
}

TEST_F(ReportExportTest, RtfOpensInLibreOfficeWithTheSamePages) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    const PreparedReport r = prepared("RepChek.fr3");
    // Makes sure there are several page breaks to compare.
    ASSERT_GT(r.pageCount(), 3);
    ASSERT_TRUE(RtfExport::write(r, path("Отчёт.rtf")).ok());
    const QByteArray rtf = RtfExport::document(r);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // The first page needs no break before it, so n pages have n - 1.
    EXPECT_EQ(rtf.count("\\pagebb"), r.pageCount() - 1);

    // A profile of its own in the temporary folder keeps the conversion apart from a LibreOffice
    // that is already running and from the user's settings.
    run(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(path("lo")).toString(), "--headless", "--convert-to",
                  "pdf", "--outdir", path("lo-out"), path("Отчёт.rtf")});
    const QString pdf = QDir(path("lo-out")).filePath("Отчёт.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString info = run("pdfinfo", {pdf});
    // The line end after the number stops a count of 12 from matching 123.
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(r.pageCount())))) << info.toStdString();
    const QString text = pdfText(pdf);
    qint64 totalKop = 0;
    for (const DemoSales::Line& l : m_sales) {
        totalKop += l.sumKop;
    }
    EXPECT_TRUE(text.contains("ОТЧЁТ О ПРОДАЖАХ ПО ЧЕКАМ"));
    EXPECT_TRUE(text.contains(QString("Лист 2 из %1").arg(r.pageCount())));
    EXPECT_TRUE(text.contains(money(totalKop))) << money(totalKop).toStdString();
}

// The cells of the first sheet: reference -> (type, value).
QMap<QString, std::pair<QString, QString>> sheetCells(const QString& xlsx) {
    QMap<QString, std::pair<QString, QString>> cells;
    // An xlsx file is a zip archive; bsdtar prints the one sheet to standard output without
    // unpacking the rest.
    QXmlStreamReader xml(run("bsdtar", {"-xOf", xlsx, "xl/worksheets/sheet1.xml"}));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            type = xml.attributes().value("t").toString();
        } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            // The text is taken from the sheet as it stands. An index into a shared string table
            // would come back as that index, so the checks on captions need texts written inside
            // the cells. A cell without a value gets no entry.
            cells[ref] = {type, xml.readElementText()};
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

TEST_F(ReportExportTest, XlsxHoldsTheReportsRowsWithNumbersAsNumbers) {
    const PreparedReport r = prepared("RepGrSk.fr3");
    ASSERT_TRUE(XlsxExport::write(r, path("Отчёт (05-03-25).xlsx")).ok());
    const auto cells = sheetCells(path("Отчёт (05-03-25).xlsx"));
    // Title rows, then the column header, one row per article, the total.
    int header = 0;
    // Stops at the first match in rows 1 to 9; a header of 0 means none was found.
    for (int row = 1; row < 10 && !header; ++row) {
        if (cells.value(QString("A%1").arg(row)).second == "№") {
            header = row;
        }
    }
    ASSERT_GT(header, 0);
    EXPECT_EQ(cells.value(QString("C%1").arg(header)).second, "Наименование товара");
    // The map runs through the codes in ascending order, which must be the order of the report's
    // rows for the two to be walked side by side.
    QMap<int, qint64> kopByCode;
    for (const DemoSales::Line& l : m_sales) {
        kopByCode[l.row.codePr.toInt()] += l.sumKop;
    }
    // Declared outside the loop because afterwards it points at the total row.
    int row = header + 1;
    for (auto it = kopByCode.begin(); it != kopByCode.end(); ++it, ++row) {
        const auto code = cells.value(QString("B%1").arg(row));
        const auto sum = cells.value(QString("G%1").arg(row));
        // A numeric cell may leave out its type, but a cell that is absent also reads as "", so
        // the value checks are needed as well.
        EXPECT_EQ(code.first, ""); // a number
        EXPECT_EQ(code.second.toInt(), it.key());
        EXPECT_EQ(sum.first, "");
        EXPECT_NEAR(sum.second.toDouble(), it.value() / 100.0, 1e-9) << row;
    }
    EXPECT_TRUE(cells.value(QString("A%1").arg(row)).second.startsWith("ИТОГО"));
    for (const auto& c : cells) {
        EXPECT_FALSE(c.second.startsWith("Лист")); // page footers stay out of the sheet
    }
}

TEST_F(ReportExportTest, XlsxPrintsOnePageWideWithTheColumnHeaderOnEveryPage) {
    const QString file = path("Отчёт.xlsx");
    ASSERT_TRUE(XlsxExport::write(prepared("RepGrSk.fr3"), file).ok());
    const QString sheet = run("bsdtar", {"-xOf", file, "xl/worksheets/sheet1.xml"});
    // The fit settings of pageSetup take effect only with this flag on.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<pageSetUpPr[^>]*fitToPage=\"1\"")))
        << sheet.left(600).toStdString();
    const QRegularExpressionMatch setup = QRegularExpression("<pageSetup [^>]*>").match(sheet);
    ASSERT_TRUE(setup.hasMatch());
    // Zero means as many pages down as the rows need.
    EXPECT_TRUE(setup.captured().contains("fitToHeight=\"0\"")) << setup.captured().toStdString();
    EXPECT_FALSE(setup.captured().contains("fitToWidth=")) << "one page wide is the default width";
    // The repeated rows end with the column header ("№" in A of that row).
    const QString workbook = run("bsdtar", {"-xOf", file, "xl/workbook.xml"});
    // Captures the first and last repeated row from a reference that ends like $1:$4.
    const QRegularExpressionMatch titles =
        QRegularExpression("_xlnm.Print_Titles\"[^>]*>[^<]*!\\$(\\d+):\\$(\\d+)<").match(workbook);
    ASSERT_TRUE(titles.hasMatch()) << workbook.toStdString();
    const auto cells = sheetCells(file);
    EXPECT_EQ(cells.value("A" + titles.captured(2)).second, "№");
    EXPECT_LE(titles.captured(1).toInt(), titles.captured(2).toInt());
}

TEST_F(ReportExportTest, PagesPaintIntoImagesAndPageRanges) {
    const PreparedReport r = prepared("Rep1.fr3");
    // Pages are counted from 0 here, but from 1 in fromPage and toPage below. The width is 210 /
    // 25.4 * 50 = 413.4 pixels and the height 584.6, each rounded to the nearest.
    const QImage page = ReportPainter::renderPage(r, 0, 50);
    EXPECT_EQ(page.size(), QSize(413, 585)); // A4 at 50 dpi
    int ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // The comparison adds 1 for each pixel that is not pure white.
            ink += page.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_GT(ink, 5000);
    ReportPainter::PrintOptions two;
    // Both ends are included, so 2 to 3 gives two pages.
    two.fromPage = 2;
    two.toPage = 3;
    ASSERT_TRUE(PdfExport::write(r, path("two.pdf"), two).ok());
    EXPECT_TRUE(run("pdfinfo", {path("two.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")));
    // A page printed from a range keeps its number and the page count of the full report.
    EXPECT_TRUE(pdfText(path("two.pdf")).contains(QString("Лист 2 из %1").arg(r.pageCount())));
}

} // namespace
