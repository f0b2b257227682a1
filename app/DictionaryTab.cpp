#include "DictionaryTab.h"

DictionaryTab::DictionaryTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DictionaryTab"));
}
