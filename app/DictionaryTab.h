#pragma once

#include <QWidget>

// Tab "Таблица УКТ ВЭД" of the main window: product dictionaries.
class DictionaryTab : public QWidget {
    Q_OBJECT
public:
    explicit DictionaryTab(QWidget* parent = nullptr);
};
