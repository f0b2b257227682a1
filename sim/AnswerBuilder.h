#pragma once

#include "SimRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a command handler decided: success with values, or an error code.
struct CommandResult {
    bool ok = true;
    QString errorCode; // "-111002": a minus and six digits
    QStringList values;

    // A data part laid out by the command itself (the journal records' envelopes), sent as it stands.
    std::optional<QByteArray> rawData;

    static CommandResult success(const QStringList& values = {}) { return {true, {}, values, {}}; }
    static CommandResult error(const QString& code) { return {false, code, {}, {}}; }
    static CommandResult raw(QByteArray dataPart) { return {true, {}, {}, std::move(dataPart)}; }
};

// The register's answers, byte by byte.
//
// Data part, every field ended by TAB:
//   variants 1, 2, success:  "0" TAB value1 TAB value2 TAB ...
//   variants 1, 2, error:    CODE TAB TAB CODE TAB          (CODE like "-111002")
//   variant 0, success:      "S" TAB value1 TAB ...
//   variant 0, error:        "F" TAB " " TAB CODE7 TAB      (CODE7 exactly seven characters)
// An error answer keeps field 1 unusable (empty or a blank), so callers that read field 1 get no
// value and a walk that expects a number there stops. The code is repeated after the empty field
// because variant 1 over a serial port takes the code from a TAB "-" pair.
//
// Frame answer (serial; LAN in variant 2), same header as the request it answers:
//   01, LEN, SEQ, CMD (short) | 01, LEN x4 nibbles, SEQ, CMD x4 nibbles (long)
//   then the data part, 04, STATUS x4 nibbles ("0000" success, "0001" error),
//   BCC x4 nibbles (sum of the bytes from LEN through STATUS), 03.
//   LEN = bytes from LEN through the 04, plus 0x20 (one byte in a short frame, capped at 0xFF).
// Text-packet answer (LAN, variants 0 and 1):
//   COUNT, 05 11 00 01 00, then the data part; COUNT = bytes after it, capped at 0xFF, never 09 or 04.
namespace AnswerBuilder {

inline constexpr char kSuccessLetter = 'S';
inline constexpr char kFailLetter = 'F';

// The data part in the variant's layout; values are sanitised (control characters become blanks).
QByteArray dataPart(int variant, const CommandResult& result);
// A frame of the request's kind (short or long) echoing its sequence byte and command.
QByteArray frame(const SimRequest& request, const QByteArray& dataPart, bool ok);
QByteArray textPacket(const QByteArray& dataPart);
// Reply to SessionOpen: "0" TAB VERSION TAB, VERSION v1.0.0.0 (variant 0) or v4.0.0.0 (variant 1).
QByteArray greeting(int variant);
QByteArray sessionCloseReply();

} // namespace AnswerBuilder
