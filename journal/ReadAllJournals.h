#pragma once

#include "JournalReadSink.h"
#include "ReadJournal.h"

#include "common/CancelToken.h"
#include "db/DbResult.h"
#include "link/LinkSettings.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class Database;
class OperationContext;

// "Обновить все": the journals of many registers, each read as "Обновить" reads one, several at a time.
// Registers behind different addresses or serial ports are read at once (each with its own link state and its
// own database connection); registers behind one serial port, or one address, one after the other. A register
// that fails does not stop the others; one read elsewhere is skipped as busy.
namespace ReadAllJournals {

struct Target {
    QString zn;
    LinkSettings link; // with "Быстрый обмен" as asked
};

enum class State {
    Waiting,
    Reading,
    Done,    // read to its end (or nothing new)
    Failed,  // the read ended early: the result says why, what was stored stays
    Busy,    // read elsewhere at this moment: skipped
    Stopped, // "Стоп": ended after the document in hand, or never started
};

struct Report {
    QString zn;
    State state = State::Waiting;
    ReadJournal::Result result;
    qint64 elapsedMs = 0;

    // "ok", "ошибка", "занят" or "остановлен".
    QString stateWord() const;
    // "Z-отчётов: a, документов: b" for a register read to its end, else why it was not.
    QString resultText() const;
    // The register's line of the summary: ZN<TAB>ok<TAB>Z-отчётов: a, документов: b, or ZN<TAB>ошибка<TAB>why.
    QString summaryLine() const;
};

// Where the reads report; every call comes from a reading thread, several at once.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void started(int index) { (void)index; }
    virtual void progress(int index, JournalStage stage, qint64 done, qint64 total) {
        (void)index;
        (void)stage;
        (void)done;
        (void)total;
    }
    virtual void stored(int index) { (void)index; }
    virtual void finished(int index, const Report& report) {
        (void)index;
        (void)report;
    }
};

struct Options {
    int parallel = 0;    // at most this many reads at once; 0: every port and address at once
    QString startNumber; // "С отчёта №" for every register (empty: "1", the stored ones are skipped anyway)
    CancelToken stop;    // "Стоп": every read ends after the document in hand
    CancelToken abort;   // the program closes: the reads end at their next wait or exchange
    // The context of one register's read; the default one keeps no logs and prints nothing. Tests give scripted
    // transports here. Called on the reading thread.
    std::function<std::unique_ptr<OperationContext>(const Target&)> makeContext;
};

// The registers of the table to read (each factory number once, in the table's order), or only those `named`
// (then `missing` gets the named numbers the table does not hold).
DbResult<QVector<Target>> targetsOf(Database& db, const QStringList& named, bool fast, QStringList* missing = nullptr);

// What keeps two reads apart: the serial port's name, or the address of a LAN register.
QString channelOf(const LinkSettings& link);

// Reads every target and returns one report each, in the targets' order. Blocks until all have ended: run it
// off the window thread.
QVector<Report> run(Database& db, const QVector<Target>& targets, const Options& options, Observer& observer);

} // namespace ReadAllJournals
