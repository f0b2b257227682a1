#pragma once

#include <QString>

// What "Обновить" is doing, for a progress display.
enum class JournalStage {
    ZReports,  // Z report k of n
    Documents, // document k of n
};

// Where "Обновить" reports what the window shows while it runs; the command-line tool prints it, tests record
// it. Every call comes from the operation's thread.
class JournalReadSink {
public:
    virtual ~JournalReadSink() = default;

    // The caption of "Обновить": "Обновить " and the Z number of the document being read, "Обновить" at the end.
    virtual void setRefreshCaption(const QString& caption) { (void)caption; }
    virtual void progress(JournalStage stage, qint64 done, qint64 total) {
        (void)stage;
        (void)done;
        (void)total;
    }
    // A Z report or a document was stored: the views may follow.
    virtual void stored() {}
    // The read came to its normal end: the views move to the newest Z report.
    virtual void finished() {}
};
