#include "Form5.h"

Form5::Form5(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Обновление"));
    resize(420, 300);
}
