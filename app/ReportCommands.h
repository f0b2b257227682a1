#pragma once

#include "common/CancelToken.h"
#include "reports/ReportDataset.h"

#include <QObject>
#include <QString>

#include <optional>

class Form2;
class Form3;
class MainMenu;

// The commands of the menu "Отчёт": the five sales reports of "Продаж за период" and "Приказ 49". Each takes the
// sales view's rows as they stand (sorted first when "Автосортировка отчёта" is checked), reads its template from
// Report/ of the working folder and prepares the report on the shared thread pool; the report window shows it.
// A newer command gives up the running preparation: only the newest report is shown.
class ReportCommands : public QObject {
    Q_OBJECT
public:
    ReportCommands(MainMenu& menu, Form2& data, Form3& window, QString workingFolder, QObject* parent = nullptr);
    ~ReportCommands() override;

    void N23Click(); // "по фильтру полный"
    void N24Click(); // "по товарам полный"
    void N25Click(); // "по товарам короткий"
    void N26Click(); // "по товарам  за дату"
    void N32Click(); // "по чекам"
    void G2Click();  // "Приказ 49"
    // "Акт проверки КЛЭФ": the findings given, through the template RepAudit.fr3.
    void auditAct(const ReportDataset& findings);

    // A report is waiting for the sales rows or being prepared.
    bool isPreparing() const { return m_request.has_value() || m_running; }

private:
    struct Request {
        QString fileName;
        std::optional<ReportDataset> data; // set: the report's own data, not the sales rows
    };
    void salesReport(const QString& fileName);
    void request(const QString& fileName, std::optional<ReportDataset> data = std::nullopt);
    void begin();
    void cancel();
    void updateCommands();

    MainMenu& m_menu;
    Form2& m_data;
    Form3& m_window;
    QString m_workingFolder;
    std::optional<Request> m_request; // waits for the sales rows to be read in full
    bool m_running = false;
    quint64 m_generation = 0;
    CancelToken m_cancel;
};
