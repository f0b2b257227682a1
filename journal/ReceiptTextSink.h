#pragma once

#include <QString>

// Where "Просмотр" puts a receipt's printed text: the receipt viewer in the window, standard output in the
// command-line tool, a list in the tests. Every call comes from the operation's thread.
class ReceiptTextSink {
public:
    virtual ~ReceiptTextSink() = default;

    // The first line arrived: the viewer shows itself with this caption ("Текст чека № " and N).
    virtual void begin(const QString& caption) = 0;
    // One line as the viewer appends it: two blanks and field 1 of the register's answer.
    virtual void line(const QString& text) = 0;
};
