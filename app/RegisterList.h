#pragma once

#include "db/Records.h"
#include "link/LinkSettings.h"

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

class RegisterModel;

// qry_zn and the active register: the editable register table, which of its rows is active, and the one copy of
// the active register's link settings that register operations read from their worker thread.
// Knows no widget: the register selector, the register tab and the top panel bind to its signals.
class RegisterList : public QObject {
    Q_OBJECT
public:
    explicit RegisterList(QObject* parent = nullptr);
    ~RegisterList() override;

    // Reads tb_zn from the connection and makes the first register active; false with lastError() when it fails.
    bool open(const QSqlDatabase& db);
    QString lastError() const { return m_lastError; }

    RegisterModel* model() const { return m_model; }
    int activeRow() const { return m_activeRow; }
    bool hasActive() const { return m_activeRow >= 0; }
    // The factory numbers in table order, for the selector "номер активного РРО".
    QStringList factoryNumbers() const;

    // The active register as last made active; safe to call from any thread (the operation runner's worker).
    RegisterRow activeRegister() const;
    LinkSettings linkSettings() const;

    // Makes a row active; unsaved edits of the register being left are stored first.
    void setActiveRow(int row);
    // Makes the first register with this factory number active; false when there is none.
    bool selectRegister(const QString& zn);

    // The receipt header typed for (or read into) the active register; stored on post or when another register
    // becomes active.
    void setPendingInf(const QString& inf);
    bool hasPendingEdits() const;
    bool post();
    void cancel();
    // Appends an empty register row (stored on post) and makes it active; returns its row.
    int insert();
    // Deletes the active register's row (the caller has asked the user).
    bool deleteActive();
    // Re-reads tb_zn, keeping the active register.
    void refresh();
    // Stores pending edits without telling anybody of a failure (the program is ending).
    void storeOnExit();

signals:
    // The active register changed or was re-read (also to the same register).
    void activeRegisterChanged(const RegisterRow& active);
    // The list of factory numbers may have changed.
    void registersChanged();
    // Unsaved edits in the register table appeared or went away.
    void editingChanged(bool editing);
    // A database statement failed; the text is for the user.
    void failed(const QString& message);

private:
    void applyActiveRow(int row);
    bool submit(bool reactivate);

    RegisterModel* m_model = nullptr;
    QString m_lastError;
    int m_activeRow = -1;
    bool m_infPending = false;
    QString m_pendingInf;
    bool m_busy = false;

    mutable QMutex m_snapshotMutex;
    RegisterRow m_snapshot;
};
