#include "SalesTab.h"

SalesTab::SalesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesTab"));
}
