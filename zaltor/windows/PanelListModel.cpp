/*
 * A flat table model for the panel list grid, made of one row per TPanelRow and seven columns.
 * setRows swaps in the whole row set through a model reset. Column titles come from the named
 * texts unless setHeaderData, called by the translator for a language file's column titles, has
 * stored a replacement for that column.
 */
#include "zaltor/windows/PanelListModel.h"

#include "zaltor/windows/PanelListTexts.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {

namespace {
enum Column { Position, Number, Description, Port, Line, Address, Parent, ColumnCount };
// Keeps the public description column index the same as the Column enum's Description.
static_assert(Description == TPanelListModel::kDescriptionColumn);
namespace names = panel_list_texts;
// Indexed by Column, so each header text is in the same order as the cases in data.
const i18n::TNamedText *const kHeaders[ColumnCount] = {&names::PAN_ColPosition, &names::PAN_ColNumber,
                                                      &names::PAN_ColDescription, &names::PAN_ColPort,
                                                      &names::PAN_ColLine, &names::PAN_ColAddress,
                                                      &names::PAN_ColParent};
}  // namespace

// One empty title slot per column, so every column starts out with its named text.
TPanelListModel::TPanelListModel(QObject *parent) : QAbstractTableModel(parent), titles_(ColumnCount) {}

void TPanelListModel::setRows(std::vector<TPanelRow> rows) {
    // A reset, not per-row signals, because the whole vector is replaced.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TPanelListModel::findDescription(const QString &text) const {
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].description.startsWith(text, Qt::CaseInsensitive)) return int(row);
    return -1;
}

// A valid parent has no children, which keeps the model a flat table.
int TPanelListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TPanelListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TPanelListModel::data(const QModelIndex &index, int role) const {
    // Only display text is given; every other role, and a row past the end, gives an empty
    // variant.
    if (!index.isValid() || index.row() >= int(rows_.size()) || role != Qt::DisplayRole) return {};
    const TPanelRow &row = rows_[size_t(index.row())];
    switch (index.column()) {
    // The position column is 1-based and is computed, not stored: row 0 shows 1.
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
    // A stored title takes precedence; otherwise the named text is read at each call, so it
    // follows a change of language.
    const std::optional<QString> &set = titles_[size_t(section)];
    return set ? *set : qtText(*kHeaders[section]);
}

bool TPanelListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= ColumnCount)
        return false;
    // Any variant is stored as its string; the signal repaints just that header section.
    titles_[size_t(section)] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace zaltor::windows
