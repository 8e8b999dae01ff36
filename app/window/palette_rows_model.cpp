/*
 * Turns a script array into the rows a list view shows, without ever resetting the model. Each new
 * array is first read into plain text rows, then compared place by place with the rows held:
 * differing places are overwritten and announced as one span, and after that the tail is removed
 * or inserted. The signals keep this order, so the indexes in the change signal are valid against
 * the old row count.
 */
#include "palette_rows_model.h"

#include <algorithm>

namespace {

QString textOf(const QJSValue& value) {
  return value.isUndefined() || value.isNull() ? QString() : value.toString();
}

}  // namespace

int PaletteRowsModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a row has no children, so a valid parent counts none.
  return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PaletteRowsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const Row& row = m_rows.at(index.row());
  switch (role) {
    case TitleRole:
      return row.title;
    case IconNameRole:
      return row.iconName;
    case KeyLabelRole:
      return row.keyLabel;
    default:
      return {};
  }
}

QHash<int, QByteArray> PaletteRowsModel::roleNames() const {
  return {{TitleRole, "title"}, {IconNameRole, "iconName"}, {KeyLabelRole, "keyLabel"}};
}

void PaletteRowsModel::setRows(const QJSValue& rows) {
  // Anything but an array counts as length 0, which removes all rows.
  const int count = rows.isArray() ? rows.property(QStringLiteral("length")).toInt() : 0;
  QList<Row> next;
  next.reserve(count);
  for (int i = 0; i < count; ++i) {
    const QJSValue entry = rows.property(quint32(i));
    next.append({textOf(entry.property(QStringLiteral("name"))), textOf(entry.property(QStringLiteral("icon"))),
                 textOf(entry.property(QStringLiteral("key")))});
  }

  // The places both lists have: one change for the span that differs.
  const int shared = int(std::min(m_rows.size(), next.size()));
  int first = -1;
  int last = -1;
  for (int i = 0; i < shared; ++i) {
    if (m_rows.at(i) == next.at(i))
      continue;
    m_rows[i] = next.at(i);
    if (first < 0)
      first = i;
    last = i;
  }
  if (first >= 0)
    emit dataChanged(index(first), index(last));

  if (next.size() < m_rows.size()) {
    // Going from four rows to two, shared is 2 and rows 2 to 3 go.
    beginRemoveRows(QModelIndex(), shared, int(m_rows.size()) - 1);
    m_rows.resize(shared);
    endRemoveRows();
  } else if (next.size() > m_rows.size()) {
    beginInsertRows(QModelIndex(), shared, int(next.size()) - 1);
    m_rows.append(next.mid(shared));
    endInsertRows();
  }
}
