#pragma once

#include "common/OpStatus.h"
#include "link/LinkError.h"

#include <QString>

#include <optional>

class Database;
class JournalReadSink;
class OperationContext;

// "Обновить": brings a register's journal into the database. First the Z reports the database does not
// hold yet (one tb_z row each, stored at once), then, on the same link, every journal document after the highest
// one stored, each with its lines in one transaction: an interrupted read leaves whole documents, and the next
// read goes on after the last of them.
namespace ReadJournal {

enum class Outcome {
    BadStart,      // "С отчёта №" is not a whole number: told, nothing sent
    NotConnected,  // the connect found no register (the brand label says so); nothing more is shown
    OtherRegister, // "Подключен РРО с другим номером"
    LinkFailed,    // the link did not open (told; `linkError` says why)
    NotFiscalized, // "РРО не фискализирован"
    NothingToRead, // the start number lies beyond the register's last Z, or the register is behind the database
    NoAnswer,      // "РРО не отвечает": the register fell silent; what was stored stays
    JournalFault,  // "РРО - проверте SD карту"
    Unreadable,    // an answer whose numbers are not numbers; what was stored stays
    StoreFailed,   // the database refused a row; what was stored before stays
    Incomplete, // a document could not be read whole: "Записано документов N из M; документ K не прочитан: …"
    Busy, // "РРО <zn> уже читается (…)": another read of this register runs; the link was never opened
    Stopped, // "Стоп": "Остановлено: записано Z-отчётов a, документов b из c"; what was stored stays
    Done,    // "Чтение завершено: Z-отчётов a, документов b"
};

struct Request {
    QString zn;          // the register's factory number (its link settings come with the context)
    QString startNumber; // "С отчёта №"
};

struct Result {
    Outcome outcome = Outcome::NotConnected;
    QString caption; // of the final message: "Ravik" for the register's answers, "Korvalt" for the end
    QString message; // the final message, which the caller shows; empty when the link error said it all
    std::optional<LinkError> linkError;
    int zReports = 0;          // Z reports stored
    int documents = 0;         // documents stored
    qint64 documentsTotal = 0; // documents the register had to give after the stored ones

    // The register could not be read to the end (what the command-line tool exits with 1 for).
    bool failed() const { return outcome != Outcome::Done && outcome != Outcome::NothingToRead; }
    // The same as a status: done, stopped, or failed with the text to show.
    OpStatus status() const;
};

// Database work runs on the calling thread's connection of `db`. The operation shows no final message: the
// caller shows `message` under `caption`.
Result run(OperationContext& ctx, Database& db, JournalReadSink& sink, const Request& request);

} // namespace ReadJournal
