#pragma once

#include <QIdentityProxyModel>

// The file list of Qt's own file dialog in the program's language: Qt's Russian catalogue lacks the file types
// ("Folder") and the file list takes sizes and dates from the system's locale ("4.88 KiB", "16 Dec"), whatever
// the program's. Sizes, types and dates are given here instead.
class FileDialogTexts : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;

    static QString sizeText(qint64 bytes);
};
