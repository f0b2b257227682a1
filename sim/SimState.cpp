/*
 * Moves the register's state between JSON and memory, and can also build a demo state without a
 * file. load reads a file and passes it to fromJson; save writes what toJson returns. Missing keys
 * fall back to the defaults of freshly made objects, and unknown top-level keys travel through
 * m_extra back into the output. Reports and documents are sorted after reading, so the ascending
 * order promised in the header does not depend on the file.
 */
#include "SimState.h"

#include "common/Formats.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// State files are written by hand: numbers are accepted where the register keeps text.
QString text(const QJsonValue& value, const QString& fallback = {}) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // A whole number is written without decimals, so 12.0 becomes "12", while 18.5 goes
        // through Formats::general. The value passes through a double, so an integer above 2^53
        // can lose its last digits unless the file gives it as a string.
        const double number = value.toDouble();
        return number == std::floor(number) ? QString::number(qint64(number)) : Formats::general(number);
    }
    // Lets a file say true or false for settings kept as "1" or "0", such as fiscalized.
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Reached for a missing key, null, an array or an object.
    return fallback;
}

// The top-level keys that have members of their own. Whatever is not listed goes to m_extra, so a
// key added here must also be read in fromJson and written in toJson, or its value is lost at the
// next dump.
const QStringList kKnownKeys{QStringLiteral("identity"), QStringLiteral("header"),     QStringLiteral("fmNumber"),
                             QStringLiteral("clock"),    QStringLiteral("fiscalized"), QStringLiteral("nZreport"),
                             QStringLiteral("articles"), QStringLiteral("reject"),     QStringLiteral("zReports"),
                             QStringLiteral("journal")};

} // namespace

// Each member is passed as its own fallback, so a missing key keeps the default. No error is
// reported from here: a code that is missing or not a number becomes 0, and SimState::fromJson
// turns that down.
SimArticle SimArticle::fromJson(const QJsonObject& object) {
    SimArticle article;
    article.code = text(object.value(QStringLiteral("code"))).toLongLong();
    article.ukt = text(object.value(QStringLiteral("ukt")), article.ukt);
    article.name = text(object.value(QStringLiteral("name")), article.name);
    article.price = text(object.value(QStringLiteral("price")), article.price);
    article.tax = text(object.value(QStringLiteral("tax")), article.tax);
    article.dep = text(object.value(QStringLiteral("dep")), article.dep);
    article.group = text(object.value(QStringLiteral("group")), article.group);
    article.priceType = text(object.value(QStringLiteral("priceType")), article.priceType);
    article.qty = text(object.value(QStringLiteral("qty")), article.qty);
    const QJsonArray barcodes = object.value(QStringLiteral("barcodes")).toArray();
    // The list keeps its four entries whatever the file holds: one barcode in the file replaces
    // the first "0" and leaves the other three, and a fifth is ignored.
    for (int i = 0; i < barcodes.size() && i < article.barcodes.size(); ++i)
        article.barcodes[i] = text(barcodes.at(i), article.barcodes.at(i));
    article.unit = text(object.value(QStringLiteral("unit")), article.unit);
    article.weighed = text(object.value(QStringLiteral("weighed")), article.weighed);
    return article;
}

// The code goes out as a number and the other single values as text; text() takes either when the
// dump is read again.
QJsonObject SimArticle::toJson() const {
    return QJsonObject{
        {QStringLiteral("code"), code},   {QStringLiteral("ukt"), ukt},
        {QStringLiteral("name"), name},   {QStringLiteral("price"), price},
        {QStringLiteral("tax"), tax},     {QStringLiteral("dep"), dep},
        {QStringLiteral("group"), group}, {QStringLiteral("priceType"), priceType},
        {QStringLiteral("qty"), qty},     {QStringLiteral("barcodes"), QJsonArray::fromStringList(barcodes)},
        {QStringLiteral("unit"), unit},   {QStringLiteral("weighed"), weighed}};
}

