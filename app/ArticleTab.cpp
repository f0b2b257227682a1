#include "ArticleTab.h"

ArticleTab::ArticleTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ArticleTab"));
}
