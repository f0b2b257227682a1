/*
 * Shared helpers for article tests that talk to a simulated register. They build the articles and
 * start options given to SimProcess, pick requests out of its log afterwards, and flatten requests
 * and sheet rows into string lists that can be compared directly. CounterContext lets a test step
 * in while an operation is running.
 */
#pragma once

#include "support/SimProcess.h"

#include "articles/ArticleSheet.h"
#include "link/BasicContext.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace ArticleOpsTest {

// Only code, name and ukt vary; the other values are fixed, so a test can state a whole expected
// row.
inline QJsonObject article(int code, const QString& name, const QString& ukt = QString()) {
    return QJsonObject{{"code", code},   {"name", name},
                       {"ukt", ukt},     {"price", "1.50"},
                       {"tax", "2"},     {"dep", "3"},
                       {"group", "4"},   {"priceType", "1"},
                       {"qty", "5.000"}, {"barcodes", QJsonArray{"11", "12", "13", "14"}},
                       {"unit", "1"},    {"weighed", "1"}};
}

// The register of the read cases: articles 5, 10 and 20.
inline QJsonArray threeArticles() {
    // Three forms of class code: ten digits in its own field, ten digits before "#" in the name,
    // and nine digits.
    return QJsonArray{article(5, "Хліб", "1234567890"), article(10, "0987654321# Молоко"),
                      article(20, "Сир", "123456789")};
}

inline SimProcess::Options lanOptions(int variant, const QString& address, const QJsonArray& articles) {
    SimProcess::Options o;
    o.variant = variant;
    o.lanAddress = address;
    o.state = QJsonObject{{"identity", "КР00012345"}, {"clock", "14-12-26 10:15:30"}, {"articles", articles}};
    return o;
}

// The requests of one sub-command of 107 in the simulator's log.
inline QList<QJsonObject> articleRequests(const SimProcess& sim, const QString& sub) {
    // The order of the log is kept. The emptiness test comes before f[0], which must not be read
    // from an empty array.
    QList<QJsonObject> out;
    for (const QJsonObject& r : sim.requests()) {
        const QJsonArray f = r.value("fields").toArray();
        if (r.value("command").toInt() == 107 && !f.isEmpty() && f[0].toString() == sub) {
            out << r;
        }
    }
    return out;
}

// toString() gives an empty string for a JSON value that is not a string, so a numeric field would
// show up as empty.
inline QStringList fieldsOf(const QJsonObject& request) {
    QStringList out;
    for (const QJsonValue& v : request.value("fields").toArray()) {
        out << v.toString();
    }
    return out;
}

inline QStringList rowTexts(const ArticleSheet& sheet, int row, int columns = ArticleSheet::kArticleColumns) {
    QStringList out;
    for (int c = 0; c < columns; ++c) {
        out << sheet.text(c, row);
    }
    return out;
}

// A context that calls back whenever the counter label changes (to press "Стоп" at a known article).
class CounterContext : public BasicContext {
public:
    using BasicContext::BasicContext;
    // Called inside setCounterText, after the base class has handled the text, so the operation
    // waits until it returns. May stay unset.
    std::function<void(const QString&)> onCounter;
    void setCounterText(const QString& text) override {
        BasicContext::setCounterText(text);
        if (onCounter) {
            onCounter(text);
        }
    }
};

} // namespace ArticleOpsTest
