#include "zaltor/windows/PanelListModel.h"

namespace zaltor::windows {

namespace {
enum Column { Position, Number, Description, Port, Line, Address, Parent, ColumnCount };
static_assert(Description == TPanelListModel::kDescriptionColumn);
const char *const kHeaders[ColumnCount] = {"№ п/п", "Номер в таблице БД", "Название(описание)", "Порт", "Линия",
                                           "Адрес", "К чему подключена"};
}  // namespace

TPanelListModel::TPanelListModel(QObject *parent) : QAbstractTableModel(parent) {
    for (const char *title : kHeaders) titles_ << QString::fromUtf8(title);
}

void TPanelListModel::setRows(std::vector<TPanelRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TPanelListModel::findDescription(const QString &text) const {
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].description.startsWith(text, Qt::CaseInsensitive)) return int(row);
    return -1;
}

int TPanelListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TPanelListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TPanelListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || role != Qt::DisplayRole) return {};
    const TPanelRow &row = rows_[size_t(index.row())];
    switch (index.column()) {
    case Position: return index.row() + 1;
    case Number: return row.nct;
    case Description: return row.description;
    case Port: return row.port;
    case Line: return row.line;
    case Address: return row.address;
    case Parent: return row.parent;
    default: return {};
    }
}

QVariant TPanelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return titles_[section];
}

bool TPanelListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= ColumnCount)
        return false;
    titles_[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace zaltor::windows
