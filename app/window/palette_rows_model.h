#pragma once
// PaletteRowsModel: the command palette's rows as the list shows them. A
// new list of rows keeps the row items of the places it shares with the
// old one and only tells them what changed: the list shown as a script
// array was destroyed and built again, every visible row, on each key.

#include <QAbstractListModel>
#include <QJSValue>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PaletteRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT

public:
  enum Role { TitleRole = Qt::UserRole + 1, IconNameRole, KeyLabelRole };

  explicit PaletteRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // rows: a script array of entries with name, icon and key (any of them
  // may be missing: empty).
  Q_INVOKABLE void setRows(const QJSValue& rows);

private:
  struct Row {
    QString title;
    QString iconName;
    QString keyLabel;
    bool operator==(const Row&) const = default;
  };

  QList<Row> m_rows;
};
