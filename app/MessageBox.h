#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box of the window goes through here, so that tests can answer them
// without a modal loop (setHandler) and read what was shown.
class MessageBox {
public:
    enum class Icon { Information, Warning, Critical };

    using Handler = std::function<void(const QString& caption, const QString& text, Icon icon)>;

    static void information(QWidget* parent, const QString& caption, const QString& text);
    static void warning(QWidget* parent, const QString& caption, const QString& text);
    static void critical(QWidget* parent, const QString& caption, const QString& text);
    // Which button Enter presses in a question.
    enum class Default { Yes, No };

    // Yes/No question; in tests the handler's answer comes from setNextAnswer (default yes). Questions before
    // anything that cannot be undone make No the default.
    // `icon` Critical: the question follows a failure (the failure's text first, then the question).
    static bool question(QWidget* parent, const QString& caption, const QString& text,
                         Default defaultButton = Default::Yes, Icon icon = Icon::Warning);

    // Tests: boxes go to the handler instead of the screen; an empty handler restores the screen.
    static void setHandler(Handler handler);
    static void setNextAnswer(bool yes);
    // The default button of the last question asked (tests).
    static Default lastQuestionDefault();
    // A run without a person (screenshots): every box is printed to stderr as "CAPTION: TEXT" and answered at once
    // with OK, a question with No, so that nothing waits and nothing is removed unasked.
    static void answerUnattended();

private:
    static void show(QWidget* parent, const QString& caption, const QString& text, Icon icon);
};
