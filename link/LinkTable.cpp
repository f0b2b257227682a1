#include "LinkTable.h"

#include <array>

namespace LinkTable {

namespace {

using enum SerialFailureStyle;
using enum ProbeMode;

// clang-format off
constexpr std::array<LinkRow, 7> kRows = {{
    // operation                      name                  serial fail cfg  lan purge sess  a2     header probe         noRep NEWPPO ident  close style
    {LinkOperation::Method,         "method",               80,  A,   100, 100, true,  100, false, false, LanAndSerial, 1,    false, true,  100, CloseStyle::Method},
    {LinkOperation::CheckRegister,  "проверить РРО",        80,  A,   100, 50,  true,  100, false, false, LanAndSerial, 2,    true,  false, 500, CloseStyle::Check},
    {LinkOperation::ReadArticles,   "Считать Коды",         100, A,   100, 100, false, 200, true,  false, None,         0,    false, false, 50,  CloseStyle::Immediate},
    {LinkOperation::ReadJournal,    "Обновить",             50,  B,   50,  100, true,  100, false, false, LanOnly,      0,    false, false, 100, CloseStyle::Method},
    {LinkOperation::DeleteArticles, "Удалить все Коды",     50,  B,   50,  100, false, 500, true,  false, None,         0,    false, false, 200, CloseStyle::Immediate},
    {LinkOperation::WriteArticles,  "Записать Коды",        50,  B,   50,  100, false, 300, true,  false, None,         0,    false, false, 50,  CloseStyle::Immediate},
    {LinkOperation::ReadHeader,     "Считать Шапку Чека",   100, B,   100, 100, false, 100, false, true,  None,         0,    false, false, 200, CloseStyle::Immediate},
}};
// clang-format on

} // namespace

const LinkRow& row(LinkOperation operation) {
    for (const LinkRow& r : kRows) {
        if (r.operation == operation) {
            return r;
        }
    }
    return kRows[0];
}

} // namespace LinkTable
