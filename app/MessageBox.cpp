/*
 * Sends the window's message boxes and Yes/No questions either to the screen or to one installed
 * handler. The three plain boxes differ only in the icon they pass to show(), while question() has
 * its own path because it needs an answer. Handler, next answer and unattended flag are shared by
 * the whole process, so a handler set in one place affects each later box until it is replaced.
 */
#include "MessageBox.h"

#include <QMessageBox>

#include <cstdio>

namespace {
MessageBox::Handler g_handler;
bool g_nextAnswer = true;
bool g_unattended = false;
MessageBox::Default g_lastDefault = MessageBox::Default::Yes;
} // namespace

void MessageBox::setHandler(Handler handler) {
    g_handler = std::move(handler);
}
// Holds for one question only: after setNextAnswer(false) the next handled question returns false
// and the one after it true again.
void MessageBox::setNextAnswer(bool yes) {
    g_nextAnswer = yes;
}
MessageBox::Default MessageBox::lastQuestionDefault() {
    return g_lastDefault;
}
void MessageBox::answerUnattended() {
    g_unattended = true;
    // The handler returns nothing, so the No comes from g_unattended, which question() checks as
    // well as g_nextAnswer.
    g_handler = [](const QString& caption, const QString& text, Icon) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        std::fflush(stderr);
    };
}

void MessageBox::information(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, caption, text, Icon::Information);
}
void MessageBox::warning(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, caption, text, Icon::Warning);
}
void MessageBox::critical(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, caption, text, Icon::Critical);
}

bool MessageBox::question(QWidget* parent, const QString& caption, const QString& text, Default defaultButton,
                          Icon icon) {
    // Recorded before the handler is looked at, so the default can be read back whether or not the
    // box reached the screen.
    g_lastDefault = defaultButton;
    if (g_handler) {
        g_handler(caption, text, icon);
        const bool answer = g_nextAnswer && !g_unattended;
        g_nextAnswer = true;
        return answer;
    }
    const QMessageBox::StandardButton byDefault = defaultButton == Default::No ? QMessageBox::No : QMessageBox::Yes;
    // QMessageBox::question has a fixed question icon, so a critical question is built by hand.
    // Closing either box without choosing Yes counts as No.
    if (icon == Icon::Critical) {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(byDefault);
        return box.exec() == QMessageBox::Yes;
    }
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, byDefault) ==
           QMessageBox::Yes;
}

void MessageBox::show(QWidget* parent, const QString& caption, const QString& text, Icon icon) {
    if (g_handler) {
        g_handler(caption, text, icon);
        return;
    }
    const QMessageBox::Icon qicon = icon == Icon::Information ? QMessageBox::Information
                                    : icon == Icon::Warning   ? QMessageBox::Warning
                                                              : QMessageBox::Critical;
    QMessageBox box(qicon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}
