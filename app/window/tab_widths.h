#pragma once
// The widths of the title bar's tabs (TabWidths in QML). Each tab is as wide
// as its whole title needs, measured in the weight the current tab shows it
// in so that no tab changes width as it becomes current, while all of them
// fit the room the strip has. Where they do not, the widest give way first,
// down to an even share of the room; where even the least width leaves more
// tabs than fit, every tab takes that width and the strip shows whole tabs
// only, scrolling a tab at a time, so none shows cut at its ends.

#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;

class TabWidths : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The tabs: a list model whose rows have a "name" role, the title shown.
  Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged FINAL)
  // The titles' font as the current tab shows it.
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
  Q_PROPERTY(qreal room READ room WRITE setRoom NOTIFY roomChanged FINAL)
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)
  // A tab's width besides its title: margins, icon, close button.
  Q_PROPERTY(qreal chrome READ chrome WRITE setChrome NOTIFY chromeChanged FINAL)
  // The least width a tab shrinks to.
  Q_PROPERTY(qreal minimum READ minimum WRITE setMinimum NOTIFY minimumChanged FINAL)
  Q_PROPERTY(QList<qreal> widths READ widths NOTIFY widthsChanged FINAL)
  // The strip's width: all its tabs, or the whole tabs that fit the room.
  Q_PROPERTY(qreal viewWidth READ viewWidth NOTIFY widthsChanged FINAL)
  // While the tabs do not all fit: a tab and the space after it, the
  // strip's scroll step; otherwise 0.
  Q_PROPERTY(qreal step READ step NOTIFY widthsChanged FINAL)

public:
  explicit TabWidths(QObject* parent = nullptr) : QObject(parent) {}

  // The widths of tabs whose whole titles need `natural` (chrome included),
  // `spacing` apart in `room`: the natural widths when they fit, else the
  // widest cut to one whole-pixel cap (never below `minimum` unless their
  // titles need less), else `minimum` each.
  static QList<qreal> share(const QList<qreal>& natural, qreal room, qreal spacing, qreal minimum);

  QObject* model() const;
  void setModel(QObject* model);
  QFont font() const { return m_font; }
  void setFont(const QFont& font);
  qreal room() const { return m_room; }
  void setRoom(qreal room);
  qreal spacing() const { return m_spacing; }
  void setSpacing(qreal spacing);
  qreal chrome() const { return m_chrome; }
  void setChrome(qreal chrome);
  qreal minimum() const { return m_minimum; }
  void setMinimum(qreal minimum);

  // The place a tab dragged sideways by dx lands in: past each neighbour
  // whose middle its leading edge reaches, with half the space between
  // them (moving left: passes), so tabs of one width move a place a half
  // tab and its space away.
  static int dropIndex(const QList<qreal>& widths, qreal spacing, int from, qreal dx);
  Q_INVOKABLE int dropIndex(int from, qreal dx) const { return dropIndex(m_widths, m_spacing, from, dx); }

  QList<qreal> widths() const { return m_widths; }
  qreal viewWidth() const { return m_viewWidth; }
  qreal step() const { return m_step; }

signals:
  void modelChanged();
  void fontChanged();
  void roomChanged();
  void spacingChanged();
  void chromeChanged();
  void minimumChanged();
  void widthsChanged();

private:
  void update();

  QPointer<QAbstractItemModel> m_model;
  QList<QMetaObject::Connection> m_modelConnections;
  QFont m_font;
  qreal m_room = 0;
  qreal m_spacing = 0;
  qreal m_chrome = 0;
  qreal m_minimum = 0;
  QList<qreal> m_widths;
  qreal m_viewWidth = 0;
  qreal m_step = 0;
};
