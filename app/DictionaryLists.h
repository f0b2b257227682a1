#pragma once

#include "articles/ArticleGrid.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <vector>

class TableModel;

// The classification dictionary's three tables as the window edits them: abbreviations with their codes
// (qry_f), the abbreviations offered (qry_type) and the codes offered (qry_kf), and the lists derived from them.
// Knows no widget.
class DictionaryLists : public QObject {
    Q_OBJECT
public:
    explicit DictionaryLists(QObject* parent = nullptr);
    ~DictionaryLists() override;

    // Reads the three tables; false with lastError() when one fails (those read before stay usable).
    bool open(const QSqlDatabase& db);
    QString lastError() const { return m_lastError; }

    // Editable, posted like the register table (submitAll); texts are cut to their width.
    TableModel* dictionaryModel() const { return m_f; }
    TableModel* typeModel() const { return m_type; }
    TableModel* kfModel() const { return m_kf; }

    // tb_kf codes as text (whole numbers without decimals), in qry_kf order.
    QStringList kfCodes() const;
    // tb_type abbreviations in qry_type order.
    QStringList typeNames() const;
    // tb_k rows in qry_f order (name_pr ascending); kf empty when none.
    std::vector<ArticleGrid::DictionaryRow> abbreviationCodes() const;
    // Refrehkf: refills the code lists from qry_kf as it stands.
    void Refrehkf();

signals:
    void kfCodesChanged(const QStringList& codes);

private:
    TableModel* m_f = nullptr;
    TableModel* m_type = nullptr;
    TableModel* m_kf = nullptr;
    QString m_lastError;
};
