/*
 * Builds register requests as a command number plus data in which a TAB ends each field, the last
 * one included. The builders differ only in the number and in the fields they pass to the shared
 * joiner; nothing is sent here.
 */
#include "RegisterCommands.h"

namespace RegisterCommands {

// An empty value still adds its TAB, so {"L", ""} becomes "L", TAB, TAB, while an empty list gives
// empty data.
QString fields(const QStringList& values) {
    QString out;
    for (const QString& v : values) {
        out += v;
        out += u'\t';
    }
    return out;
}

RegisterCommand readParameter(const QString& name, const QString& index) {
    // The closing empty field adds one more TAB: "Header" with index 3 becomes "Header", TAB, "3",
    // TAB, TAB.
    return {QStringLiteral("255"), fields({name, index, QString()})};
}

RegisterCommand readClock() {
    return {QStringLiteral("62"), QString()};
}

RegisterCommand articleExtent() {
    return {QStringLiteral("107"), fields({QStringLiteral("L"), QString()})};
}

RegisterCommand firstArticle(const QString& startCode) {
    return {QStringLiteral("107"), fields({QStringLiteral("F"), startCode})};
}

RegisterCommand nextArticle() {
    return {QStringLiteral("107"), fields({QStringLiteral("N")})};
}

RegisterCommand writeArticle(const QStringList& articleFields) {
    return {QStringLiteral("107"), fields(QStringList{QStringLiteral("P")} + articleFields)};
}

RegisterCommand deleteAllArticles() {
    return {QStringLiteral("107"), fields({QStringLiteral("D"), QStringLiteral("A"), QString()})};
}

} // namespace RegisterCommands
