#pragma once

#include "db/SalesStore.h"

#include <QObject>
#include <QString>

class Database;
class QSqlQueryModel;

// qry_rep: the sales lines of the active register under the sales view's filter. Knows no widget.
class SalesRows : public QObject {
    Q_OBJECT
public:
    explicit SalesRows(QObject* parent = nullptr);
    ~SalesRows() override;

    void setDatabase(Database* db) { m_db = db; }
    // The active register; the filter keeps following it.
    void setRegister(const QString& zn);

    QSqlQueryModel* model() const { return m_rep; }
    // Replaces the filter and re-runs the query.
    void setFilter(const SalesFilter& filter);
    const SalesFilter& filter() const { return m_filter; }
    void reload();

signals:
    void reloaded();
    // The query failed; the text is for the user (the grid is empty then, which is not "no sales").
    void failed(const QString& message);

private:
    Database* m_db = nullptr;
    QString m_zn;
    SalesFilter m_filter;
    QSqlQueryModel* m_rep = nullptr;
};
