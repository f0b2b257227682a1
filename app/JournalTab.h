#pragma once

#include <QWidget>

class JournalCascade;
class QHBoxLayout;
class QTableView;

// Tab "Чтение КЛЭФ" of the main window: the Z reports of the active register (upper grid), the receipts of
// the current Z report (lower left) and the lines of the current receipt (lower right), all read-only.
class JournalTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTab(QWidget* parent = nullptr);

    void bind(JournalCascade* journal);

    // The strip above the grids where the journal commands live ("Обновить", "С отчёта №", "Стоп").
    QWidget* controlsPanel() const { return m_controls; }
    QHBoxLayout* controlsLayout() const { return m_controlsLayout; }

    QTableView* zReportGrid() const { return m_zGrid; }
    QTableView* receiptGrid() const { return m_chGrid; }
    QTableView* lineGrid() const { return m_prGrid; }

private:
    void applyZColumns();
    void applyReceiptColumns();
    void applyLineColumns();
    static void selectRow(QTableView* view, int row);

    JournalCascade* m_journal = nullptr;
    QWidget* m_controls = nullptr;
    QHBoxLayout* m_controlsLayout = nullptr;
    QTableView* m_zGrid = nullptr;
    QTableView* m_chGrid = nullptr;
    QTableView* m_prGrid = nullptr;
    bool m_syncing = false;
};
