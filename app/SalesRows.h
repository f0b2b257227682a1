#pragma once

#include "common/CancelToken.h"
#include "db/SalesStore.h"
#include "reports/SalesRowSet.h"
#include "reports/SalesView.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

class Database;
class SalesTableModel;

// qry_rep: the sales lines of the active register under the sales view's filter, with the view's name filter and
// sort. The lines are read on a worker thread and arrive in chunks (the first one at once), so that a million
// lines neither hold up the window nor fill it with widgets. Knows no widget.
class SalesRows : public QObject {
    Q_OBJECT
public:
    explicit SalesRows(QObject* parent = nullptr);
    ~SalesRows() override;

    // A new database: the next register given is read whatever it is.
    void setDatabase(Database* db) {
        m_db = db;
        m_registerSet = false;
    }
    // The active register; the filter keeps following it.
    void setRegister(const QString& zn);
    const QString& registerZn() const { return m_zn; }

    SalesTableModel* model() const { return m_model; }
    const SalesView& view() const;

    // Replaces the filter and re-runs the query (the name filter and the sort stay).
    void setFilter(const SalesFilter& filter);
    const SalesFilter& filter() const { return m_filter; }
    void reload();
    // Ends a running read, has its thread close its connection and waits for it (before the database is closed,
    // e.g. for a restore). The next reload opens a new one.
    void stop();
    // Lines of the query are still being read.
    bool isLoading() const { return m_loading; }
    // Why the last query failed; empty when it did not.
    const QString& lastError() const { return m_error; }

    // The name filter (edt5Change), the title click (dbgrd3TitleClick), a sort without the direction flags (the
    // report commands' automatic sort). They work on the lines read so far and on those still to come.
    void setNameFilter(const QString& text);
    void titleClick(SalesField field);
    void sortBy(SalesField field, bool descending = false);

    // "Автосортировка отчёта": whether the report commands sort before they print.
    bool autoSort() const { return m_autoSort; }
    void setAutoSort(bool on) { m_autoSort = on; }

    // The rows as the view shows them now, as one value (complete once isLoading() is false).
    SalesRowSet rowSet() const;

signals:
    // The shown rows changed: lines arrived, the filter or the sort changed.
    void shownChanged();
    // A query started (true) or ended (false).
    void loadingChanged(bool loading);
    // The sort changed (the grid's sort mark follows it).
    void sortChanged();
    // The query failed; the text is for the user (the view then shows it instead of the lines).
    void failed(const QString& message);

private:
    void takeChunk(quint64 generation, const SalesTable::Chunk& chunk);
    void finish(quint64 generation, const DbStatus& status);
    void setLoading(bool loading);

    Database* m_db = nullptr;
    bool m_registerSet = false;
    QString m_zn;
    SalesFilter m_filter;
    SalesTableModel* m_model = nullptr;
    bool m_autoSort = true;
    bool m_loading = false;
    QString m_error;
    quint64 m_generation = 0;
    CancelToken m_cancel;
    QThreadPool m_pool;
};
