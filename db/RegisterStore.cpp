#include "RegisterStore.h"

#include "Database.h"
#include "Sql.h"

#include <QSqlRecord>

namespace {
const QString kSelect = QStringLiteral("SELECT id_zn, zn, ip, pass, inf FROM tb_zn");
}

RegisterRow RegisterStore::fromRecord(const QSqlQuery& q) {
    RegisterRow r;
    r.id = q.value(QStringLiteral("id_zn")).toLongLong();
    r.zn = q.value(QStringLiteral("zn")).toString();
    r.ip = q.value(QStringLiteral("ip")).toString();
    r.pass = q.value(QStringLiteral("pass")).toString();
    r.inf = q.value(QStringLiteral("inf")).toString();
    return r;
}

DbResult<std::optional<RegisterRow>> RegisterStore::firstRow(QSqlQuery& q) {
    if (q.next()) {
        return std::optional<RegisterRow>(fromRecord(q));
    }
    if (const DbStatus st = Sql::afterLastRow(q); !st) {
        return st;
    }
    return std::optional<RegisterRow>();
}

DbResult<QVector<RegisterRow>> RegisterStore::all() {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" ORDER BY id_zn ASC"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<RegisterRow> rows;
    while (q->next()) {
        rows << fromRecord(*q);
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return rows;
}

DbResult<std::optional<RegisterRow>> RegisterStore::findByZn(const QString& zn) {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" WHERE zn = :zn ORDER BY id_zn ASC"), {{":zn", zn}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    return firstRow(*q);
}

DbResult<std::optional<RegisterRow>> RegisterStore::findById(qint64 id) {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" WHERE id_zn = :id"), {{":id", id}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    return firstRow(*q);
}

QString RegisterStore::factoryNumberProblem(const QString& zn) {
    for (QChar c : zn) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QStringLiteral(
                       "Заводской номер «%1» содержит табуляцию, перевод строки или другой управляющий символ")
                .arg(zn.simplified());
        }
    }
    return {};
}

DbResult<qint64> RegisterStore::add(const RegisterRow& row) {
    if (const QString problem = factoryNumberProblem(row.zn); !problem.isEmpty()) {
        return DbStatus::failure(problem);
    }
    return Sql::insert(m_db.connection(),
                       QStringLiteral("INSERT INTO tb_zn (zn, ip, pass, inf) VALUES (:zn, :ip, :pass, :inf)"), "id_zn",
                       {{":zn", Sql::text(row.zn, "tb_zn", "zn")},
                        {":ip", Sql::text(row.ip, "tb_zn", "ip")},
                        {":pass", Sql::text(row.pass, "tb_zn", "pass")},
                        {":inf", Sql::text(row.inf, "tb_zn", "inf")}});
}

DbStatus RegisterStore::update(const RegisterRow& row) {
    if (const QString problem = factoryNumberProblem(row.zn); !problem.isEmpty()) {
        return DbStatus::failure(problem);
    }
    auto q = Sql::run(m_db.connection(),
                      QStringLiteral("UPDATE tb_zn SET zn = :zn, ip = :ip, pass = :pass, inf = :inf WHERE id_zn = :id"),
                      {{":zn", Sql::text(row.zn, "tb_zn", "zn")},
                       {":ip", Sql::text(row.ip, "tb_zn", "ip")},
                       {":pass", Sql::text(row.pass, "tb_zn", "pass")},
                       {":inf", Sql::text(row.inf, "tb_zn", "inf")},
                       {":id", row.id}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

DbStatus RegisterStore::setInf(qint64 id, const QString& inf) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("UPDATE tb_zn SET inf = :inf WHERE id_zn = :id"),
                      {{":inf", Sql::text(inf, "tb_zn", "inf")}, {":id", id}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

DbStatus RegisterStore::remove(qint64 id) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("DELETE FROM tb_zn WHERE id_zn = :id"), {{":id", id}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}
