#pragma once

#include "reports/TableFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QTableView;

// Ctrl+C and the pop-up commands "Копировать" and "Экспорт" of a data grid: the selected cells go to the clipboard
// as tab-separated text, the whole grid (its rows in shown order, its shown columns, as shown) to a CSV file or a
// workbook. A grid with a pop-up menu of its own gets the two commands added to it.
class GridCopyExport : public QObject {
    Q_OBJECT
public:
    // `fileName`: the name the save dialog proposes, without extension. `menu`: the grid's own pop-up menu, or
    // null for one of its own on a right click.
    static GridCopyExport* attach(QTableView* view, const QString& fileName, QMenu* menu = nullptr);
    // The piece attached to a grid, or null.
    static GridCopyExport* of(const QTableView* view);

    // What "Экспорт" writes when the grid alone does not say it all (the sales view adds its totals).
    void setSource(std::function<TableFile::Source()> source) { m_source = std::move(source); }

    // The selected cells as lines of tab-separated texts (a cell left out of a rectangular selection is empty).
    QString selectedText() const;
    // Every row and shown column of the grid, as it shows them.
    TableFile::Source gridSource() const;

    void copy();
    // Asks for the file and writes it; the folder chosen is offered next time.
    void exportGrid();

    QAction* copyAction() const { return m_copy; }
    QAction* exportAction() const { return m_export; }
    QMenu* menu() const { return m_menu; }

private:
    GridCopyExport(QTableView* view, const QString& fileName, QMenu* menu);
    QString cellText(int row, int column) const;
    void showMenu(const QPoint& position);

    QPointer<QTableView> m_view;
    QString m_fileName;
    QString m_folder;
    QMenu* m_menu = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_export = nullptr;
    std::function<TableFile::Source()> m_source;
};
