/*
 * Builds a small form that asks for a month and for the active register or all of them. It stores
 * nothing itself: the buttons only accept or reject, and the caller reads month() and
 * allRegisters() from the widgets afterwards.
 */
#include "MonthExportDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MonthExportDialog::MonthExportDialog(const QString& activeZn, const QDate& today, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MonthExportDialog"));
    setWindowTitle(QStringLiteral("Для бухгалтера"));
    m_month = new QDateEdit(this);
    m_month->setObjectName(QStringLiteral("Month"));
    m_month->setDisplayFormat(QStringLiteral("MM-yyyy"));
    m_month->setCalendarPopup(true);
    // The accountant closes the month that has just ended.
    const QDate previous = today.addMonths(-1);
    // addMonths shortens the day where needed, so 31 March 2024 gives 29 February, and the date is
    // then set to 1 February. In January it gives December of the year before.
    m_month->setDate(QDate(previous.year(), previous.month(), 1));
    m_active = new QRadioButton(
        activeZn.isEmpty() ? QStringLiteral("активный РРО") : QStringLiteral("активный РРО %1").arg(activeZn), this);
    m_all = new QRadioButton(QStringLiteral("все РРО"), this);
    m_all->setObjectName(QStringLiteral("AllRegisters"));
    // With no active number this choice is disabled and "all" is checked below, so one valid
    // choice is always preselected. Radio buttons under one parent exclude each other, which is
    // why allRegisters() needs to look at only one of them.
    m_active->setEnabled(!activeZn.isEmpty());
    (activeZn.isEmpty() ? m_all : m_active)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Месяц"), m_month);
    auto* registers = new QVBoxLayout;
    registers->addWidget(m_active);
    registers->addWidget(m_all);
    form->addRow(QStringLiteral("РРО"), registers);
    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("Сохранить…"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("Save"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QDate MonthExportDialog::month() const {
    const QDate d = m_month->date();
    // The calendar popup lets the user pick a day the field doesn't show; 17-05-2024 is returned
    // as 01-05-2024.
    return QDate(d.year(), d.month(), 1);
}

bool MonthExportDialog::allRegisters() const {
    return m_all->isChecked();
}
