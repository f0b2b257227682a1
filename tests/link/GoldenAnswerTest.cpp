// The PC reads the golden register answers of every transport and variant: the fields and the error code.
#include "support/GoldenAnswer.h"
#include "support/ScriptedTransport.h"

#include "link/FrameCodec.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <gtest/gtest.h>

namespace {

class GoldenAnswers : public ::testing::TestWithParam<GoldenAnswer> {};

TEST_P(GoldenAnswers, ReadAsTheirFieldsAndErrorCode) {
    const GoldenAnswer golden = GetParam();
    ScriptedContext ctx(golden.lan ? LinkSettings{"LAN", "127.0.0.1"} : LinkSettings{"COM3", "115200"});
    ctx.linkState().protocolVariant = golden.variant;
    // The lambda holds golden by reference, so golden is declared before ctx and outlives it. The
    // session packet gets an empty answer, every other request the golden bytes, whatever its
    // command.
    ctx.peer.respond = [&golden](const QByteArray& request) {
        return request == FrameCodec::SessionOpen() ? QByteArray() : golden.bytes;
    };
    RegisterLink link(ctx, LinkOperation::ReadArticles); // an open that probes nothing
    ASSERT_TRUE(link.OpenLink());
    // Set before the command to show whether the answer changes it: without an error the text
    // stays as it is, with one it is replaced by the error text and code.
    ctx.linkState().resultMessage = "ВЫПОЛНЕНО";
    const QString answer = link.ExecuteCommand(QString::number(golden.command), "x\t");
    ASSERT_NE(answer, TextFunctions::NoAnswer());
    for (auto it = golden.fields.cbegin(); it != golden.fields.cend(); ++it) {
        EXPECT_EQ(TextFunctions::GetField(answer, it.key()), it.value()) << "field " << it.key();
    }
    EXPECT_EQ(ctx.linkState().globalError, golden.globalError);
    EXPECT_EQ(ctx.linkState().resultMessage,
              golden.globalError.isEmpty() ? QString("ВЫПОЛНЕНО") : " Ошибка " + golden.globalError);
}

// Test names may hold only letters, digits and underscores, so a hyphen in the answer's name
// becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Answers, GoldenAnswers, ::testing::ValuesIn(GoldenAnswer::all()),
                         [](const auto& info) { return QString(info.param.name).replace(u'-', u'_').toStdString(); });

} // namespace
