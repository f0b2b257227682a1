#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The columns of a sales line (tb_pr) as the sales view, its reports and the command line name them.
enum class SalesField { Pr, DiPr, DiChek, DataPr, CodePr, NamePr, QtyPr, PricePr, SumPr, TaxPr, Zn, Dep };

namespace SalesFields {

inline constexpr int kCount = 12;

// The column name: "pr", "di_pr", ... "dep".
QString name(SalesField field);
// A column by its name, in any letter case.
std::optional<SalesField> fromName(QStringView name);

// One column of the sales grid: its field, its caption and the width it starts with.
struct ViewColumn {
    SalesField field;
    const char16_t* caption;
    int width;
};

// The sales grid's columns in their order; the last one has no caption of its own and is headed by its name.
inline constexpr std::array<ViewColumn, 9> kViewColumns{{
    {SalesField::DataPr, u"Дата", 118},
    {SalesField::DiPr, u"Код", 48},
    {SalesField::NamePr, u"Наименование", 172},
    {SalesField::Dep, u"отдел", 44},
    {SalesField::TaxPr, u"Налог", 44},
    {SalesField::PricePr, u"цена", 60},
    {SalesField::QtyPr, u"кол-во", 56},
    {SalesField::SumPr, u"сумма", 68},
    {SalesField::Zn, u"zn", 88},
}};

// The caption of a grid column; the captionless column shows its field name.
QString caption(const ViewColumn& column);

// Whether the field holds text (sorted by collation) rather than a number or a time.
bool isText(SalesField field);

} // namespace SalesFields
