#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct ArticleResult;
class ArticleTab;
class OperationRunner;
class WindowContext;

// The register buttons of the tab "Кодировка РРО": "Считать Коды" (считатьClick), "Записать Коды"
// (ЗаписатьClick), "Стоп" and "Удалить все Коды" (Button3Click). Each click starts its operation on the
// runner's worker thread; the grid follows through queued calls, so the window stays responsive. Which buttons
// are enabled is the window's to decide (from the runner's state).
class ArticleRegisterCommands : public QObject {
public:
    // `activeZn` gives the factory number of the active register (named when asking before the deletion).
    ArticleRegisterCommands(ArticleTab* tab, WindowContext* context, OperationRunner* runner,
                            std::function<QString()> activeZn);

    void считатьClick();
    void ЗаписатьClick();
    void Button3Click();

private:
    // The operation's final message, once it has ended.
    void showEnd(const ArticleResult& result);

    ArticleTab* m_tab;
    WindowContext* m_context;
    OperationRunner* m_runner;
    std::function<QString()> m_activeZn;
};
