/*
 * Loads three dictionary tables into models and derives plain lists from them for pick lists and
 * the article grid. open() creates and fills the models; the list methods read whatever rows the
 * models hold at that moment and give an empty list before open(). A change of the codes reaches
 * listeners only when Refrehkf() is called.
 */
#include "DictionaryLists.h"

#include "TableModel.h"

#include "db/DictionaryStore.h"

#include <QSqlError>

DictionaryLists::DictionaryLists(QObject* parent) : QObject(parent) {}

// The models are deleted here by hand; without an open() the pointers are null and delete does
// nothing.
DictionaryLists::~DictionaryLists() {
    delete m_f;
    delete m_type;
    delete m_kf;
}

bool DictionaryLists::open(const QSqlDatabase& db) {
    // NULLS FIRST: PostgreSQL would list rows without a name last, SQLite first.
    m_f = new TableModel(nullptr, db, QStringLiteral("tb_k"),
                         QStringLiteral("ORDER BY name_pr ASC NULLS FIRST, id_k ASC"));
    m_type = new TableModel(nullptr, db, QStringLiteral("tb_type"), QStringLiteral("ORDER BY id_type ASC"));
    m_kf = new TableModel(nullptr, db, QStringLiteral("tb_kf"), QStringLiteral("ORDER BY id_kf ASC"));
    // All three models exist before the first read, so after a failure the getters still return
    // objects. Reading stops at the first table that fails, and the ones after it stay unread.
    for (TableModel* m : {m_f, m_type, m_kf}) {
        if (!m->selectAll()) {
            m_lastError = m->lastError().text();
            return false;
        }
    }
    return true;
}

QStringList DictionaryLists::kfCodes() const {
    QStringList out;
    if (!m_kf) {
        return out;
    }
    const int c = m_kf->fieldIndex(QStringLiteral("kf"));
    for (int r = 0; r < m_kf->rowCount(); ++r) {
        const QVariant v = m_kf->data(m_kf->index(r, c));
        // Rows without a code are left out, so the list can be shorter than the table and its
        // positions are not row numbers.
        if (!v.isNull()) {
            out << DictionaryStore::codeText(v);
        }
    }
    return out;
}

QStringList DictionaryLists::typeNames() const {
    QStringList out;
    if (!m_type) {
        return out;
    }
    const int c = m_type->fieldIndex(QStringLiteral("type"));
    for (int r = 0; r < m_type->rowCount(); ++r) {
        // A row without text still adds an empty entry, so the built-in groups below appear only
        // when the table has no rows at all.
        out << m_type->data(m_type->index(r, c)).toString();
    }
    if (out.isEmpty()) {
        // A database made by this program has no abbreviations of its own (there is no editor for them): the pick
        // list offers a shop's usual groups rather than nothing.
        out = {QStringLiteral("Хліб"),    QStringLiteral("Молоко"), QStringLiteral("Сир"),  QStringLiteral("Масло"),
               QStringLiteral("Ковбаса"), QStringLiteral("М'ясо"),  QStringLiteral("Риба"), QStringLiteral("Овочі"),
               QStringLiteral("Фрукти"),  QStringLiteral("Цукор"),  QStringLiteral("Кава"), QStringLiteral("Чай"),
               QStringLiteral("Вода"),    QStringLiteral("Сік"),    QStringLiteral("Пиво"), QStringLiteral("Вино"),
               QStringLiteral("Пакет")};
    }
    return out;
}

std::vector<ArticleGrid::DictionaryRow> DictionaryLists::abbreviationCodes() const {
    std::vector<ArticleGrid::DictionaryRow> out;
    if (!m_f) {
        return out;
    }
    const int t = m_f->fieldIndex(QStringLiteral("type"));
    const int k = m_f->fieldIndex(QStringLiteral("kf"));
    // One entry for each row, including rows without an abbreviation or a code, in the model's
    // order.
    for (int r = 0; r < m_f->rowCount(); ++r) {
        out.push_back({m_f->data(m_f->index(r, t)).toString(), DictionaryStore::codeText(m_f->data(m_f->index(r, k)))});
    }
    return out;
}

void DictionaryLists::Refrehkf() {
    emit kfCodesChanged(kfCodes());
}
