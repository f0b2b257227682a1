#include "SalesRows.h"

#include "db/Database.h"

#include <QSqlQueryModel>

namespace {
// The view's own connection: its open statement holds nobody else's snapshot.
const QString kConnection = QStringLiteral("sales");
} // namespace

SalesRows::SalesRows(QObject* parent) : QObject(parent), m_rep(new QSqlQueryModel(this)) {}

SalesRows::~SalesRows() {
    delete m_rep;
}

void SalesRows::setRegister(const QString& zn) {
    m_zn = zn;
    reload();
}

void SalesRows::setFilter(const SalesFilter& filter) {
    m_filter = filter;
    reload();
}

void SalesRows::reload() {
    if (!m_db) {
        return;
    }
    // A year of sales is a million lines: the view fetches them a page at a time through a connection of its
    // own. The old statement ends before the new one runs.
    m_rep->setQuery(QSqlQuery(m_db->connection(nullptr, kConnection)));
    auto q = SalesStore(*m_db, kConnection).salesQuery(m_zn, m_filter);
    if (q) {
        m_rep->setQuery(std::move(q).value());
    } else {
        m_rep->clear();
        emit failed(q.error());
    }
    emit reloaded();
}
