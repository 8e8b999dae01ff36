/*
 * Reads the outline model and the command palette through Qt's generic model and meta-object
 * calls, and passes archive paths to the pack reader's own filters. The outline functions look up
 * role numbers by name at each call and keep nothing between calls; the node lookup builds on the
 * row lookup. The palette lookup opens, reads and closes the palette within one call.
 */
#include "shared_lookups.h"

#include <QAbstractItemModel>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "reader/pack_members.h"

namespace {

// The outline's roles by name, as QML reads them.
struct OutlineRoles {
  // -1 stays when the model has no role of that name.
  int title = -1;
  int depth = -1;
  int node = -1;
};

OutlineRoles rolesOf(const QAbstractItemModel* outline) {
  OutlineRoles roles;
  const QHash<int, QByteArray> names = outline->roleNames();
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (it.value() == "title")
      roles.title = it.key();
    else if (it.value() == "depth")
      roles.depth = it.key();
    else if (it.value() == "node")
      roles.node = it.key();
  }
  return roles;
}

// A title's first character, both halves of a surrogate pair when it
// begins with one.
QString firstCharacter(const QString& title) {
  // The size test comes first, because at(1) needs two units. A lone high surrogate falls through
  // to left(1), and an empty title gives an empty string.
  if (title.size() >= 2 && title.at(0).isHighSurrogate() && title.at(1).isLowSurrogate())
    return title.left(2);
  return title.left(1);
}

}  // namespace

QString outlineShape(const QAbstractItemModel* outline) {
  if (!outline)
    return {};
  const OutlineRoles roles = rolesOf(outline);
  QStringList pieces;
  for (int row = 0; row < outline->rowCount(); ++row) {
    const QModelIndex index = outline->index(row, 0);
    pieces << QString::number(outline->data(index, roles.depth).toInt()) +
                  firstCharacter(outline->data(index, roles.title).toString());
  }
  return pieces.join(QLatin1Char(' '));
}

int outlineRowByTitle(const QAbstractItemModel* outline, const QString& title) {
  if (!outline)
    return -1;
  const int role = rolesOf(outline).title;
  for (int row = 0; row < outline->rowCount(); ++row)
    if (outline->data(outline->index(row, 0), role).toString() == title)
      return row;
  return -1;
}

int outlineNodeByTitle(const QAbstractItemModel* outline, const QString& title) {
  const int row = outlineRowByTitle(outline, title);
  // The row is tested before the index is built, so a title that is not there gives -1 without
  // reading the model.
  return row < 0 ? -1 : outline->data(outline->index(row, 0), rolesOf(outline).node).toInt();
}

QString paletteTopHit(QObject* root, const QString& query) {
  QObject* palette = root ? root->findChild<QObject*>(QStringLiteral("palette")) : nullptr;
  if (!palette)
    return {};
  // The query travels as a QVariant because an untyped QML parameter has that type. The items are
  // read before the close, with no return to the event loop in between.
  QMetaObject::invokeMethod(palette, "openPalette", Q_ARG(QVariant, QVariant(query)));
  const QVariantList list = palette->property("items").toList();
  QMetaObject::invokeMethod(palette, "close");
  return list.isEmpty() ? QString() : list.first().toMap().value(QStringLiteral("name")).toString();
}

bool keepEngineFile(const QString& member) {
  return pack_members::filter(pack_members::engine().counted)(member);
}

bool keepModelFile(const QString& member) {
  return pack_members::filter(pack_members::model().counted)(member);
}
