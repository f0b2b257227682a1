#pragma once

#include <QWidget>

class JournalAuditPanel;
class JournalCascade;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QTableView;

// Tab "Чтение КЛЭФ" of the main window: the Z reports of the active register (upper grid), the receipts of
// the current Z report (lower left) and the lines of the current receipt (lower right), all read-only; under them
// the findings of "Проверка КЛЭФ".
class JournalTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTab(QWidget* parent = nullptr);

    void bind(JournalCascade* journal);

    // The strip above the grids: "Обновить", "С отчёта №", "Стоп" and the progress of a read.
    QPushButton* refreshButton() const { return m_refresh; }       // "Обновить"
    QPushButton* stopButton() const { return m_stop; }             // "Стоп" of the journal tab
    QPushButton* refreshAllButton() const { return m_refreshAll; } // "Обновить все"
    QPushButton* deleteDataButton() const { return m_deleteData; } // "Удалить Данные"
    // The receipt grid's menu, opened by releasing the right mouse button over the grid: "Просмотр", "Удалить".
    QMenu* receiptMenu() const { return m_receiptMenu; }
    QAction* viewAction() const { return m_view; }
    QAction* deleteAction() const { return m_delete; }
    // "С отчёта №": the Z report a read begins with when it lies beyond the last one stored.
    QString startNumber() const;
    // "1" again (at start, and whenever the register selector is clicked).
    void resetStartNumber();

    void setCommandsEnabled(bool refresh, bool stop);
    void setReceiptCommandsEnabled(bool view, bool remove);
    // The text of the receipt grid's selected cell (what "Просмотр" and "Удалить" log).
    QString selectedReceiptCell() const;
    // "Обновить " and the Z number of the document being read, or "Обновить".
    void setRefreshCaption(const QString& caption);
    // Z report or document k of n; a read that ended hides the display.
    void showProgress(const QString& what, qint64 done, qint64 total, const QString& timeLeft = QString());
    void hideProgress();

    QTableView* zReportGrid() const { return m_zGrid; }
    QTableView* receiptGrid() const { return m_chGrid; }
    QTableView* lineGrid() const { return m_prGrid; }
    // "Проверка КЛЭФ": the findings list under the grids.
    JournalAuditPanel* auditPanel() const { return m_audit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openReceiptMenu(const QPoint& pointerOnViewport);
    void applyZColumns();
    void applyReceiptColumns();
    void applyLineColumns();
    static void selectRow(QTableView* view, int row);

    JournalCascade* m_journal = nullptr;
    QWidget* m_controls = nullptr;
    QHBoxLayout* m_controlsLayout = nullptr;
    QPushButton* m_refreshAll = nullptr;
    QPushButton* m_refresh = nullptr;
    QLineEdit* m_startNumber = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_deleteData = nullptr;
    QMenu* m_receiptMenu = nullptr;
    QAction* m_view = nullptr;
    QAction* m_delete = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QTableView* m_zGrid = nullptr;
    QTableView* m_chGrid = nullptr;
    QTableView* m_prGrid = nullptr;
    JournalAuditPanel* m_audit = nullptr;
    bool m_syncing = false;
};
