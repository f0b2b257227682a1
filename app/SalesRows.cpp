#include "SalesRows.h"

#include "SalesTableModel.h"

#include "db/Database.h"
#include "db/DbMessages.h"
#include "reports/SalesLoader.h"

namespace {
// The reading thread's own connection for the view.
const QString kConnection = QStringLiteral("sales");

} // namespace

SalesRows::SalesRows(QObject* parent) : QObject(parent), m_model(new SalesTableModel(this)) {
    // One read at a time: a newer filter waits until the replaced read has noticed that it is cancelled.
    m_pool.setMaxThreadCount(1);
    // The thread, and with it its connection, stays for the whole run.
    m_pool.setExpiryTimeout(-1);
    connect(m_model, &SalesTableModel::shownChanged, this, &SalesRows::shownChanged);
}

SalesRows::~SalesRows() {
    // The reading thread uses the database, which the data form closes after this.
    stop();
    delete m_model;
}

void SalesRows::stop() {
    m_cancel.cancel();
    m_pool.waitForDone();
    if (m_db) {
        // The reading thread's connection is closed on that thread, before the database goes or is replaced.
        Database* db = m_db;
        m_pool.start([db] { db->closeThreadConnections(); });
        m_pool.waitForDone();
    }
    ++m_generation; // whatever it sent and is still queued is dropped
    if (m_loading) {
        setLoading(false);
    }
}

const SalesView& SalesRows::view() const {
    return m_model->view();
}

void SalesRows::setRegister(const QString& zn) {
    // A post, cancel or refresh of the register table names the same register again: its sales are already
    // read, and a new read of a year of lines would only cost.
    if (m_registerSet && zn == m_zn) {
        return;
    }
    m_registerSet = true;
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
    m_cancel.cancel();
    m_cancel = CancelToken();
    const quint64 generation = ++m_generation;
    m_error.clear();
    m_model->clear();
    setLoading(true);

    Database* db = m_db;
    const QString zn = m_zn;
    const SalesFilter filter = m_filter;
    const CancelToken cancel = m_cancel;
    m_pool.start([this, db, zn, filter, cancel, generation] {
        const DbStatus status = SalesLoader::run(
            *db, zn, filter,
            [&](SalesTable::Chunk&& chunk) {
                if (cancel.isCancelled()) {
                    return false;
                }
                QMetaObject::invokeMethod(
                    this, [this, generation, chunk = std::move(chunk)] { takeChunk(generation, chunk); },
                    Qt::QueuedConnection);
                return true;
            },
            kConnection);
        if (!cancel.isCancelled()) {
            QMetaObject::invokeMethod(
                this, [this, generation, status] { finish(generation, status); }, Qt::QueuedConnection);
        }
    });
}

void SalesRows::takeChunk(quint64 generation, const SalesTable::Chunk& chunk) {
    if (generation == m_generation) {
        m_model->append(chunk);
    }
}

void SalesRows::finish(quint64 generation, const DbStatus& status) {
    if (generation != m_generation) {
        return;
    }
    if (!status) {
        // Half a result would pass for the sales of the period: none is shown, the error is.
        m_error = DbMessages::failed(status.error());
        m_model->clear();
        emit failed(m_error);
    }
    setLoading(false);
}

void SalesRows::setLoading(bool loading) {
    m_loading = loading;
    emit loadingChanged(loading);
}

void SalesRows::setNameFilter(const QString& text) {
    m_model->setNameFilter(text);
}

void SalesRows::titleClick(SalesField field) {
    m_model->titleClick(field);
    emit sortChanged();
}

void SalesRows::sortBy(SalesField field, bool descending) {
    m_model->sortBy(field, descending);
    emit sortChanged();
}

SalesRowSet SalesRows::rowSet() const {
    return m_model->view().rowSet();
}
