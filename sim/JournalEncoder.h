#pragma once

#include "SimJournal.h"

#include <QByteArray>

// The bytes of journal records as a register keeps them, in the 2016 layout (variant-0 registers) or the 2021
// layout (variants 1 and 2). Positions from 1, numbers little-endian, texts Windows-1251 padded with zero bytes.
//
// | record            | 2016                                   | 2021                                     |
// |-------------------|----------------------------------------|------------------------------------------|
// | sale 1, reversal 8| 86 bytes: 3-4 operation 1, 7 tax,      | 135 bytes: 7 tax, 9-12 price, 17-24 sum, |
// |                   | 9-12 price, 17-24 sum, 25-32 code,     | 25-32 code, 41-44 qty, 45-116 name,      |
// |                   | 41-44 qty, 45-76 name, 78 dep,         | 134-135 dep                              |
// |                   | 85 group (dep), 86 tax group           |                                          |
// | payment 3         | 84 bytes: 3-4 operation 1, 5 type,     | 232 bytes: 5 type, 17-24 amount,         |
// |                   | 17-24 given, 25-32 change, 41-48 paid, | 25-32 change, 217-232 name               |
// |                   | 69-84 name                             |                                          |
// | discount 4        | 32 bytes: 25-28 amount (32-bit)        | the same                                 |
// | record 5          | 24 bytes: 5 short flag, 17-24 amount (17-20 when short)           | the same     |
// | totals 12         | 40 bytes: 17-24 amount, 33-40 second   | the same                                 |
// | cancellation      | no bytes (an empty Base64 text)        | 16 bytes, type 18                        |
// | end 100           | 48 bytes: 7-8 rounding, 41-48 total    | the same                                 |
namespace JournalEncoder {

QByteArray encode(const SimRecord& record, bool format2021);
// The record's Base64 text; a raw record given as Base64 is sent as it stands.
QByteArray base64(const SimRecord& record, bool format2021);

} // namespace JournalEncoder
