#pragma once

#include "link/CheckRegister.h"
#include "link/LinkError.h"
#include "link/LinkMessages.h"
#include "link/LinkTable.h"

#include <QString>

#include <optional>

class OperationContext;

// How an article operation ("Считать Коды", "Записать Коды", "Удалить все Коды") ended.
enum class ArticleOutcome {
    NotConnected, // the connect step found no register; nothing was shown
    BadRange,     // "с" or "по" is not a whole number; told, nothing was sent
    LinkFailed,   // the link did not open (told; `linkError` says why)
    Done,         // the operation ran to its end (its final message is in `message`)
    Quiet,        // the read ended at an answer without a number (no summary)
    NoArticles,   // the read found none: "Артикулов нет"
    NoLink,       // the register fell silent: "НЕТ Связи с РРО"
    Stopped,      // "Стоп" while the connect ran: nothing of the operation's own was sent or shown
};

struct ArticleResult {
    ArticleOutcome outcome = ArticleOutcome::NotConnected;
    QString message; // the final message, which the caller shows under ArticleOps::kCaption ("Ravik"), if any
    std::optional<LinkError> linkError;
    int rowsRead = 0;           // read: article rows written into the grid
    int sent = 0;               // write: "P" requests sent
    int written = 0;            // write: requests the register accepted
    int toWrite = 0;            // write: requests the walk was to send
    int rejected = 0;           // write: answered with a register error
    int notWritten = 0;         // write: rows whose code is not a whole number (not sent)
    int refused = 0;            // write: rows with a control character or a non-number in a cell sent (not sent)
    int outOfRange = 0;         // write: rows with a code left unsent by "с" / "по"
    int rowsBelowEmptyCode = 0; // write: rows with text below the empty "Код" that ended the walk
    int shortened = 0;          // write: names the register keeps only in part

    // Anything but a clean end with "ВЫПОЛНЕНО" (what the command-line tool exits with 1 for).
    bool failed() const { return outcome != ArticleOutcome::Done || message != LinkMessages::done(); }
};

// Texts and the shared start of the article operations.
namespace ArticleOps {

inline const QString kDone = LinkMessages::done();
inline const QString kCaption = LinkMessages::ravik();
inline const QString kNoLink = LinkMessages::noLink();
inline const QString kNoArticles = QStringLiteral("Артикулов нет");
inline const QString kReading = QStringLiteral("Чтение");
inline const QString kWriting = QStringLiteral("Запись");
inline const QString kDeleting = QStringLiteral("Удаление ожидайте . . .");

// The message when the field "с" or "по" does not hold a whole number; empty when both do.
QString rangeProblem(const QString& from, const QString& to);

struct CodeRange {
    QString from; // "с"
    QString to;   // "по"
};

enum class Gate {
    Connected,   // go on only when the connect found a register
    AnyRegister, // the writer: whatever the connect found, the link is tried
};

// Where the shared start left an operation.
struct Start {
    std::optional<ArticleResult> ended; // set when the operation ends here
    qint64 low = 0;                     // "с" and "по" as numbers (when a range was given)
    qint64 high = 0;
    CheckRegister::Result connect;

    bool goOn() const { return !ended.has_value(); }
};

// The range check (when a range is given), the connect command, ResultMessage preset to "ВЫПОЛНЕНО", the gate and
// the row's wait before the operation's own open. "Стоп" is not reset here: a stop pressed while the connect
// runs ends the operation before its first article.
Start begin(OperationContext& ctx, LinkOperation operation, const std::optional<CodeRange>& range, Gate gate);

// The open of the operation's link; on failure the user is told and the result says why.
std::optional<ArticleResult> openFailed(OperationContext& ctx, const LinkOpen& open);

} // namespace ArticleOps
