#include "RegisterTab.h"

RegisterTab::RegisterTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RegisterTab"));
}
