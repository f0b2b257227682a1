#include "Form2.h"

#include "Form1.h"

Form2::Form2(Form1* mainWindow, QObject* parent) : QObject(parent), m_main(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
}
