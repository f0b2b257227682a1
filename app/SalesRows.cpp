#include "SalesRows.h"

#include "db/Database.h"

#include <QSqlError>
#include <QSqlQueryModel>

#include <functional>

namespace {
// The view's own connection: its open statement holds nobody else's snapshot.
const QString kConnection = QStringLiteral("sales");

// Rows fetched a page at a time as the view scrolls: a page that ends at a damaged spot of the database is told,
// not taken for the end of the sales.
class CheckedQueryModel : public QSqlQueryModel {
public:
    CheckedQueryModel(QObject* parent, std::function<void(const QString&)> failed)
        : QSqlQueryModel(parent), m_failed(std::move(failed)) {}

    void fetchMore(const QModelIndex& parent = {}) override {
        QSqlQueryModel::fetchMore(parent);
        reportError();
    }
    void reportError() {
        const QSqlError error = query().lastError();
        if (error.isValid()) {
            m_failed(error.text());
        }
    }

private:
    std::function<void(const QString&)> m_failed;
};

} // namespace

SalesRows::SalesRows(QObject* parent)
    : QObject(parent), m_rep(new CheckedQueryModel(this, [this](const QString& e) { emit failed(e); })) {}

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
        static_cast<CheckedQueryModel*>(m_rep)->reportError();
    } else {
        m_rep->clear();
        emit failed(q.error());
    }
    emit reloaded();
}
