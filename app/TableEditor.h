#pragma once

#include <QObject>
#include <QString>

class TableModel;

// Posting, cancelling, inserting, deleting and re-reading the rows of one editable table, the way a grid with a
// navigator edits it: changes wait until posted; an inserted row left empty is dropped, not stored. Rows are
// found again after a re-read by their key. Knows no widget.
class TableEditor : public QObject {
    Q_OBJECT
public:
    // `keyColumn`: the table's row key (id_k, id_kf).
    TableEditor(TableModel* model, QString keyColumn, QObject* parent = nullptr);

    TableModel* model() const { return m_model; }
    bool hasPendingEdits() const;

    // Stores the pending edits; `row`, when given, is moved to where that row is afterwards (-1 when it went).
    // False when the database refused them (failed() says why; the edits stay).
    bool post(int* row = nullptr);
    void cancel();
    // Appends an empty row (stored on post); returns its row, -1 when pending edits could not be stored first.
    int insert();
    // Deletes the row at once (the caller has asked the user); pending edits of other rows are stored with it.
    bool removeRow(int row);
    // Stores pending edits, then re-reads the table.
    bool refresh();

    // The row key; 0 for a row not stored yet.
    qint64 idOf(int row) const;
    int rowOf(qint64 id) const;

signals:
    // Unsaved edits appeared or went away.
    void editingChanged(bool editing);
    // A statement failed; the text is for the user.
    void failed(const QString& message);

private:
    void dropEmptyInserts();
    qint64 newestId() const;
    bool submit();

    TableModel* m_model = nullptr;
    QString m_key;
    int m_keyColumn = -1;
};
