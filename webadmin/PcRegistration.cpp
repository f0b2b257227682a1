/*
 * Carries out two user commands as a chain of steps: check the link settings, send the request,
 * fetch the list, show the outcome. run() and showWhiteList() both start with prepare() and end in
 * fetchWhiteList(), which fills the caller's Result as it goes. The flags in it are set only once
 * their step is reached, so an early return leaves the later ones false.
 */
#include "PcRegistration.h"

#include "DecodeUtf8Text.h"
#include "PrintableText.h"
#include "RegisterWebClient.h"

#include "link/LinkMessages.h"
#include "link/OperationContext.h"

#include <optional>

namespace PcRegistration {

namespace {

const QString kErrorCaption = QStringLiteral("Ошибка");

// Only a LAN register has a web service, at the address of its connection parameter.
std::optional<QUrl> prepare(OperationContext& ctx, const Options& options) {
    const LinkSettings settings = ctx.linkSettings();
    if (!settings.isLan()) {
        ctx.notifyError(kErrorCaption,
                        QStringLiteral("Регистрация ПК выполняется только для РРО, подключённого по сети "
                                       "(LAN); у выбранного РРО подключение \"%1\"")
                            .arg(settings.type));
        return std::nullopt;
    }
    QString error;
    std::optional<QUrl> base = RegisterWebClient::baseAddress(settings.parameter, options.port, &error);
    if (!base) {
        ctx.traceLine(error);
        ctx.notifyError(kErrorCaption, error);
    }
    return base;
}

const QString kNoLink = QStringLiteral("Нет связи с РРО. Проверте настройки");

// `earlierFailure`: the registration request's failure, not yet shown. When the list fails as well, both are one
// failure of the link and are told in one box, with what to check.
void fetchWhiteList(OperationContext& ctx, const QUrl& base, const Options& options, Result& result,
                    const QString& earlierFailure = QString()) {
    RegisterWebClient client(ctx, base, options);
    ctx.traceLine(QStringLiteral("Get запрос /cgi/tbl/whiteIP "));
    const RegisterWebClient::Reply reply = client.get(QStringLiteral("/cgi/tbl/whiteIP"));
    // Checked before reply.ok, because stopping also makes the request fail, and that must not
    // bring up an error box.
    if (ctx.stopRequested()) {
        return; // "Стоп" or the program closing: nothing more to tell
    }
    if (!reply.ok) {
        const QString text = QStringLiteral("Список разрешённых адресов РРО не получен: %1").arg(reply.error);
        ctx.traceLine(text);
        if (earlierFailure.isEmpty()) {
            ctx.notifyError(kErrorCaption, text);
            return;
        }
        const LinkSettings s = ctx.linkSettings();
        // baseAddress leaves port 80 out of the URL, so port() needs 80 as its default to give the
        // real number here.
        ctx.notifyError(kErrorCaption, earlierFailure + QStringLiteral("\r\n\r\n") + reply.error +
                                           QStringLiteral("\r\n\r\n") +
                                           LinkMessages::whatToCheck(s.type, s.parameter, s.isLan(), base.port(80)));
        return;
    }
    // The list came through although the first request did not: that failure gets its own box
    // before the list is shown.
    if (!earlierFailure.isEmpty()) {
        ctx.notifyError(kErrorCaption, earlierFailure);
    }
    // Decoding comes first: Ж arrives as 0xD0 0x96, and PrintableText would turn the 0x96 into a
    // "\x96" mark before the pair could be joined.
    result.whiteList = PrintableText::of(DecodeUtf8Text(reply.body));
    result.listed = true;
    ctx.traceLine(result.whiteList);
    ctx.notify(QStringLiteral("Ravik"), result.whiteList);
}

} // namespace

Result run(OperationContext& ctx, Action action, const Options& options) {
    Result result;
    const std::optional<QUrl> base = prepare(ctx, options);
    if (!base) {
        return result;
    }
    result.started = true;
    QString failure;
    const QString path =
        action == Action::Register ? QStringLiteral("/cgi/proc/register") : QStringLiteral("/cgi/proc/register?clear");
    {
        // This client's life ends with the block, before fetchWhiteList makes its own; one object
        // serves one request.
        RegisterWebClient client(ctx, *base, options);
        ctx.traceLine(QStringLiteral("проверка связи с рро"));
        ctx.traceLine(QStringLiteral("Get запрос %1 ").arg(path));
        // The answer's body says nothing the command relies on.
        const RegisterWebClient::Reply reply = client.get(path);
        // Stored before the stop check, so a request answered just before the stop still counts as
        // done.
        result.requestDone = reply.ok;
        if (ctx.stopRequested()) {
            return result;
        }
        if (!reply.ok) {
            ctx.traceLine(QStringLiteral("Нет связи с РРО"));
            ctx.traceLine(reply.error);
            failure = kNoLink; // shown with the list's outcome
        }
    }
    fetchWhiteList(ctx, *base, options, result, failure);
    return result;
}

// requestDone stays false here, as no registration request is sent.
Result showWhiteList(OperationContext& ctx, const Options& options) {
    Result result;
    const std::optional<QUrl> base = prepare(ctx, options);
    if (!base) {
        return result;
    }
    result.started = true;
    fetchWhiteList(ctx, *base, options, result);
    return result;
}

} // namespace PcRegistration
