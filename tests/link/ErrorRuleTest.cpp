/*
 * Checks how a register error is recognised in an answer and what is then left in the link state
 * and the log. A table feeds FindErrorCode with answers of each protocol variant, serial and LAN,
 * and compares the code it extracts. Two further tests call Apply, which takes the variant from
 * the context and records the outcome there. Both set stale values first, so that it shows which
 * of them Apply overwrites and which it leaves alone.
 */
#include "link/ErrorRule.h"
#include "link/BasicContext.h"
#include "link/TextFunctions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kEot(QChar(0x04));
const QString kEnq(QChar(0x05));

struct ErrorCase {
    const char* name;
    int variant;
    bool lan;
    QString command;
    QString response;
    // No value means that the answer holds no error. This differs from a code that is merely
    // short, such as the lone "-" in one of the rows.
    std::optional<QString> code;
};

const ErrorCase kCases[] = {
    // COM answer: 01, LEN, sequence byte, command nibbles, fields, 0x04, trailer, then the appended "}".
    {"v2 COM error", 2, false, "255",
     "\x01"
     "0035 00?"
     "?-111002\t" +
         kEot + "0000}",
     "-111002"},
    {"v2 COM success", 2, false, "255",
     "\x01"
     "0035 00?"
     "?0\tК123\t" +
         kEot + "0000}",
     std::nullopt},
    {"v2 COM sequence byte is a minus", 2, false, "255",
     "\x01"
     "0035-00?"
     "?-111002\t" +
         kEot + "0000}",
     "-111002"},
    {"v2 COM last match counts", 2, false, "107",
     "\x01"
     "0035 006;-1\tx\t-3000\t" +
         kEot + "}",
     "-3000"},
    {"v2 LAN error", 2, true, "107", "}006;-3000\t\t" + kEnq, "-3000"},
    {"v2 LAN other command's marker", 2, true, "107",
     "}00?"
     "?-3000\t\t" +
         kEnq,
     std::nullopt},
    {"v1 COM code after TAB minus", 1, false, "107",
     "\x01"
     "0035 006;-1\t-3000\t" +
         kEot + "}",
     "-3000"},
    {"v1 COM marker without TAB minus", 1, false, "107",
     "\x01"
     "0035 006;-3000\t" +
         kEot + "}",
     "-"},
    {"v1 LAN minus after the marker", 1, true, "107", "}-3000\tabc\t" + kEnq, "-3000\tabc\t"},
    {"v1 LAN success", 1, true, "107", "}0\t-5\t" + kEnq, std::nullopt},
    {"v0 COM F result", 0, false, "255",
     "\x01/ я"
     "F\t0\t0000123\tmore\t" +
         kEot + "}",
     "0000123"},
    {"v0 LAN F result", 0, true, "255", "}F\t1\tERR0001\tx\t" + kEnq, "ERR0001"},
    {"v0 code shorter than seven", 0, true, "255", "}F\t1\t12" + kEnq, "12" + kEnq},
    {"v0 document type F is no error", 0, true, "125", "}P\t125\tF\t3\t" + kEnq, std::nullopt},
    {"v0 COM document type F is no error", 0, false, "125", "\x01/ }P\t125\tF\t3\t" + kEot + "}", std::nullopt},
    {"v0 F in the header only", 0, true, "255", "}FP\t1\t" + kEnq, std::nullopt},
    {"v0 sync bytes before the header", 0, false, "255",
     "\x16\x16\x01/ я"
     "F\t0\t1234567\t" +
         kEot + "}",
     "1234567"},
    {"v0 success", 0, false, "255", "\x01/ яP\tК1\t" + kEot + "}", std::nullopt},
};

TEST(ErrorRule, FindsTheCodeOfEveryVariant) {
    for (const ErrorCase& c : kCases) {
        EXPECT_EQ(ErrorRule::FindErrorCode(c.response, c.command, c.variant, c.lan), c.code) << c.name;
    }
}

TEST(ErrorRule, ErrorSetsGlobalErrorAndResultMessageAndLogs) {
    BasicContext ctx;
    ctx.linkState().protocolVariant = 2;
    ctx.linkState().resultMessage = "ВЫПОЛНЕНО";
    const QString response = "\x01"
                             "0035 00?"
                             "?-111002\t" +
                             kEot + "0000}";
    // The last argument selects the serial rules. The variant is not passed, so it has to be set
    // in the link state beforehand.
    EXPECT_TRUE(ErrorRule::Apply(ctx, response, "255", false));
    EXPECT_EQ(ctx.linkState().globalError, "-111002");
    EXPECT_EQ(ctx.linkState().resultMessage, " Ошибка -111002");
    const QStringList expected = {
        "Comand str=00??",      "Comand str Hex=30303F3F",       "обработка сообщения РРО об ОШИБКЕ",
        "Входные данные ERROR", "ERROR astr=" + response,        "ERROR astr Hex=" + TextFunctions::HexDump(response),
        "Ошибка Comand=255",    "+++++++++++++++++++++++++++++", "ERROR -111002",
        "Hex=2D313131303032",
    };
    // The whole log is compared, so the order of the ten lines counts too. The last one is the
    // code in hex: 2D is the minus, 31 31 31 30 30 32 are the digits.
    EXPECT_EQ(ctx.log(), expected);
}

TEST(ErrorRule, SuccessClearsGlobalErrorAndKeepsResultMessage) {
    BasicContext ctx;
    ctx.linkState().protocolVariant = 1;
    ctx.linkState().globalError = "-1";
    ctx.linkState().resultMessage = "ВЫПОЛНЕНО";
    EXPECT_FALSE(ErrorRule::Apply(ctx, "}0\tx\t" + kEnq, "62", true));
    // The "-1" of an earlier command must not survive a success, or the next reader of globalError
    // would take it for a new error. The result message stays as it was.
    EXPECT_EQ(ctx.linkState().globalError, "");
    EXPECT_EQ(ctx.linkState().resultMessage, "ВЫПОЛНЕНО");
    // Six lines for a success, against ten for the error above.
    EXPECT_EQ(ctx.log().size(), 6);
}

} // namespace
