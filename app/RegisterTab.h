#pragma once

#include <QWidget>

// Tab "Регистрация PPO" of the main window: register table and receipt header.
class RegisterTab : public QWidget {
    Q_OBJECT
public:
    explicit RegisterTab(QWidget* parent = nullptr);
};
