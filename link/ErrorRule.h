#pragma once

#include <QString>

#include <optional>

class OperationContext;

// How a register reports that a command failed, per protocol variant and transport.
namespace ErrorRule {

// The error code of a normalised response, or nothing when the response reports success.
// The code may be "-" alone when the register's text after the marker cannot be found.
std::optional<QString> FindErrorCode(const QString& response, const QString& command, int variant, bool lan);

// Logs the analysis, clears GlobalError and, on an error, sets GlobalError and ResultMessage.
// Returns true when the response reports an error.
bool Apply(OperationContext& ctx, const QString& response, const QString& command, bool lan);

} // namespace ErrorRule
