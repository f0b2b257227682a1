/*
 * Shows the audit of the active register's stored journal and links each finding back to the
 * journal grids. The check reads the register and database from the bound JournalCascade, and its
 * result is kept in a vector that the list mirrors row for row. That shared order lets a double
 * click get from a list item to its finding, and from there to the Z report and receipt. The act
 * is built from the same vector, so bind must come before a check can yield anything.
 */
#include "JournalAuditPanel.h"

#include "JournalCascade.h"

#include "db/DbMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels and the texts given to each list item, since widths,
// icons and tooltips are set by these numbers.
enum Column { Severity, Register, Z, Document, Text };

// Linear search that returns the first match or -1. It sees only rows already fetched, which is
// enough here because JournalCascade fetches each model to the end.
int rowOf(const QSqlQueryModel* model, const char* column, qint64 value) {
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->record(row).value(QLatin1String(column)).toLongLong() == value) {
            return row;
        }
    }
    return -1;
}

} // namespace

JournalAuditPanel::JournalAuditPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("JournalAuditPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* strip = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("Проверка КЛЭФ"), this);
    m_check->setObjectName(QStringLiteral("AuditButton"));
    // Stays disabled until bind supplies a journal.
    m_check->setEnabled(false);
    m_act = new QPushButton(QStringLiteral("Акт проверки КЛЭФ"), this);
    m_act->setObjectName(QStringLiteral("AuditActButton"));
    m_act->setEnabled(false);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("AuditSummary"));
    strip->addWidget(m_check);
    strip->addWidget(m_summary, 1);
    strip->addWidget(m_act);
    layout->addLayout(strip);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("AuditList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({QStringLiteral("Важность"), QStringLiteral("РРО"), QStringLiteral("Z"),
                             QStringLiteral("Документ"), QStringLiteral("Текст")});
    m_list->setColumnWidth(Severity, 130);
    m_list->setColumnWidth(Register, 95);
    m_list->setColumnWidth(Z, 50);
    m_list->setColumnWidth(Document, 70);
    layout->addWidget(m_list, 1);

    connect(m_check, &QPushButton::clicked, this, &JournalAuditPanel::runCheck);
    connect(m_act, &QPushButton::clicked, this, [this] { emit actRequested(actDataset(m_findings)); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { select(item); });
}

void JournalAuditPanel::bind(JournalCascade* journal) {
    m_journal = journal;
    m_check->setEnabled(true);
    // Another register chosen: the findings shown are not its own.
    connect(journal->zReportModel(), &QAbstractItemModel::modelReset, this, [this] {
        // The Z model is also reset when the same register is merely reloaded; comparing with the
        // register checked keeps its findings on screen in that case.
        if (!m_findings.isEmpty() && m_checked != m_journal->registerZn()) {
            m_findings.clear();
            m_list->clear();
            m_summary->clear();
            m_act->setEnabled(false);
        }
    });
}

void JournalAuditPanel::runCheck() {
    // The database of the moment: a restore replaces it.
    Database* db = m_journal ? m_journal->database() : nullptr;
    // Without a database or an active register nothing is checked, and what the panel already
    // shows stays.
    if (!db || m_journal->registerZn().isEmpty()) {
        return;
    }
    // On the window thread: a year of a busy register takes well under two seconds.
    const auto found = JournalAudit::checkStored(*db, m_journal->registerZn());
    // A failed read drops the earlier findings too, so the error text does not stand beside an old
    // list and no act can be made from it.
    if (!found) {
        m_findings.clear();
        m_list->clear();
        m_summary->setText(DbMessages::failed(found.error()));
        m_act->setEnabled(false);
        return;
    }
    show(*found);
}

void JournalAuditPanel::show(const QVector<JournalAudit::Finding>& findings) {
    m_findings = findings;
    // Remembered so that a later model reset can tell whether the register has changed.
    m_checked = m_journal->registerZn();
    m_list->clear();
    // Indexed by the severity's numeric value: the summary takes 0 as errors, 1 as warnings and 2
    // as information, so a new or reordered severity needs changes here. Two errors and five notes
    // give "ошибок 2, предупреждений 0, сведений 5".
    int counts[3] = {};
    QList<QTreeWidgetItem*> items;
    for (const JournalAudit::Finding& f : findings) {
        ++counts[int(f.severity)];
        auto* item =
            new QTreeWidgetItem({JournalAudit::severityText(f.severity), f.zn, f.z ? QString::number(*f.z) : QString(),
                                 f.document ? QString::number(*f.document) : QString(), f.text});
        const QStyle::StandardPixmap icon = f.severity == JournalAudit::Severity::Error ? QStyle::SP_MessageBoxCritical
                                            : f.severity == JournalAudit::Severity::Warning
                                                ? QStyle::SP_MessageBoxWarning
                                                : QStyle::SP_MessageBoxInformation;
        item->setIcon(Severity, style()->standardIcon(icon));
        item->setToolTip(Text, f.text);
        items << item;
    }
    m_list->addTopLevelItems(items);
    m_summary->setText(findings.isEmpty() ? QStringLiteral("КЛЭФ РРО %1: замечаний нет").arg(m_journal->registerZn())
                                          : QStringLiteral("КЛЭФ РРО %1: ошибок %2, предупреждений %3, сведений %4")
                                                .arg(m_journal->registerZn())
                                                .arg(counts[0])
                                                .arg(counts[1])
                                                .arg(counts[2]));
    // Enabled even with no findings: the act then gets a dataset without rows.
    m_act->setEnabled(true);
}

void JournalAuditPanel::select(QTreeWidgetItem* item) {
    // The item's position is its index in m_findings, so the third item is m_findings[2]. Sorting
    // the list would break this link.
    const int index = m_list->indexOfTopLevelItem(item);
    if (!m_journal || index < 0 || index >= m_findings.size()) {
        return;
    }
    const JournalAudit::Finding& f = m_findings[index];
    // A finding without a Z number has no row to go to, and one of another register is not in
    // these grids.
    if (f.zn != m_journal->registerZn() || !f.z) {
        return;
    }
    const int zRow = rowOf(m_journal->zReportModel(), "z", *f.z);
    if (zRow < 0) {
        return; // the finding is about a Z report that is not stored
    }
    // This reloads the receipts of the chosen Z report before it returns, so the document search
    // below runs on the right rows. Searching first would look through the previously selected
    // report.
    m_journal->setCurrentZRow(zRow);
    if (f.document) {
        const int chRow = rowOf(m_journal->receiptModel(), "di_chek", *f.document);
        // If the document is not among the receipts, the Z report alone stays selected.
        if (chRow >= 0) {
            m_journal->setCurrentReceiptRow(chRow);
        }
    }
}

ReportDataset JournalAuditPanel::actDataset(const QVector<JournalAudit::Finding>& findings) {
    ReportDataset d(QStringLiteral("frxAudit"),
                    {QStringLiteral("severity"), QStringLiteral("zn"), QStringLiteral("z"), QStringLiteral("document"),
                     QStringLiteral("text"), QStringLiteral("is_error")});
    // Values follow the order of the field names above. A missing Z or document becomes a null
    // value rather than 0, and is_error is 1 for errors only, so warnings and information both
    // give 0.
    for (const JournalAudit::Finding& f : findings) {
        d.appendRow({JournalAudit::severityText(f.severity), f.zn, f.z ? QVariant(*f.z) : QVariant(),
                     f.document ? QVariant(*f.document) : QVariant(), f.text,
                     f.severity == JournalAudit::Severity::Error ? 1 : 0});
    }
    return d;
}
