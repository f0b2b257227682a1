#pragma once

#include "RegisterWebClient.h"

#include <QString>

class OperationContext;

// "Регистрация ПК в РРО" and "Отмена Регистрации": asks a LAN register's web service to add the calling PC to its
// white list of IP addresses, or to remove it, then fetches the white list and shows it (caption "Ravik").
// A failed first request is reported and the white list is still fetched. The address and the password come
// from the context's link settings (parameter and connection type). "Стоп" and the program closing end a request
// at once, and the command without a message.
namespace PcRegistration {

enum class Action { Register, Unregister };

using Options = RegisterWebClient::Options;

struct Result {
    bool started = false;     // a LAN register with a usable address (otherwise the user was told why)
    bool requestDone = false; // the register answered the (un)registration request
    bool listed = false;      // the white list was read and shown
    QString whiteList;        // as shown
};

Result run(OperationContext& ctx, Action action, const Options& options = {});

// The white list alone.
Result showWhiteList(OperationContext& ctx, const Options& options = {});

} // namespace PcRegistration
