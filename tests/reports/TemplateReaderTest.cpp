/*
 * Checks how report templates are read from XML, and how bad ones are refused. Good input is
 * compared field by field after parsing; bad input must give an error that names the template and
 * the line. The file tests go through the path-based entry points instead of bytes in memory,
 * since size and file type matter only there.
 */
#include "ReportTestSupport.h"

#include "reports/ReportTemplates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace ReportTest;

namespace {

TEST(TemplateReaderTest, ReadsPageStylesBandsAndGroups) {
    // The header text names style "bold", which builds on "num", which in turn leaves the font to
    // "default". The checks below therefore follow one style through three levels, plus the fill
    // set on the text element itself.
    const ReportTemplate t = layout(R"xml(<?xml version="1.0" encoding="UTF-8"?>
        <report version="1" name="Проба">
          <page size="A4" orientation="landscape" left="15" top="10" right="10" bottom="12"/>
          <style name="default" font="Arial, DejaVu Sans" size="8"/>
          <style name="num" align="right" format="0.00" frame="left bottom"/>
          <style name="bold" base="num" bold="true"/>
          <body dataset="frxDBDataset2">
            <group by="[tb_ch.di_chek]" sort="desc" keepTogether="true">
              <header height="5"><text x="0" y="0" width="50" height="5" style="bold" fill="#eeeeee">[tb_ch.di_chek]</text></header>
            </group>
            <detail height="4" stretch="true"><text x="0" y="0" width="20" height="4" wrap="true">[name_pr]</text></detail>
          </body>
        </report>)xml");
    EXPECT_EQ(t.name, "Проба");
    // A4 is 210 by 297 mm, and landscape swaps the sides.
    EXPECT_EQ(t.pageSize, QSizeF(297, 210));
    // QMarginsF takes left, top, right, bottom, so the bottom margin of 12 comes last.
    EXPECT_EQ(t.margins, QMarginsF(15, 10, 10, 12));
    EXPECT_EQ(t.dataset, "frxDBDataset2");
    ASSERT_EQ(t.groups.size(), 1u);
    // Descending order is kept as -1.
    EXPECT_EQ(t.groups[0].sort, -1);
    EXPECT_TRUE(t.groups[0].keepTogether);
    ASSERT_EQ(t.groups[0].header.objects.size(), 1u);
    // An object holds an index into the template's style list, not the style itself.
    const TextStyle& s = t.styles[size_t(t.groups[0].header.objects[0].style)];
    EXPECT_EQ(s.families, QStringList({"Arial", "DejaVu Sans"}));
    EXPECT_DOUBLE_EQ(s.size, 8);
    EXPECT_TRUE(s.bold);
    // The alignment value also carries vertical bits, so only the horizontal part is compared.
    EXPECT_EQ(s.align & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(s.frames, TextStyle::Left | TextStyle::Bottom);
    EXPECT_EQ(s.fill, QColor("#eeeeee"));
    EXPECT_EQ(s.format.pattern(), "0.00");
    EXPECT_TRUE(t.detail.stretch);
}

TEST(TemplateReaderTest, RefusesBadTemplatesNamingFileAndLine) {
    // Nine nested groups are one more than the eight levels allowed.
    const QString deepGroups = QString("<group by=\"[a]\">").repeated(9) + QString("</group>").repeated(9);
    // The unknown element is nested 5000 deep, and reading must still end in an ordinary error
    // that names <x>.
    const QString deepXml = QString("<x>").repeated(5000) + QString("</x>").repeated(5000);
    // Each template has one defect, and error holds only a characteristic part of the message. The
    // line is 2 where a line break stands before the offending element, which shows that lines are
    // really counted.
    struct Case {
        QString xml;
        const char* error;
        int line;
    } cases[] = {
        {"", "ошибка XML", 1},
        {"<report><page/>", "ошибка XML", 1},
        {"<html/>", "ожидался элемент <report>, а не <html>", 1},
        {"<report>\n<chart/></report>", "неизвестный элемент <chart>", 2},
        {"<report><title height=\"5\">\n<image/></title></report>", "неизвестный элемент <image>", 2},
        {"<report><title height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\" colour=\"red\"/></title></report>",
         "у <text> нет атрибута «colour»", 1},
        {"<report><title height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[SUM(]</text></title></report>",
         "ошибка в выражении «SUM(»: выражение оборвано", 1},
        {"<report><body><group by=\"[a] +\"/></body></report>", "выражение оборвано", 1},
        {"<report><body>" + deepGroups + "</body></report>", "группы вложены глубже 8 уровней", 1},
        {"<report><body>" + deepXml + "</body></report>", "<x>", 1},
        {"<report><style name=\"big\" size=\"100000\"/></report>", "size=100000 вне пределов 1…200", 1},
        {"<report><style name=\"s\" size=\"big\"/></report>", "«big» в атрибуте «size» не число", 1},
        {"<report><page width=\"0\" height=\"0\"/></report>", "width=0 вне пределов", 1},
        {"<report><page width=\"20\" height=\"20\" margins=\"10\"/></report>", "поля не оставляют места", 1},
        {"<report><page size=\"B7\"/></report>", "неизвестный формат листа", 1},
        {"<report><title height=\"nan\"/></report>", "вне пределов", 1},
        {"<report><title height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\" style=\"none\"/></title></report>",
         "стиль «none» не задан", 1},
        {"<report><style name=\"a\" color=\"notacolour\"/></report>", "не цвет", 1},
        {"<report><title height=\"1\"/><title height=\"1\"/></report>", "элемент <title> повторяется", 1},
        {"<report><body><detail height=\"1\"/><group by=\"[a]\"/></body></report>", "ждутся одна <group>", 1},
        {"<report version=\"2\"/>", "версия шаблона 2 не поддерживается", 1},
    };
    for (const Case& c : cases) {
        // The second argument is only a name for the messages; the content comes from the bytes.
        auto t = TemplateReader::read(c.xml.toUtf8(), "Report/Bad.fr3");
        ASSERT_FALSE(t.ok()) << c.error;
        const QString prefix = QString("Шаблон «Report/Bad.fr3», строка %1: ").arg(c.line);
        // The prefix must stand at the very start, while the reason may be anywhere after it,
        // because some messages add more detail.
        EXPECT_TRUE(t.error().startsWith(prefix) && t.error().contains(QString::fromUtf8(c.error)))
            << t.error().toStdString() << " / expected " << c.error;
    }
}

TEST(TemplateReaderTest, MissingAndOversizedFilesAreErrors) {
    QTemporaryDir dir;
    // Nothing has been created under this path, so the error must quote it in full.
    const QString missing = QDir(dir.path()).filePath("Report/Rep1.fr3");
    auto r = ReportEngine::prepareFile(missing, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), QString("Шаблон отчёта «%1» не найден").arg(missing));

    const QString big = QDir(dir.path()).filePath("big.fr3");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size that must be refused. The file is all spaces,
    // so the size message also shows that the limit takes precedence over an XML error.
    f.write(QByteArray(TemplateReader::kMaxFileSize + 1, ' '));
    f.close();
    EXPECT_TRUE(TemplateReader::readFile(big).error().contains("больше 1024 КБ"));
}

TEST(TemplateReaderTest, AFifoOrALinkToADeviceIsRefusedAtOnce) {
    QTemporaryDir dir;
    const QString fifo = QDir(dir.path()).filePath("Fifo.fr3");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
    // mkfifo takes a native path, hence encodeName.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = QDir(dir.path()).filePath("Zero.fr3");
    // /dev/zero never reaches an end, so a reader that followed the link and read to the end would
    // not return. The first argument is the target, the second the new link.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{fifo, "это канал (FIFO), а не обычный файл"}, {zero, "это устройство, а не обычный файл"}};
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        auto r = ReportEngine::prepareFile(c.path, {});
        // The file type has to be judged before any content is read; one second is ample for that.
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().contains(c.path) && r.error().contains(QString::fromUtf8(c.reason)))
            << r.error().toStdString();
    }
}

} // namespace
