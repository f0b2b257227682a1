/*
 * Reads and extends three small tables: tb_k with the dictionary entries, tb_kf with the codes and
 * tb_type with the types. Reads run one SELECT through Sql::run, collect the rows and then ask
 * Sql::afterLastRow whether the loop ended at the last row or on an error. Codes pass through
 * codeText on their way into either code column, so both tables hold the same padded text form.
 */
#include "DictionaryStore.h"

#include "Database.h"
#include "Sql.h"

#include "common/Formats.h"

#include <algorithm>
#include <cmath>

DbResult<QVector<DictionaryEntry>> DictionaryStore::entries() {
    // NULLS FIRST: the same order on both engines (PostgreSQL would put them last).
    auto q = Sql::run(m_db.connection(), QStringLiteral("SELECT id_k, name_pr, type, kf FROM tb_k "
                                                        "ORDER BY name_pr ASC NULLS FIRST, id_k ASC"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<DictionaryEntry> rows;
    while (q->next()) {
        DictionaryEntry e;
        e.id = q->value(0).toLongLong();
        e.namePr = q->value(1).toString();
        e.type = q->value(2).toString();
        e.kf = Sql::optNumber(q->value(3));
        rows << e;
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return rows;
}

// A missing kf is bound as a null of string type, matching the text that codeText gives for a
// present one. The result is the new row's id_k.
DbResult<qint64> DictionaryStore::addEntry(const DictionaryEntry& e) {
    return Sql::insert(m_db.connection(), QStringLiteral("INSERT INTO tb_k (name_pr, type, kf) VALUES (:n, :t, :kf)"),
                       "id_k",
                       {{":n", Sql::text(e.namePr, "tb_k", "name_pr")},
                        {":t", Sql::text(e.type, "tb_k", "type")},
                        {":kf", e.kf ? QVariant(codeText(*e.kf)) : QVariant(QMetaType::fromType<QString>())}});
}

// Success means the statement ran, even when no row carried the name.
DbStatus DictionaryStore::deleteByName(const QString& name) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("DELETE FROM tb_k WHERE name_pr = :p"), {{":p", name}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

// Rows whose kf yields no number are left out, so the list can be shorter than the table and its
// positions need not match those of the rows.
DbResult<QVector<double>> DictionaryStore::codes() {
    auto q = Sql::run(m_db.connection(), QStringLiteral("SELECT kf FROM tb_kf ORDER BY id_kf ASC"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<double> out;
    while (q->next()) {
        if (const auto v = Sql::optNumber(q->value(0))) {
            out << *v;
        }
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return out;
}

DbResult<qint64> DictionaryStore::addCode(double kf) {
    return Sql::insert(m_db.connection(), QStringLiteral("INSERT INTO tb_kf (kf) VALUES (:kf)"), "id_kf",
                       {{":kf", codeText(kf)}});
}

DbResult<QStringList> DictionaryStore::types() {
    auto q = Sql::run(m_db.connection(), QStringLiteral("SELECT type FROM tb_type ORDER BY id_type ASC"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QStringList out;
    while (q->next()) {
        out << q->value(0).toString();
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return out;
}

DbResult<qint64> DictionaryStore::addType(const QString& type) {
    return Sql::insert(m_db.connection(), QStringLiteral("INSERT INTO tb_type (type) VALUES (:t)"), "id_type",
                       {{":t", Sql::text(type, "tb_type", "type")}});
}

QString DictionaryStore::codeText(const QVariant& kf) {
    if (kf.isNull() || !kf.isValid()) {
        return {};
    }
    if (kf.typeId() == QMetaType::QString) {
        // A number written into the text column by an older program ("4011.0") is that number's code.
        const QString text = kf.toString().trimmed();
        // Text without a dot skips parsing and keeps its digits, so a stored "401" stays "401".
        // With a dot, "401.0" parses to 401 and becomes "0401", while "4.5" is not whole and is
        // returned unchanged.
        const auto number = text.contains(u'.') ? Formats::parseNumber(text) : std::nullopt;
        return number && *number == std::floor(*number) ? evenCode(Formats::general(*number)) : text;
    }
    return evenCode(Formats::general(kf.toDouble()));
}

QString DictionaryStore::evenCode(const QString& code) {
    // An empty code must fail here explicitly, because all_of is true for an empty range.
    const bool digits =
        !code.isEmpty() && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && code.size() % 2 == 1 ? u'0' + code : code;
}
