// The two PC registration commands against a register's web service played by a loopback server.
#include "support/WebRegister.h"

#include "link/BasicContext.h"
#include "webadmin/PcRegistration.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kWhiteList = WebRegister::whiteList();

// The port is known only once the server listens, which WebRegister's constructor has already seen
// to.
PcRegistration::Options optionsFor(const WebRegister& web) {
    PcRegistration::Options o;
    o.port = web.server.port();
    return o;
}

using Message = QPair<QString, QString>;
// Reduces the context's messages to caption and text, so that a whole list can be compared at
// once, order included.
QList<Message> messages(const BasicContext& ctx) {
    QList<Message> m;
    for (const auto& x : ctx.messages()) {
        m.append({x.caption, x.text});
    }
    return m;
}

// Both actions follow the same course and differ only in the path: the registration request comes
// first, then the white list is fetched and shown.
TEST(PcRegistration, AnswersTheDigestChallengeItselfAndShowsTheDecodedWhiteList) {
    const struct {
        PcRegistration::Action action;
        QByteArray path;
    } cases[] = {{PcRegistration::Action::Register, "/cgi/proc/register"},
                 {PcRegistration::Action::Unregister, "/cgi/proc/register?clear"}};
    for (const auto& c : cases) {
        // A new server and context for each action, so the request log and the trace start empty.
        WebRegister web(QStringLiteral("127.0.19.1"));
        BasicContext ctx({"LAN", "127.0.19.1"});
        const PcRegistration::Result r = PcRegistration::run(ctx, c.action, optionsFor(web));

        EXPECT_TRUE(r.requestDone) << c.path.constData();
        EXPECT_TRUE(r.listed);
        EXPECT_EQ(r.whiteList, kWhiteList);
        EXPECT_EQ(messages(ctx), QList<Message>({{"Ravik", kWhiteList}}));

        // Each request of a fresh client goes out without credentials; the challenge is answered with user "1".
        const QByteArray list = "/cgi/tbl/whiteIP";
        // Two pages at two requests each: the first draws the 401 challenge, the second carries
        // the answer. The list page is challenged afresh because the credentials are not carried
        // over.
        EXPECT_EQ(web.targets(), QList<QByteArray>({c.path, c.path, list, list}));
        const QByteArray referer = QStringLiteral("%1/index.html").arg(web.server.base()).toLatin1();
        for (int i = 0; i < web.server.requests().size(); ++i) {
            const auto& req = web.server.requests()[i];
            EXPECT_EQ(req.method, "GET");
            EXPECT_EQ(req.header("Referer"), referer);
            // Even positions are the bare requests and odd ones the answers: 0 and 1 for the
            // registration, 2 and 3 for the list.
            EXPECT_EQ(req.header("Authorization").isEmpty(), i % 2 == 0) << i;
            if (i % 2 == 1) {
                EXPECT_TRUE(req.header("Authorization").startsWith("Digest username=\"1\"")) << i;
            }
        }

        const QString base = web.server.base();
        // The exact text and order of the trace are fixed here, including the space after each
        // path, so any change of wording or of steps in the command shows up as a failure.
        EXPECT_EQ(ctx.trace(), QStringList({"проверка связи с рро", base + "___127.0.19.1", "проверка связи с рро",
                                            "Get запрос " + QString::fromLatin1(c.path) + " ", "проверка связи с рро",
                                            base + "___127.0.19.1", "Get запрос /cgi/tbl/whiteIP ", kWhiteList}));
    }
}

