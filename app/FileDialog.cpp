/*
 * Asks for a file to open or save and gives back its path, or an empty text on cancel. Both entry
 * points copy the request, set its mode over whatever the caller put there and pass it to run. A
 * handler in g_handler, shared by the whole process, answers instead of the screen.
 */
#include "FileDialog.h"

#include "FileDialogTexts.h"

#include <QDir>
#include <QFileDialog>

namespace {
FileDialog::Handler g_handler;

QString run(QWidget* parent, FileDialog::Request request) {
    if (g_handler) {
        return g_handler(request);
    }
    QFileDialog dialog(parent);
    dialog.setProxyModel(new FileDialogTexts(&dialog));
    dialog.setAcceptMode(request.mode == FileDialog::Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mode == FileDialog::Mode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (!request.selectedFilter.isEmpty()) {
        dialog.selectNameFilter(request.selectedFilter);
    }
    dialog.setDirectory(request.folder);
    // A name with an asterisk is a pattern, not a file, so it isn't preselected.
    if (!request.fileName.isEmpty() && !request.fileName.contains(u'*')) {
        dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString FileDialog::getOpenFileName(QWidget* parent, const Request& request) {
    Request r = request;
    r.mode = Mode::Open;
    return run(parent, r);
}

QString FileDialog::getSaveFileName(QWidget* parent, const Request& request) {
    Request r = request;
    r.mode = Mode::Save;
    return run(parent, r);
}

void FileDialog::setHandler(Handler handler) {
    g_handler = std::move(handler);
}

QStringList FileDialog::filtersFromText(const QString& text) {
    QStringList out;
    // Splitting "*.xlsx||*.xls" at each bar leaves an empty part between the two, which
    // SkipEmptyParts drops.
    for (const QString& part : text.split(u'|', Qt::SkipEmptyParts)) {
        out << part.trimmed();
    }
    return out;
}
