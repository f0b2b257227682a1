#pragma once

#include <QObject>

class Form1;

// The data form: owns the database connection and the standing queries for the whole run.
// Never shown; the other windows bind their views to its models.
class Form2 : public QObject {
    Q_OBJECT
public:
    Form2(Form1* mainWindow, QObject* parent = nullptr);

private:
    Form1* m_main;
};
