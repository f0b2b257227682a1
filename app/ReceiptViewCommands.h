#pragma once

#include <QObject>
#include <QPointer>

class Form2;
class Form4;
class JournalTab;
class OperationRunner;
class WindowContext;

// "Просмотр" in the receipt grid's menu: fetches the selected receipt's printed text from the register on the
// operation runner; the lines reach the receipt viewer as they come, queued and in order.
class ReceiptViewCommands : public QObject {
    Q_OBJECT
public:
    ReceiptViewCommands(JournalTab& tab, Form2& data, Form4& viewer, WindowContext& context, OperationRunner& runner,
                        QObject* parent = nullptr);

    // False when nothing was started (no receipt selected, no active register, another operation runs).
    bool view();

private:
    JournalTab& m_tab;
    Form2& m_data;
    QPointer<Form4> m_viewer;
    WindowContext& m_context;
    OperationRunner& m_runner;
};
