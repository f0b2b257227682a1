/*
 * Converts journal records, documents and Z reports to and from JSON. Each fromJson() reads its
 * fields through a Reader, which supplies defaults for absent keys and keeps the first problem, so
 * fields are read in a row and ok() is checked afterwards. A document also reads its records and
 * gives up at the first bad one. Amounts are held as whole hundredths and quantities as
 * thousandths; toJson() writes both as decimal text.
 */
#include "SimJournal.h"

#include "common/Formats.h"

#include <QJsonArray>

#include <cmath>

namespace {

using Kind = SimRecord::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
// Serves both directions. A kind without an entry here would be written with an empty name and
// refused when read back.
constexpr KindName kKinds[] = {
    {Kind::Sale, "sale"},         {Kind::Reversal, "reversal"}, {Kind::Payment, "payment"},
    {Kind::Discount, "discount"}, {Kind::Record5, "record5"},   {Kind::Totals, "totals"},
    {Kind::Cancel, "cancel"},     {Kind::End, "end"},           {Kind::Raw, "raw"},
};

QString kindName(Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

// Reads the JSON keys of one object, remembering the first problem.
class Reader {
public:
    // Keeps a reference to the object and the bare error pointer, so both must outlive the Reader.
    // The pointer may be null, in which case only ok() tells of a failure.
    Reader(const QJsonObject& object, QString* error) : m_object(object), m_error(error) {}

    bool ok() const { return m_ok; }
    // Returns false in every case so that callers can fail and return in one statement. Later
    // problems do not replace the first message.
    bool fail(const QString& problem) {
        if (m_ok && m_error)
            *m_error = problem;
        m_ok = false;
        return false;
    }

    // A whole number, written as a number or as text.
    qint64 integer(const char* key, qint64 fallback = 0) { return scaled(key, 0, fallback); }
    // An amount with `decimals` decimals: "12.50", "-3" or a number.
    qint64 scaled(const char* key, int decimals, qint64 fallback = 0) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        // An absent key and an explicit null both mean the fallback and are no error.
        if (v.isUndefined() || v.isNull())
            return fallback;
        // With two decimals the number 12.5 becomes 1250, rounded to the nearest unit; text goes
        // through parseFixedPoint(). Other JSON types, such as true, leave this empty and fail
        // below.
        std::optional<qint64> value;
        if (v.isDouble())
            value = qint64(std::llround(v.toDouble() * std::pow(10.0, decimals)));
        else if (v.isString())
            value = Formats::parseFixedPoint(v.toString(), decimals);
        if (!value) {
            fail(QStringLiteral("\"%1\" is no amount with %2 decimals").arg(QLatin1String(key)).arg(decimals));
            return fallback;
        }
        return *value;
    }
    // A value that is not a string reads as empty text without failing.
    QString text(const char* key) const { return m_object.value(QLatin1String(key)).toString(); }
    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }

private:
    const QJsonObject& m_object;
    QString* m_error;
    bool m_ok = true;
};

QString money(qint64 value) {
    return Formats::fixedPoint(value, 2);
}

QJsonArray moneyArray(const std::array<qint64, 5>& values) {
    QJsonArray out;
    for (qint64 v : values)
        out.append(money(v));
    return out;
}

// Missing keys and short arrays leave the remaining elements of out as they were; entries after
// the fifth are ignored.
bool readMoneyArray(const QJsonObject& object, const char* key, std::array<qint64, 5>& out, Reader& reader) {
    const QJsonArray values = object.value(QLatin1String(key)).toArray();
    for (int i = 0; i < values.size() && i < 5; ++i) {
        // Reader looks values up by key, so the bare element is wrapped in an object. It gets no
        // error pointer because its message would name "v" rather than the real key.
        const QJsonObject holder{{QStringLiteral("v"), values.at(i)}};
        Reader item(holder, nullptr);
        out[size_t(i)] = item.scaled("v", 2);
        if (!item.ok())
            return reader.fail(QStringLiteral("\"%1\" holds a value that is no amount").arg(QLatin1String(key)));
    }
    return true;
}

} // namespace

