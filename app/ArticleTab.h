#pragma once

#include "articles/ArticleGrid.h"

#include <QWidget>

#include <functional>
#include <vector>

class ArticleGridView;
class ArticleTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// Tab "Кодировка РРО" of the main window: the panel pnl2 (counter, "УКЗ ВЭД", code range, the register
// buttons, the legend) over the article grid StringGrid1 with its code picker and context menu.
//
// Register operations reach the grid through model(): they stream rows in with setRow, take
// snapshots with snapshot(), set the counts with setRowCount / setColumnCount and clear rows with clearRows.
// They read the code range from fromEdit() ("с") and toEdit() ("по") and show their state in counterLabel().
class ArticleTab : public QWidget {
    Q_OBJECT
public:
    using DictionaryProvider = std::function<std::vector<ArticleGrid::DictionaryRow>()>;

    static const QString kLegend;

    explicit ArticleTab(QWidget* parent = nullptr);

    ArticleTableModel* model() const { return m_model; }
    ArticleGridView* grid() const { return m_grid; }  // StringGrid1
    QWidget* panel() const { return m_panel; }        // pnl2
    QLabel* counterLabel() const { return m_label2; } // Label2
    QPushButton* ukzButton() const { return m_button11; }
    QLineEdit* fromEdit() const { return m_edit2; } // "с"
    QLineEdit* toEdit() const { return m_edit3; }   // "по"
    // The register buttons start disabled; the register operations enable and connect them.
    QPushButton* readButton() const { return m_readButton; }     // "Считать Коды"
    QPushButton* writeButton() const { return m_writeButton; }   // "Записать Коды"
    QPushButton* stopButton() const { return m_stopButton; }     // "Стоп"
    QPushButton* deleteButton() const { return m_deleteButton; } // "Удалить все Коды"
    QLabel* legendLabel() const { return m_legend; }
    QComboBox* codePicker() const { return m_picker; } // ComboBox1
    QMenu* popupMenu() const { return m_popup; }       // PopupMenu1

    // The picker's entries: one empty entry, then the classification codes in the dictionary's order.
    void setCodeChoices(const QStringList& codes);
    // Where "УКЗ ВЭД" takes the abbreviation dictionary from (the data form's dictionary query).
    void setDictionaryProvider(DictionaryProvider provider) { m_dictionary = std::move(provider); }

    // The window decides these from the operation runner's state (one place for every command).
    void setRegisterCommandsEnabled(bool read, bool write, bool remove, bool stop);

    // The counter label's colour for a light or a dark style.
    void setDarkStyle(bool dark);

    void setEditingMode(bool on);
    bool editingMode() const;

    void CopyByf();
    void PasteClipboard();
    void ClearArticleGrid();
    void Button11Click();

signals:
    void traceLine(const QString& text); // link trace (RichEdit1)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void applyColumnWidths();
    void StringGrid1SelectCell(ArticleGrid::Cell cell);
    void ComboBox1Enter();
    void ComboBox1Exit();
    void ComboBox1Select();
    void placePicker();
    void dropPicker();
    bool isPickerWidget(const QWidget* w) const;

    ArticleTableModel* m_model = nullptr;
    ArticleGridView* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_button11 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_legend = nullptr;
    QComboBox* m_picker = nullptr;
    QMenu* m_popup = nullptr;
    DictionaryProvider m_dictionary;
    ArticleGrid::Cell m_pickerCell; // the "УкТ ВэД" cell the picker stands over; -1, -1 when hidden
    bool m_pickerFocused = false;
};
