#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The platform's print dialog, behind a seam so that tests and unattended runs answer it (setHandler).
class PrintDialog {
public:
    // Sets up `printer` (pages `1` … `pageCount` on offer); false when the user cancelled.
    using Handler = std::function<bool(QPrinter& printer)>;

    static bool exec(QWidget* parent, QPrinter& printer, int pageCount);
    // Tests: the dialog goes to the handler instead of the screen; an empty handler restores the screen.
    static void setHandler(Handler handler);
};
