#pragma once

#include "JournalDocumentDecoder.h"

#include <QString>

// Whether a record as matched in an answer decodes whole: Base64 of the standard alphabet, a length that is a
// multiple of four, padding only at its end, and as many bytes as the fields its type stores need. The decoder
// reads what is not there as 0 or "." (the register's own rule for its short records), which would store a
// phantom line; the download asks here first and does not store a document with a record that fails.
namespace RecordCheck {

// Why the record does not decode; empty when it does. `matched` is group 2 of the envelope, which may drag the
// envelope's TAB, 0x04 and trailer along.
QString fault(JournalFormat format, const QString& matched);

} // namespace RecordCheck
