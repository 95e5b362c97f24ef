#pragma once
// The rows of the panel list grid: the row's position, then the columns of QPanels.
#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

#include "zaltor/windows/DMod.h"

namespace zaltor::windows {

class TPanelListModel : public QAbstractTableModel {
public:
    explicit TPanelListModel(QObject *parent = nullptr);
    static constexpr int kDescriptionColumn = 2;

    void setRows(std::vector<TPanelRow> rows);
    const std::vector<TPanelRow> &rows() const { return rows_; }
    // The first row whose description begins with text, letter case ignored; -1 when none.
    int findDescription(const QString &text) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column title of a language file.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

private:
    std::vector<TPanelRow> rows_;
    std::vector<std::optional<QString>> titles_;  // a language file's, else the named text
};

}  // namespace zaltor::windows
