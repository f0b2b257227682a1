/*
 * Asks for print settings through the system dialog, or through the handler when one is set.
 */
#include "PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
PrintDialog::Handler g_handler;
}

bool PrintDialog::exec(QWidget* parent, QPrinter& printer, int pageCount) {
    if (g_handler) {
        return g_handler(printer);
    }
    QPrintDialog dialog(&printer, parent);
    // The lower bound of 1 keeps the range valid for an empty document.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void PrintDialog::setHandler(Handler handler) {
    g_handler = std::move(handler);
}