std::optional<SimRecord> SimRecord::fromJson(const QJsonObject& object, QString* error) {
    Reader in(object, error);
    SimRecord r;
    const QString kind = in.text("kind");
    bool known = false;
    for (const KindName& k : kKinds) {
        if (kind == QLatin1String(k.name)) {
            r.kind = k.kind;
            known = true;
        }
    }
    // A missing kind reads as empty text and is refused here too.
    if (!known) {
        in.fail(QStringLiteral("unknown record kind \"%1\"").arg(kind));
        return std::nullopt;
    }
    r.code = in.integer("code");
    r.name = in.text("name");
    r.price = in.scaled("price", 2);
    // Without a quantity the record is for one unit, 1000 thousandths.
    r.qty = in.scaled("qty", 3, 1000);
    // The default sum is price times quantity, rounded half away from zero: 333 x 1500 = 499500,
    // plus 500 makes 500000, divided by 1000 gives 500, so 3.33 x 1.5 is 5.00. Integer division
    // cuts toward zero, which is why a negative product needs -500.
    r.sum = in.scaled("sum", 2, (r.price * r.qty + (r.price * r.qty >= 0 ? 500 : -500)) / 1000);
    r.tax = int(in.integer("tax", 1));
    r.dep = int(in.integer("dep", 1));
    // Must be read before given and second, which fall back to it.
    r.amount = in.scaled("amount", 2);
    r.given = in.scaled("given", 2, r.amount);
    r.change = in.scaled("change", 2);
    r.payType = int(in.integer("type"));
    r.second = in.scaled("second", 2, r.amount);
    r.rounding = in.scaled("rounding", 2);
    r.short32 = object.value(QStringLiteral("short")).toBool();
    if (in.has("hex")) {
        const QByteArray hex = in.text("hex").toLatin1().replace(' ', "");
        r.bytes = QByteArray::fromHex(hex);
        // fromHex() skips characters that are not hexadecimal instead of failing, so the bytes are
        // turned back and compared. "1G" comes back as "01" and is refused, and so is an odd
        // number of digits. Spaces were removed beforehand.
        if (r.bytes.toHex() != hex.toLower())
            in.fail(QStringLiteral("\"hex\" is not hexadecimal"));
    }
    // Kept as text without decoding. An empty string still counts as given, unlike an absent key.
    if (in.has("base64"))
        r.base64 = in.text("base64");
    if (in.has("status"))
        r.status = in.text("status");
    if (!in.ok())
        return std::nullopt;
    return r;
}

QJsonObject SimRecord::toJson() const {
    QJsonObject o{{QStringLiteral("kind"), kindName(kind)}};
    // Only the fields that belong to the kind are written. Values that fromJson() read into other
    // fields are lost on a round trip.
    switch (kind) {
    case Kind::Sale:
    case Kind::Reversal:
        o.insert(QStringLiteral("code"), code);
        o.insert(QStringLiteral("name"), name);
        o.insert(QStringLiteral("price"), money(price));
        o.insert(QStringLiteral("qty"), Formats::fixedPoint(qty, 3));
        o.insert(QStringLiteral("sum"), money(sum));
        o.insert(QStringLiteral("tax"), tax);
        o.insert(QStringLiteral("dep"), dep);
        break;
    case Kind::Payment:
        o.insert(QStringLiteral("amount"), money(amount));
        o.insert(QStringLiteral("given"), money(given));
        o.insert(QStringLiteral("change"), money(change));
        o.insert(QStringLiteral("type"), payType);
        o.insert(QStringLiteral("name"), name);
        break;
    case Kind::Discount:
        o.insert(QStringLiteral("amount"), money(amount));
        break;
    case Kind::Record5:
        o.insert(QStringLiteral("amount"), money(amount));
        if (short32)
            o.insert(QStringLiteral("short"), true);
        break;
    case Kind::Totals:
        o.insert(QStringLiteral("amount"), money(amount));
        o.insert(QStringLiteral("second"), money(second));
        break;
    case Kind::End:
        o.insert(QStringLiteral("amount"), money(amount));
        o.insert(QStringLiteral("rounding"), money(rounding));
        break;
    case Kind::Cancel:
        break;
    case Kind::Raw:
        // When a record has both forms, Base64 wins and the hex bytes are not written.
        if (base64)
            o.insert(QStringLiteral("base64"), *base64);
        else
            o.insert(QStringLiteral("hex"), QString::fromLatin1(bytes.toHex().toUpper()));
        break;
    }
    if (status)
        o.insert(QStringLiteral("status"), *status);
    return o;
}

