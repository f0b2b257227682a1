/*
 * Shows the result of a connection check and wires the check into the main window. attach connects
 * the signals of an IdentityCommands: diagnosisOffered leads to a question, a yes calls diagnose,
 * and diagnosisReady passes the report to showReport. The window is created at the first report
 * and reused for later ones.
 */
#include "DoctorWindow.h"

#include "IdentityCommands.h"
#include "MessageBox.h"

#include "link/LinkMessages.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DoctorWindow::DoctorWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DoctorWindow"));
    setWindowTitle(QStringLiteral("Диагностика подключения"));
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    layout->addWidget(m_title);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(640, 360);
}

void DoctorWindow::attach(IdentityCommands& identity, QWidget* parent) {
    // With parent as the context object, Qt drops these connections when parent is destroyed, so
    // the lambdas can't run with a dangling parent.
    QObject::connect(
        &identity, &IdentityCommands::diagnosisOffered, parent,
        [&identity, parent](const QString& zn, const LinkSettings& link, const QString& linkFailure) {
            const QString ask = QStringLiteral("Выполнить диагностику подключения?");
            // An empty linkFailure gives a text that names the register by zn; otherwise the
            // failure comes first, then a blank line and the same question. The caption follows
            // the same test.
            const QString text = linkFailure.isEmpty() ? QStringLiteral("РРО %1 не отвечает. ").arg(zn) + ask
                                                       : linkFailure + QStringLiteral("\r\n\r\n") + ask;
            const QString caption = linkFailure.isEmpty() ? LinkMessages::ravik() : LinkMessages::korvalt();
            if (MessageBox::question(parent, caption, text, MessageBox::Default::No, MessageBox::Icon::Critical)) {
                identity.diagnose(zn, link);
            }
        });
    QObject::connect(&identity, &IdentityCommands::refused, parent,
                     [parent](const QString& message) { MessageBox::warning(parent, LinkMessages::ravik(), message); });
    QObject::connect(&identity, &IdentityCommands::diagnosisReady, parent,
                     [parent](const QString& zn, const QString& report) {
                         // Closing the window hides it without deleting it, so the search among
                         // the direct children finds it again and a new report replaces the old
                         // text.
                         auto* window = parent->findChild<DoctorWindow*>(QString(), Qt::FindDirectChildrenOnly);
                         if (!window) {
                             window = new DoctorWindow(parent);
                         }
                         window->showReport(zn, report);
                     });
}

void DoctorWindow::showReport(const QString& zn, const QString& report) {
    m_title->setText(QStringLiteral("Проверки подключения РРО %1:").arg(zn));
    m_text->setPlainText(report);
    show();
    raise();
    activateWindow();
}

QString DoctorWindow::reportText() const {
    return m_text->toPlainText();
}
