#pragma once

#include "journal/JournalAudit.h"
#include "reports/ReportDataset.h"

#include <QWidget>

class JournalCascade;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Проверка КЛЭФ" under the journal tab's grids: the findings of the active register's stored journal, one a row
// (severity icon, register, Z, document, text). A double click selects that Z report and document in the grids;
// "Акт проверки КЛЭФ" hands the findings to the report window.
class JournalAuditPanel : public QWidget {
    Q_OBJECT
public:
    explicit JournalAuditPanel(QWidget* parent = nullptr);

    void bind(JournalCascade* journal);

    // Checks the active register's journal as stored now and lists what it finds.
    void runCheck();
    const QVector<JournalAudit::Finding>& findings() const { return m_findings; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* actButton() const { return m_act; }

    // The report dataset of the act: severity, zn, z, document, text, one row per finding.
    static ReportDataset actDataset(const QVector<JournalAudit::Finding>& findings);
    static inline const QString kActFile = QStringLiteral("RepAudit.fr3");

signals:
    void actRequested(const ReportDataset& findings);

private:
    void show(const QVector<JournalAudit::Finding>& findings);
    void select(QTreeWidgetItem* item);

    JournalCascade* m_journal = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_act = nullptr;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
    QVector<JournalAudit::Finding> m_findings;
    QString m_checked; // the register the findings are of
};