std::optional<SimState> SimState::fromJson(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // This fails both for text that does not parse and for valid JSON of another shape. parseError
    // tells them apart: "[]" parses without error and gets the second message.
    if (!document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("the state is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    SimState state;
    state.identity = text(root.value(QStringLiteral("identity")), state.identity);
    state.fmNumber = text(root.value(QStringLiteral("fmNumber")), state.fmNumber);
    state.clock = text(root.value(QStringLiteral("clock")), state.clock);
    state.fiscalized = text(root.value(QStringLiteral("fiscalized")), state.fiscalized);
    state.nZreport = text(root.value(QStringLiteral("nZreport")), state.nZreport);
    // Lines after the tenth are dropped without an error.
    for (const QJsonValue& line : root.value(QStringLiteral("header")).toArray())
        if (state.header.size() < kHeaderLines)
            state.header.append(text(line));
    for (const QJsonValue& value : root.value(QStringLiteral("articles")).toArray()) {
        const SimArticle article = SimArticle::fromJson(value.toObject());
        if (article.code <= 0) {
            if (error)
                *error = QStringLiteral("an article without a positive code");
            return std::nullopt;
        }
        // When two articles share a code, the later one replaces the earlier.
        state.articles[article.code] = article;
    }
    const QJsonObject reject = root.value(QStringLiteral("reject")).toObject();
    // JSON object keys are strings, so the article code is converted here. A key that is not a
    // number becomes 0, a code no loaded article can have.
    for (auto it = reject.begin(); it != reject.end(); ++it)
        state.reject.insert(it.key().toLongLong(), text(it.value()));
    // One unreadable report fails the whole load, and so does one unreadable document below; no
    // partly filled state is returned.
    for (const QJsonValue& value : root.value(QStringLiteral("zReports")).toArray()) {
        auto report = SimZReport::fromJson(value.toObject(), error);
        if (!report)
            return std::nullopt;
        state.zReports.append(*report);
    }
    for (const QJsonValue& value : root.value(QStringLiteral("journal")).toArray()) {
        auto document = SimDocument::fromJson(value.toObject(), error);
        if (!document)
            return std::nullopt;
        state.journal.append(*document);
    }
    // The step after the sorting relies on this order to find the highest Z number at the end.
    // std::sort is not stable, so entries with equal numbers have no fixed order among themselves.
    std::sort(state.zReports.begin(), state.zReports.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
    std::sort(state.journal.begin(), state.journal.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    // Derived only when the file does not name the key: reports 3, 1 and 2 give "3", while an
    // explicit 0 stays 0.
    if (!root.contains(QStringLiteral("nZreport")) && !state.zReports.isEmpty())
        state.nZreport = QString::number(state.zReports.last().z);
    // Only top-level keys are kept this way; an unknown key inside an article is dropped by
    // SimArticle::fromJson.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!kKnownKeys.contains(it.key()))
            state.m_extra.insert(it.key(), it.value());
    return state;
}

std::optional<SimState> SimState::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromJson(file.readAll(), error);
}

QJsonObject SimState::toJson() const {
    // Starts from the kept keys and adds the members over them, so a member wins should a name
    // ever occur in both.
    QJsonObject root = m_extra;
    root.insert(QStringLiteral("identity"), identity);
    root.insert(QStringLiteral("header"), QJsonArray::fromStringList(header));
    root.insert(QStringLiteral("fmNumber"), fmNumber);
    root.insert(QStringLiteral("clock"), clock);
    root.insert(QStringLiteral("fiscalized"), fiscalized);
    root.insert(QStringLiteral("nZreport"), nZreport);
    QJsonArray list;
    // The map walks by ascending code, so the articles are dumped in that order whatever order
    // they were loaded in.
    for (const auto& [code, article] : articles)
        list.append(article.toJson());
    root.insert(QStringLiteral("articles"), list);
    QJsonObject rejectObject;
    for (auto it = reject.begin(); it != reject.end(); ++it)
        rejectObject.insert(QString::number(it.key()), it.value());
    root.insert(QStringLiteral("reject"), rejectObject);
    QJsonArray reports;
    for (const SimZReport& report : zReports)
        reports.append(report.toJson());
    root.insert(QStringLiteral("zReports"), reports);
    QJsonArray documents;
    for (const SimDocument& document : journal)
        documents.append(document.toJson());
    root.insert(QStringLiteral("journal"), documents);
    return root;
}

// QSaveFile writes to a temporary file and puts it in place only on commit(). If opening, writing
// or committing fails, a file already at `path` keeps its old content, so commit() has to stay
// last in the chain.
bool SimState::save(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(toJson()).toJson()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// With "now" or an empty clock each call reads the computer's time. Any other text is returned as
// it stands and does not advance between calls.
QString SimState::clockText() const {
    if (clock.isEmpty() || clock == QLatin1String("now"))
        return Formats::dateTimeText(QDateTime::currentDateTime());
    return clock;
}

// Leaves zReports and journal empty; main has JournalGenerator work on this state afterwards.
SimState SimState::demo() {
    SimState state;
    state.identity = QStringLiteral("КР00012345");
    state.header = {QStringLiteral("ТОВ \"Ромашка\""), QStringLiteral("м. Київ, вул. Садова, 1"),
                    QStringLiteral("ПН 123456789012"), QStringLiteral("Дякуємо за покупку!")};
    state.fmNumber = QStringLiteral("1234567890");
    state.clock = QStringLiteral("now");
    state.fiscalized = QStringLiteral("1");
    state.nZreport = QStringLiteral("12");
    struct DemoArticle {
        int code;
        const char* ukt;
        const char* name;
        const char* price;
        const char* tax;
        const char* weighed;
    };
    // The texts are UTF-8 bytes, which is why the loop converts them with fromUtf8. The codes have
    // gaps, for example from 8 to 10, so a code is not a row number.
    static const DemoArticle demoArticles[] = {
        {1, "1905901000", "Хліб білий", "18.50", "1", "0"},
        {2, "1905901000", "Батон нарізний", "21.00", "1", "0"},
        {3, "0401201100", "Молоко 2,5% 900 г", "36.90", "1", "0"},
        {4, "0405101100", "Масло вершкове 73%", "69.00", "1", "0"},
        {5, "0406103000", "Сир твердий", "289.00", "1", "1"},
        {6, "0701909000", "Картопля", "14.50", "1", "1"},
        {7, "0803901000", "Банани", "54.00", "1", "1"},
        {8, "1701991000", "Цукор", "32.40", "1", "1"},
        {10, "2201101100", "Вода мінеральна 1,5 л", "19.90", "1", "0"},
        {12, "2203000100", "Пиво світле 0,5 л", "38.00", "2", "0"},
        {15, "", "Пакет поліетиленовий", "2.00", "1", "0"},
        {20, "0902300000", "Чай чорний", "47.80", "1", "0"},
    };
    for (const DemoArticle& demo : demoArticles) {
        SimArticle article;
        article.code = demo.code;
        article.ukt = QString::fromUtf8(demo.ukt);
        article.name = QString::fromUtf8(demo.name);
        article.price = QString::fromUtf8(demo.price);
        article.tax = QString::fromUtf8(demo.tax);
        article.weighed = QString::fromUtf8(demo.weighed);
        // The weighed column also decides stock and unit: article 5 has "1" and gets 12.500 and
        // unit "1", article 1 has "0" and gets 40.000 and unit "0".
        article.qty = article.weighed == QLatin1String("1") ? QStringLiteral("12.500") : QStringLiteral("40.000");
        article.unit = article.weighed == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        state.articles[article.code] = article;
    }
    state.reject.clear();
    return state;
}
