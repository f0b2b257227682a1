// The "P" request built from a grid row: control characters keep a row off the wire, codes go out as the
// register's numbers, and the name's share of the request is known before anything is sent.
#include "articles/ArticleRecord.h"

#include <gtest/gtest.h>

using Col = ArticleSheet::Column;

namespace {

ArticleRow article(const QString& code, const QString& classCode = QString(), const QString& name = "Сир") {
    ArticleRow row;
    row.setText(Col::Code, code);
    row.setText(Col::ClassCode, classCode);
    row.setText(Col::Name, name);
    ArticleRecord::fillDefaults(row);
    return row;
}

} // namespace

// Every cell the request carries, in every variant: TAB, CR, LF and other bytes below 0x20 refuse the row.
TEST(ArticleRecord, ControlCharactersInAnySentCellRefuseTheRow) {
    const QString controls[] = {"\t", "\r", "\n", QString(QChar(0x03)), QString(QChar(0x1F))};
    for (int variant : {0, 1, 2}) {
        for (int column = 0; column < ArticleSheet::kArticleColumns; ++column) {
            const bool sent = ArticleRecord::sentColumns(variant).contains(column);
            for (const QString& control : controls) {
                SCOPED_TRACE(testing::Message() << "variant " << variant << ", column " << column << ", char "
                                                << int(control[0].unicode()));
                ArticleRow row = article("7", "1234567890");
                row.setText(column, row.text(column) + control + "1");
                const ArticleRecord::WriteRequest request = ArticleRecord::writeRequest(row, variant);
                if (sent) {
                    EXPECT_EQ(request.refusedColumn, column);
                    EXPECT_TRUE(request.fields.isEmpty());
                    EXPECT_FALSE(request.sendable());
                } else {
                    // Variant 0 sends neither the unit nor the weighed flag: what they hold never reaches the wire.
                    EXPECT_EQ(request.refusedColumn, -1);
                    EXPECT_TRUE(request.sendable());
                }
            }
        }
    }
    // The register's own range of text is fine, a space too.
    const ArticleRecord::WriteRequest plain = ArticleRecord::writeRequest(article("7", "", " Сир «Гауда» 45% "), 0);
    EXPECT_EQ(plain.refusedColumn, -1);
    EXPECT_EQ(plain.fields.value(12), " Сир «Гауда» 45% ");
}

TEST(ArticleRecord, NumberColumnsMustHoldNumbers) {
    struct Case {
        int column;
        QString text;
        bool number;
    };
    const std::vector<Case> cases = {
        {Col::Price, "19.99", true},    {Col::Price, "-5", true},
        {Col::Price, "0.00", true},     {Col::Price, "12.", true},
        {Col::Price, ".5", true},       {Col::Price, "19,99", false},
        {Col::Price, "1.2.3", false},   {Col::Price, "", false},
        {Col::Price, "-", false},       {Col::Price, "1e5", false},
        {Col::Quantity, "0.5", true},   {Col::Quantity, " 1", false},
        {Col::Department, "1", true},   {Col::Department, "1.5", false},
        {Col::Tax, "А", false},         {Col::Barcode1, "4820000000017", true},
        {Col::Barcode2, "48,2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticleRecord::isNumberText(c.text, c.column), c.number)
            << "column " << c.column << " " << c.text.toStdString();
    }
    // Variant 0 sends neither the unit nor the weighed flag, so they are not looked at there.
    ArticleRow row = article("7");
    row.setText(Col::Unit, "шт");
    EXPECT_TRUE(ArticleRecord::writeRequest(row, 0).sendable());
    const ArticleRecord::WriteRequest refused = ArticleRecord::writeRequest(row, 2);
    EXPECT_EQ(refused.notNumberColumn, int(Col::Unit));
    EXPECT_FALSE(refused.sendable());
    EXPECT_TRUE(refused.fields.isEmpty());
}

// The probe's TAB in a quoted name: without the refusal the name "A", weighed flag "B", code "C" reached the
// register.
TEST(ArticleRecord, TabInANameIsNotSplitIntoFields) {
    const ArticleRecord::WriteRequest request = ArticleRecord::writeRequest(article("5", "", "A\tB\tC"), 2);
    EXPECT_EQ(request.refusedColumn, int(Col::Name));
    EXPECT_TRUE(request.fields.isEmpty());
}

TEST(ArticleRecord, CodesGoOutAsPlainDecimalNumbers) {
    struct Case {
        QString typed;
        QString sent; // empty: not a whole number, nothing is sent
    };
    const Case cases[] = {
        {"143", "143"}, {"+143", "143"}, {"0144", "144"}, {" 142 ", "142"}, {"-5", "-5"},
        {"000", "0"},   {"1.5", ""},     {"12a", ""},     {"Код", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        for (int variant : {0, 2}) {
            const ArticleRecord::WriteRequest request = ArticleRecord::writeRequest(article(c.typed), variant);
            EXPECT_EQ(request.refusedColumn, -1);
            if (c.sent.isEmpty()) {
                EXPECT_FALSE(request.code.has_value());
                EXPECT_FALSE(request.sendable());
            } else {
                ASSERT_TRUE(request.sendable());
                EXPECT_EQ(request.fields.value(0), c.sent);
            }
        }
    }
}

TEST(ArticleRecord, NameLimitsAndWhatIsSent) {
    const QString name40 = QStringLiteral("Печиво вівсяне з родзинками, пачка 400 г");
    const QString name72 = QString(72, u'ж');
    struct Case {
        int variant;
        QString classCode;
        QString name;
        int limit;
        bool shortened;
        int field;    // index of the name field among the fields
        QString sent; // the name field
    };
    const Case cases[] = {
        {0, "", name40, 32, true, 12, name40.left(32)},
        {0, "1234567890", name40, 20, true, 12, "1234567890# " + name40.left(20)},
        {0, "", name40.left(32), 32, false, 12, name40.left(32)},
        {0, "1234567890", name40.left(20), 20, false, 12, "1234567890# " + name40.left(20)},
        {1, "1234567890", name72 + "x", 72, true, 12, name72},
        {2, "", name72, 72, false, 12, name72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", class code '" << c.classCode.toStdString()
                                        << "', " << c.name.size() << " characters");
        const ArticleRecord::WriteRequest request =
            ArticleRecord::writeRequest(article("10", c.classCode, c.name), c.variant);
        EXPECT_EQ(request.nameLimit, c.limit);
        EXPECT_EQ(request.nameShortened, c.shortened);
        EXPECT_EQ(request.fields.value(c.field), c.sent);
        EXPECT_EQ(request.fields.size(), c.variant == 0 ? 14 : 16);
    }
}
