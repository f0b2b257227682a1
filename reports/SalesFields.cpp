/*
 * Turns sales fields into their column names and back through one name table indexed by the enum's
 * number, and tells the text fields from the rest.
 */
#include "SalesFields.h"

namespace SalesFields {

namespace {
// The order must follow SalesField, since both lookups take the position as the enum value: index
// 3 is "data_pr" and DataPr.
constexpr std::array<const char*, kCount> kNames{"pr",     "di_pr",    "di_chek", "data_pr", "code_pr", "name_pr",
                                                 "qty_pr", "price_pr", "sum_pr",  "tax_pr",  "zn",      "dep"};
} // namespace

QString name(SalesField field) {
    return QLatin1String(kNames[size_t(field)]);
}

std::optional<SalesField> fromName(QStringView text) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) {
            return SalesField(i);
        }
    }
    return std::nullopt;
}

QString caption(const ViewColumn& column) {
    return QString::fromUtf16(column.caption);
}

bool isText(SalesField field) {
    switch (field) {
    case SalesField::CodePr:
    case SalesField::NamePr:
    case SalesField::TaxPr:
    case SalesField::Zn:
    case SalesField::Dep:
        return true;
    default:
        return false;
    }
}

} // namespace SalesFields
