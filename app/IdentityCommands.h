#pragma once

#include <QObject>

class Form1;
class Form2;

namespace ReadHeader {
struct Result;
}

// "проверить РРО" on the top panel and "Считать Шапку Чека" on the register tab. Both run on the window's
// operation runner. While any register operation runs, these buttons, the register selector and the register
// grid are disabled: the operation reads the active register's link settings at every step.
class IdentityCommands : public QObject {
    Q_OBJECT
public:
    IdentityCommands(Form1& window, Form2& data, QObject* parent = nullptr);

    // The click handlers; false when another operation is still running.
    bool checkRegister();
    bool readHeader();

private:
    void updateEnabled();
    void applyHeader(qint64 registerId, const ReadHeader::Result& result);

    Form1& m_window;
    Form2& m_data;
};
