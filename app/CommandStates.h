#pragma once

#include "OperationRunner.h"

// Which commands of the window can be used, decided in one place from the runner's state and whether a register
// is active. While an operation runs, nothing else that talks to a register can start, and the active register
// cannot change under it (the operation reads its link settings at every step).
struct CommandStates {
    bool checkRegister = false;  // "проверить РРО"
    bool readHeader = false;     // "Считать Шапку Чека"
    bool registerChoice = false; // the selector, the register grid and its navigator
    bool readArticles = false;   // "Считать Коды"
    bool writeArticles = false;  // "Записать Коды"
    bool deleteArticles = false; // "Удалить все Коды"
    bool readJournal = false;    // "Обновить"
    bool stop = false;           // "Стоп" (both)
    bool viewReceipt = false;    // "Просмотр" in the receipt grid's menu
    // "Удалить" in the receipt grid's menu and "Удалить Данные": they change the active register's journal in the
    // database, so they wait for any running operation (a journal read stores into those tables as it goes).
    bool deleteJournal = false;

    bool operator==(const CommandStates&) const = default;
};

CommandStates commandStates(RunState state, bool hasActiveRegister);