std::optional<SimDocument> SimDocument::fromJson(const QJsonObject& object, QString* error) {
    Reader in(object, error);
    SimDocument d;
    d.number = in.integer("number");
    d.date = in.text("date");
    d.type = in.text("type");
    d.z = in.integer("z");
    if (in.has("headerNumber"))
        d.headerNumber = in.integer("headerNumber");
    // A missing number reads as 0 and is refused here, as is a date that does not parse.
    if (in.ok() && (d.number <= 0 || !Formats::parseRegisterDateTime(d.date)))
        in.fail(QStringLiteral("a journal document needs a positive \"number\" and a \"date\" dd-MM-yy hh:mm:ss"));
    if (!in.ok())
        return std::nullopt;
    // A missing array counts as empty, so a document without records is valid. An element that is
    // no object becomes an empty one and fails as an unknown kind.
    for (const QJsonValue& value : object.value(QStringLiteral("records")).toArray()) {
        auto record = SimRecord::fromJson(value.toObject(), error);
        if (!record)
            return std::nullopt;
        d.records.append(*record);
    }
    for (const QJsonValue& line : object.value(QStringLiteral("text")).toArray())
        d.text.append(line.toString());
    return d;
}

QJsonObject SimDocument::toJson() const {
    QJsonArray records;
    // The local array hides the member of the same name, hence this->.
    for (const SimRecord& r : this->records)
        records.append(r.toJson());
    QJsonObject o{{QStringLiteral("number"), number},
                  {QStringLiteral("date"), date},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("z"), z},
                  {QStringLiteral("records"), records}};
    if (!text.isEmpty())
        o.insert(QStringLiteral("text"), QJsonArray::fromStringList(text));
    // Written only when set, so that reading it back keeps absent apart from zero.
    if (headerNumber)
        o.insert(QStringLiteral("headerNumber"), *headerNumber);
    return o;
}

std::optional<SimZReport> SimZReport::fromJson(const QJsonObject& object, QString* error) {
    Reader in(object, error);
    SimZReport r;
    r.z = in.integer("z");
    r.date = in.text("date");
    r.document = in.integer("document");
    r.receipts = in.integer("receipts");
    r.returnReceipts = in.integer("returnReceipts");
    // The && stops after a bad turnover, leaving returns unread. The result itself is dropped
    // because the failure is already recorded in the Reader.
    readMoneyArray(object, "turnover", r.turnover, in) && readMoneyArray(object, "returns", r.returns, in);
    if (in.ok() && (r.z <= 0 || !Formats::parseRegisterDateTime(r.date)))
        in.fail(QStringLiteral("a Z report needs a positive \"z\" and a \"date\" dd-MM-yy hh:mm:ss"));
    if (!in.ok())
        return std::nullopt;
    return r;
}

QJsonObject SimZReport::toJson() const {
    // Both arrays are written with all five amounts, even those that are zero.
    return {{QStringLiteral("z"), z},
            {QStringLiteral("date"), date},
            {QStringLiteral("document"), document},
            {QStringLiteral("receipts"), receipts},
            {QStringLiteral("turnover"), moneyArray(turnover)},
            {QStringLiteral("returnReceipts"), returnReceipts},
            {QStringLiteral("returns"), moneyArray(returns)}};
}
