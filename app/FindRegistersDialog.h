#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QList>

#include "link/RegisterDetection.h"

class Database;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RegisterList;

// "Найти РРО": the registers behind the system's serial ports and, when a range is typed, LAN addresses, found in
// the background; those chosen are added to the register table (a factory number already there is not).
class FindRegistersDialog : public QDialog {
    Q_OBJECT
public:
    FindRegistersDialog(Database* db, RegisterList* registers, QWidget* parent = nullptr);
    ~FindRegistersDialog() override;

    QLineEdit* rangeEdit() const { return m_range; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* addButton() const { return m_add; }
    QListWidget* foundList() const { return m_list; }
    QString statusText() const;
    // The serial ports searched (tests name their own).
    void setPorts(const QStringList& ports) { m_ports = ports; }

    void search();
    void addChosen();

signals:
    void searchEnded();

private:
    void showFound();

    Database* m_db;
    RegisterList* m_registers;
    QStringList m_ports;
    QLineEdit* m_range = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QFutureWatcher<QList<RegisterDetection::Found>> m_watcher;
    QList<RegisterDetection::Found> m_found;
};
