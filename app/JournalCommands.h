#pragma once

#include <QObject>

#include <atomic>
#include <memory>

class Form2;
class JournalTab;
class OperationRunner;
class WindowContext;

// "Обновить" on the tab "Чтение КЛЭФ": reads the active register's journal on the operation runner. The tab
// shows the progress and the caption the read reports; the views follow each stored Z report and document
// (at most a few times a second) and move to the newest Z report at the end.
class JournalCommands : public QObject {
    Q_OBJECT
public:
    JournalCommands(JournalTab& tab, Form2& data, WindowContext& context, OperationRunner& runner,
                    QObject* parent = nullptr);

    // False when nothing was started (another operation runs, no active register, no database).
    bool refresh();

private:
    JournalTab& m_tab;
    Form2& m_data;
    WindowContext& m_context;
    OperationRunner& m_runner;
    // Set by the read's sink when the read came to its end.
    std::shared_ptr<std::atomic_bool> m_readEnded = std::make_shared<std::atomic_bool>(false);
};
