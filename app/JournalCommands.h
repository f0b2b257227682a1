#pragma once

#include <QObject>
#include <QPointer>

namespace ReadJournal {
struct Result;
}

class Form2;
class JournalTab;
class OperationRunner;
class ReadAllWindow;
class WindowContext;

// "Обновить" on the tab "Чтение КЛЭФ": reads the active register's journal on the operation runner. The tab
// shows the progress and the caption the read reports; the views follow each stored Z report and document
// (at most a few times a second) and move to the newest Z report at the end, where the read's message is shown.
class JournalCommands : public QObject {
    Q_OBJECT
public:
    JournalCommands(JournalTab& tab, Form2& data, WindowContext& context, OperationRunner& runner,
                    QString workingFolder, QObject* parent = nullptr);

    // False when nothing was started (another operation runs, no active register, no database).
    bool refresh();
    // "Обновить все": shows the list of every register and starts their reads (unless they run); the list
    // (nullptr without a database).
    ReadAllWindow* refreshAll();
    // Ends the reads of "Обновить все" at once (the program closes; the database goes next).
    void shutDown();

private:
    // The read's end: the views follow, its message is shown.
    void finish(const ReadJournal::Result& result);

    JournalTab& m_tab;
    Form2& m_data;
    WindowContext& m_context;
    OperationRunner& m_runner;
    QString m_workingFolder;
    QPointer<ReadAllWindow> m_readAll;
};
