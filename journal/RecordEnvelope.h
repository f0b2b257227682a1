#pragma once

#include <QList>
#include <QString>

// How the records of a journal document are found in an answer to 125 "2": each is a status field and a Base64
// text, wrapped by the answer's transport and protocol variant.
namespace RecordEnvelope {

// The shape of an answer's normalised text.
enum class Route {
    SerialShortFrame, // variant 0 on a serial port: 01 LEN SEQ "}" data ... 04 trailer "}"
    SerialLongFrame,  // variants 1, 2 on a serial port: 01 LEN×4 SEQ "007=" data ... 04 trailer "}"
    LanTextPacket,    // variants 0, 1 on LAN: "}" data ... 05
    LanLongFrame,     // variant 2 on LAN: "}" "007=" data ... 05
};

Route route(bool lan, int variant);

struct Record {
    QString status; // "P"/"F" in the 2016 layout, "0" while more follow in the 2021 layout
    QString base64; // as matched; the decoder cuts it where the Base64 alphabet ends
};

// The records of one answer, in order. The patterns are the register's envelopes ("}(.*?)\t(.*?)\t" for LAN and
// the 2016 layout, "7=(.*?)\t(.*?)\t" on a serial link for documents F and S, "7=(.*?)\t(.*?)}" for the others);
// they are matched from the frame's data part on, so that a LEN byte that happens to read "}" or "7=" is never
// taken for the start of a record, and over LAN in variant 2 the command's nibble bytes never end up in the
// status.
QList<Record> match(const QString& answer, Route route, const QString& typeLetter);

} // namespace RecordEnvelope
