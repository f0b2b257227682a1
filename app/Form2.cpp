#include "Form2.h"

#include "DictionaryLists.h"
#include "JournalCascade.h"
#include "RegisterList.h"
#include "RegisterModel.h"
#include "SalesRows.h"
#include "SalesTableModel.h"
#include "TableModel.h"

#include "db/Database.h"

#include <QSqlQueryModel>
#include <QTimer>

namespace {
// Journal reads store a document every few hundred milliseconds; the views follow at this pace.
constexpr int kRefreshThrottleMs = 400;
} // namespace

Form2::Form2(const QString& workingFolder, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Form2"));
    m_registers = new RegisterList(this);
    m_journal = new JournalCascade(this);
    m_sales = new SalesRows(this);
    m_dictionary = new DictionaryLists(this);
    connect(m_registers, &RegisterList::activeRegisterChanged, this, [this](const RegisterRow& r) {
        m_journal->setRegister(r.zn);
        m_sales->setRegister(r.zn);
    });
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshThrottleMs);
    // During a journal read only the journal grids follow; re-reading a year of sales after every document would
    // keep a core busy. The sales view follows at the end of the read (showNewestZReport).
    connect(m_refreshTimer, &QTimer::timeout, m_journal, &JournalCascade::refresh);
    OpenDatabase(workingFolder);
}

Form2::~Form2() {
    // Unsaved register edits are stored when the program ends; nobody is told of a failure any more.
    if (m_open) {
        m_registers->storeOnExit();
    }
    // The models hold statements of the connection; they go before the database does.
    delete m_registers;
    delete m_journal;
    delete m_sales;
    delete m_dictionary;
    m_db.reset();
}

void Form2::OpenDatabase(const QString& workingFolder) {
    const DatabaseConfig config = DatabaseConfig::fromWorkingFolder(workingFolder);
    auto db = std::make_unique<Database>(config);
    const DbStatus st = db->open();
    if (!st) {
        m_openError = config.describe() + QStringLiteral(": ") + st.error();
        return;
    }
    m_db = std::move(db);
    m_journal->setDatabase(m_db.get());
    m_sales->setDatabase(m_db.get());
    // One failure ends the opening with one message; what opened before it stays usable.
    if (!m_registers->open(m_db->connection())) {
        m_openError = m_registers->lastError();
        return;
    }
    m_open = true;
    if (!m_dictionary->open(m_db->connection())) {
        m_openError = m_dictionary->lastError();
    }
}

void Form2::closeDatabase() {
    m_refreshTimer->stop();
    // The sales view reads on a thread of its own, through a connection of its own: that read ends first.
    m_sales->stop();
    m_sales->model()->clear();
    for (QSqlQueryModel* m : std::initializer_list<QSqlQueryModel*>{
             m_registers->model(), m_journal->zReportModel(), m_journal->receiptModel(), m_journal->lineModel(),
             m_dictionary->dictionaryModel(), m_dictionary->typeModel(), m_dictionary->kfModel()}) {
        m->clear();
    }
    m_open = false;
    if (m_db) {
        m_db->closeAll();
    }
}

void Form2::refreshJournal() {
    m_refreshTimer->stop();
    m_journal->refresh();
    m_sales->reload();
}

void Form2::scheduleJournalRefresh() {
    if (!m_refreshTimer->isActive()) {
        m_refreshTimer->start();
    }
}

void Form2::showNewestZReport() {
    m_refreshTimer->stop();
    m_journal->showNewestZReport();
    m_sales->reload();
}
