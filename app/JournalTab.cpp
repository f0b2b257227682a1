#include "JournalTab.h"

JournalTab::JournalTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("JournalTab"));
}