TEST(PcRegistration, AFailedRegistrationIsReportedAndTheWhiteListStillShown) {
    WebRegister web(QStringLiteral("127.0.19.2"));
    // Takes effect after the Digest exchange: the handler checks the credentials first, so the 500
    // answers the authenticated request.
    web.registerStatus = 500;
    BasicContext ctx({"LAN", "127.0.19.2"});
    const PcRegistration::Result r = PcRegistration::run(ctx, PcRegistration::Action::Register, optionsFor(web));

    EXPECT_FALSE(r.requestDone);
    EXPECT_TRUE(r.listed);
    // The order counts: the error is reported before the list is shown. A failed registration does
    // not keep the list from being fetched.
    EXPECT_EQ(messages(ctx),
              QList<Message>({{"Ошибка", "Нет связи с РРО. Проверте настройки"}, {"Ravik", kWhiteList}}));
    EXPECT_TRUE(ctx.trace().contains("Нет связи с РРО"));
    EXPECT_TRUE(ctx.trace().contains("сервер ответил HTTP 500 Server Error"));
}

TEST(PcRegistration, AFailedWhiteListEndsWithAClearMessage) {
    WebRegister web(QStringLiteral("127.0.19.3"));
    web.whiteListStatus = 404;
    BasicContext ctx({"LAN", "127.0.19.3"});
    // Asks for the list alone, without a registration request, so started and listed are the
    // fields that matter. The reason stays "Server Error" with the 404 because WebRegister uses it
    // for every status but 200.
    const PcRegistration::Result r = PcRegistration::showWhiteList(ctx, optionsFor(web));

    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.listed);
    EXPECT_EQ(messages(ctx), QList<Message>({{"Ошибка", "Список разрешённых адресов РРО не получен: сервер ответил "
                                                        "HTTP 404 Server Error"}}));
}

// The settings are checked before anything is sent. The second address holds a whole path: pasted
// into a URL it would reach the unregister page, with "#" turning the real path into a fragment
// that is not sent.
TEST(PcRegistration, NoRegisterOnTheLanNoRequest) {
    WebRegister web(QStringLiteral("127.0.19.4"));
    const struct {
        LinkSettings settings;
        QString message;
    } cases[] = {
        {{"COM3", "115200"},
         "Регистрация ПК выполняется только для РРО, подключённого по сети (LAN); у выбранного РРО подключение "
         "\"COM3\""},
        {{"LAN", "127.0.19.4/cgi/proc/register?clear#"},
         "Параметр подключения РРО \"127.0.19.4/cgi/proc/register?clear#\" не является IP-адресом или именем в сети"},
    };
    for (const auto& c : cases) {
        BasicContext ctx(c.settings);
        const PcRegistration::Result r = PcRegistration::run(ctx, PcRegistration::Action::Register, optionsFor(web));
        EXPECT_FALSE(r.started);
        EXPECT_EQ(messages(ctx), QList<Message>({{"Ошибка", c.message}}));
    }
    // The server listens on the very address named in the second case, so an empty log shows that
    // the request was held back and did not just miss its target.
    EXPECT_TRUE(web.server.requests().isEmpty());
}

TEST(PcRegistration, StopEndsTheWaitOnASilentRegisterWithoutAMessage) {
    HttpTestServer silent([](const HttpTestServer::Request&) { return HttpTestServer::Response{.silent = true}; });
    ASSERT_TRUE(silent.listen(QStringLiteral("127.0.19.8")));
    BasicContext ctx({"LAN", "127.0.19.8"});
    PcRegistration::Options o;
    o.port = silent.port();
    // Far beyond the test's time-out: only the stop can end the wait.
    o.limits.deadlineMs = o.limits.silenceMs = 600000;
    // The timer belongs to this thread, which is busy inside run(), so it can fire only because
    // run() processes events while it waits. A blocking wait there would hang the test.
    QTimer::singleShot(200, [&] { ctx.linkState().requestStop(); });
    const PcRegistration::Result r = PcRegistration::run(ctx, PcRegistration::Action::Register, o);

    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.requestDone);
    EXPECT_FALSE(r.listed);
    // A stop is the user's own wish, so unlike a failure it brings up no error message.
    EXPECT_TRUE(ctx.messages().isEmpty());
    // One request only: after the stop, run() does not go on to the white list as it does after a
    // failed registration.
    ASSERT_EQ(silent.requests().size(), 1);
    EXPECT_EQ(silent.requests()[0].target, "/cgi/proc/register");
}

} // namespace
