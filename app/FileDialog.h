#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every open and save dialog of the window goes through here, so that tests can answer them (setHandler).
class FileDialog {
public:
    enum class Mode { Open, Save };

    struct Request {
        Mode mode = Mode::Open;
        QString folder;   // where the dialog starts
        QString fileName; // proposed name (a pattern such as "*.csv" for open dialogs)
        QStringList filters;
        QString selectedFilter;
    };

    // The chosen file, or an empty text when the user cancelled.
    using Handler = std::function<QString(const Request& request)>;

    static QString getOpenFileName(QWidget* parent, const Request& request);
    static QString getSaveFileName(QWidget* parent, const Request& request);

    // Tests: dialogs go to the handler instead of the screen; an empty handler restores the screen.
    static void setHandler(Handler handler);

    // The entries of a filter text of the form "*.xlsx||*.xls||*.csv||*.txt", one Qt filter each.
    static QStringList filtersFromText(const QString& text);
};
