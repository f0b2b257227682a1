/*
 * Searches serial ports and typed LAN addresses for registers on a worker thread and stores the
 * ticked ones. search builds a request and starts the run, the watcher's finished signal leads to
 * showFound, which fills m_found and the list, and addChosen writes the ticked rows through
 * RegisterStore. The list and m_found share one row order, which ties a ticked line to its data.
 */
#include "FindRegistersDialog.h"

#include "RegisterList.h"

#include "db/Database.h"
#include "db/RegisterStore.h"
#include "link/PortList.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

FindRegistersDialog::FindRegistersDialog(Database* db, RegisterList* registers, QWidget* parent)
    : QDialog(parent), m_db(db), m_registers(registers) {
    setObjectName(QStringLiteral("FindRegistersDialog"));
    setWindowTitle(QStringLiteral("Найти РРО"));
    m_ports = PortList::available();
    // "LAN" is a connection type and no serial port to probe; network addresses enter the search
    // through the range field.
    m_ports.removeAll(QStringLiteral("LAN"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_range = new QLineEdit(this);
    m_range->setPlaceholderText(QStringLiteral("192.168.1.1-192.168.1.254"));
    form->addRow(QStringLiteral("Адреса в сети (не обязательно):"), m_range);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Проверяются все последовательные порты системы и, если указаны, "
                                                "адреса (не больше 256)."),
                                 this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_status = new QLabel(this);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(this);
    m_search = buttons->addButton(QStringLiteral("Искать"), QDialogButtonBox::ActionRole);
    m_add = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::ActionRole);
    m_add->setEnabled(false);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_search, &QPushButton::clicked, this, &FindRegistersDialog::search);
    connect(m_add, &QPushButton::clicked, this, &FindRegistersDialog::addChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(&m_watcher, &QFutureWatcher<QList<RegisterDetection::Found>>::finished, this,
            &FindRegistersDialog::showFound);
    resize(560, 360);
}

FindRegistersDialog::~FindRegistersDialog() {
    // Blocks until a running search ends, so closing the dialog in mid-search can take as long as
    // the rest of the search.
    m_watcher.waitForFinished();
}

QString FindRegistersDialog::statusText() const {
    return m_status->text();
}

void FindRegistersDialog::search() {
    RegisterDetection::Request request;
    request.ports = m_ports;
    if (!m_range->text().trimmed().isEmpty()) {
        QString error;
        // A range that can't be read ends the search here, before the buttons and the old results
        // are touched; the reason goes to the status line.
        const auto addresses = RegisterDetection::addressRange(m_range->text().trimmed(), &error);
        if (!addresses) {
            m_status->setText(error);
            return;
        }
        request.addresses = *addresses;
    }
    m_search->setEnabled(false);
    m_add->setEnabled(false);
    m_list->clear();
    m_status->setText(
        QStringLiteral("Поиск РРО: портов %1, адресов %2 …").arg(request.ports.size()).arg(request.addresses.size()));
    // The request is copied into the lambda, so the worker touches neither the widgets nor
    // m_ports. The result is read in showFound, back on the dialog's thread.
    m_watcher.setFuture(QtConcurrent::run([request] { return RegisterDetection::run(request); }));
}

void FindRegistersDialog::showFound() {
    m_found = m_watcher.result();
    m_search->setEnabled(true);
    RegisterStore store(*m_db);
    for (const RegisterDetection::Found& f : std::as_const(m_found)) {
        // A failed lookup counts as "not in the table": the row can still be ticked, and addFound
        // reports its own error if the store fails again.
        const auto known = store.findByZn(f.zn);
        const bool inTable = known && known->has_value();
        auto* item = new QListWidgetItem(QStringLiteral("%1 — %2 %3, вариант %4%5")
                                             .arg(f.zn, f.connection, f.parameter)
                                             .arg(f.variant)
                                             .arg(inTable ? QStringLiteral(" (уже в таблице РРО)") : QString()),
                                         m_list);
        // The checkable flag also marks the rows that may be added: addChosen skips those without
        // it, whatever their check state.
        item->setFlags(inTable ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        if (!inTable) {
            item->setCheckState(Qt::Checked);
        }
    }
    m_add->setEnabled(m_list->count() > 0);
    m_status->setText(m_found.isEmpty() ? QStringLiteral("РРО не найдены.")
                                        : QStringLiteral("Найдено РРО: %1").arg(m_found.size()));
    emit searchEnded();
}

void FindRegistersDialog::addChosen() {
    RegisterStore store(*m_db);
    int added = 0;
    QStringList problems;
    // Row i of the list belongs to m_found[i], because showFound adds one item per result in
    // order. Sorting or filtering the list would break this.
    for (int i = 0; i < m_list->count() && i < m_found.size(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (!(item->flags() & Qt::ItemIsUserCheckable) || item->checkState() != Qt::Checked) {
            continue;
        }
        const RegisterDetection::Found& f = m_found[i];
        // One failure doesn't stop the rest: its text is collected and shown under the count of
        // added registers.
        if (const auto id = store.addFound(f.zn, f.connection, f.parameter); !id) {
            problems << id.error();
            continue;
        }
        ++added;
        // Without the checkable flag a second press of the button passes over this row, so the
        // register isn't added twice.
        item->setFlags(Qt::ItemIsEnabled);
        item->setText(item->text() + QStringLiteral(" (добавлен)"));
    }
    if (m_registers) {
        m_registers->refresh();
    }
    m_status->setText(QStringLiteral("Добавлено РРО: %1").arg(added) +
                      (problems.isEmpty() ? QString() : QStringLiteral("\n") + problems.join(u'\n')));
}
