/*
 * Offers two actions in a grid's context menu and starts the chosen registration on the operation
 * runner. updateEnabled() follows the runner's state and the active register, and available() is
 * asked again at the start, so an action left enabled by an outdated state starts nothing.
 */
#include "WebAdminCommands.h"

#include "OperationRunner.h"
#include "RegisterList.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

WebAdminCommands::WebAdminCommands(OperationRunner& runner, RegisterList& registers, QTableView* grid,
                                   QAction* registerPc, QAction* unregisterPc, QObject* parent)
    : QObject(parent), m_runner(runner), m_registers(registers), m_grid(grid), m_registerPc(registerPc),
      m_unregisterPc(unregisterPc) {
    connect(m_registerPc, &QAction::triggered, this, &WebAdminCommands::registerPc);
    connect(m_unregisterPc, &QAction::triggered, this, &WebAdminCommands::unregisterPc);

    m_menu = new QMenu(grid);
    m_menu->setObjectName(QStringLiteral("RegisterGridMenu"));
    m_menu->addAction(m_registerPc);
    m_menu->addAction(m_unregisterPc);
    // Without this policy the grid does not emit customContextMenuRequested.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, &WebAdminCommands::showContextMenu);

    connect(&m_runner, &OperationRunner::stateChanged, this, &WebAdminCommands::updateEnabled);
    connect(&m_registers, &RegisterList::activeRegisterChanged, this, &WebAdminCommands::updateEnabled);
    // Sets the first state, since neither signal has come yet.
    updateEnabled();
}

bool WebAdminCommands::available() const {
    // The order matters: the link settings are read only once a register is known to be active.
    return !m_runner.isBusy() && m_registers.hasActive() && m_registers.linkSettings().isLan();
}

void WebAdminCommands::updateEnabled() {
    const bool on = available();
    m_registerPc->setEnabled(on);
    m_unregisterPc->setEnabled(on);
}

void WebAdminCommands::showContextMenu(const QPoint& pos) {
    updateEnabled();
    // For a scroll area such as the grid the position is relative to the viewport, not to the
    // outer widget.
    m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
}

bool WebAdminCommands::registerPc() {
    return start(PcRegistration::Action::Register);
}

bool WebAdminCommands::unregisterPc() {
    return start(PcRegistration::Action::Unregister);
}

bool WebAdminCommands::start(PcRegistration::Action action) {
    if (!available()) {
        return false;
    }
    const QString name = action == PcRegistration::Action::Register ? QStringLiteral("Регистрация ПК в РРО")
                                                                    : QStringLiteral("Отмена Регистрации");
    // The operation gets its own copy, so a later setOptions() does not change one already started
    // and the lambda needs no access to this object.
    const PcRegistration::Options options = m_options;
    return m_runner.start(name,
                          [action, options](OperationContext& ctx) { PcRegistration::run(ctx, action, options); });
}
