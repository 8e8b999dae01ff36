/*
 * Gives each tab of a strip its width from the model's names, the font and four measures. A change
 * in any of these ends in update(), which measures the names, has share() fit them into the room,
 * derives the strip's view width and scroll step, and signals only when a result differs. Dropping
 * a dragged tab is worked out from the same widths, so it matches what is shown.
 */
#include "tab_widths.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numeric>

QList<qreal> TabWidths::share(const QList<qreal>& natural, qreal room, qreal spacing, qreal minimum) {
  const qsizetype count = natural.size();
  if (count == 0)
    return {};
  // Only the gaps between tabs count: three tabs 2 apart in a room of 600 leave 596 for the tabs.
  const qreal tabsRoom = room - spacing * qreal(count - 1);
  if (std::accumulate(natural.cbegin(), natural.cend(), qreal(0)) <= tabsRoom)
    return natural;
  if (tabsRoom < minimum * qreal(count))
    return QList<qreal>(count, minimum);
  // The narrowest keep their widths while they are within an even share of
  // what the wider leave; the cap is the share where that stops.
  QList<qreal> sorted = natural;
  std::sort(sorted.begin(), sorted.end());
  qreal left = tabsRoom;
  qreal cap = minimum;
  // For widths 100, 300 and 400 in 596, the even share starts near 198.7, so 100 stays and leaves
  // 496; the next share is 248, which 300 exceeds, so the cap is 248. Since the sum is known to
  // exceed the room, some width passes its share and sets the cap.
  for (qsizetype i = 0; i < count; ++i) {
    const qreal even = left / qreal(count - i);
    if (sorted.at(i) > even) {
      // Whole pixels keep the titles' letters on the pixel grid.
      cap = std::max(minimum, std::floor(even));
      break;
    }
    left -= sorted.at(i);
  }
  QList<qreal> widths;
  widths.reserve(count);
  // Walks the unsorted list, so each width stays at its own tab's place.
  for (const qreal width : natural)
    widths.append(std::min(width, cap));
  return widths;
}

int TabWidths::dropIndex(const QList<qreal>& widths, qreal spacing, int from, qreal dx) {
  const int count = int(widths.size());
  if (from < 0 || from >= count)
    return from;
  QList<qreal> left(count);
  for (int i = 1; i < count; ++i)
    left[i] = left[i - 1] + widths[i - 1] + spacing;
  int to = from;
  if (dx > 0) {
    // With widths 300, 100, 100, 300 and spacing 2, tab 0 moved by 51 has its edge at 300 + 51 + 1
    // = 352, exactly the middle of tab 1 (302 + 50), and takes place 1.
    const qreal edge = left[from] + widths[from] + dx + spacing / 2;
    while (to + 1 < count && edge >= left[to + 1] + widths[to + 1] / 2)
      ++to;
  } else {
    const qreal edge = left[from] + dx - spacing / 2;
    while (to > 0 && edge < left[to - 1] + widths[to - 1] / 2)
      --to;
  }
  return to;
}

QObject* TabWidths::model() const { return m_model.data(); }

void TabWidths::setModel(QObject* object) {
  auto* model = qobject_cast<QAbstractItemModel*>(object);
  if (m_model == model)
    return;
  // Without this a replaced model that lives on would keep triggering updates here.
  for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
    disconnect(connection);
  m_modelConnections.clear();
  m_model = model;
  if (model) {
    // Names change with a save under another name; rows come, go and move.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      m_modelConnections.append(connect(model, signal, this, &TabWidths::update));
    m_modelConnections.append(connect(model, &QAbstractItemModel::rowsMoved, this, &TabWidths::update));
    m_modelConnections.append(connect(model, &QAbstractItemModel::dataChanged, this, &TabWidths::update));
    m_modelConnections.append(connect(model, &QAbstractItemModel::modelReset, this, &TabWidths::update));
    m_modelConnections.append(connect(model, &QAbstractItemModel::layoutChanged, this, &TabWidths::update));
  }
  emit modelChanged();
  update();
}

void TabWidths::setFont(const QFont& font) {
  if (m_font == font)
    return;
  m_font = font;
  emit fontChanged();
  update();
}

void TabWidths::setRoom(qreal room) {
  if (qFuzzyCompare(m_room, room))
    return;
  m_room = room;
  emit roomChanged();
  update();
}

void TabWidths::setSpacing(qreal spacing) {
  if (qFuzzyCompare(m_spacing, spacing))
    return;
  m_spacing = spacing;
  emit spacingChanged();
  update();
}

void TabWidths::setChrome(qreal chrome) {
  if (qFuzzyCompare(m_chrome, chrome))
    return;
  m_chrome = chrome;
  emit chromeChanged();
  update();
}

void TabWidths::setMinimum(qreal minimum) {
  if (qFuzzyCompare(m_minimum, minimum))
    return;
  m_minimum = minimum;
  emit minimumChanged();
  update();
}

void TabWidths::update() {
  QList<qreal> natural;
  if (m_model) {
    const int nameRole = m_model->roleNames().key("name", -1);
    const QFontMetricsF metrics(m_font);
    for (int row = 0; row < m_model->rowCount(); ++row) {
      const QString name = m_model->index(row, 0).data(nameRole).toString();
      // Whole pixels, and one more: the title's own layout may round its
      // advance up.
      natural.append(m_chrome + std::ceil(metrics.horizontalAdvance(name)) + 1);
    }
  }
  const QList<qreal> widths = share(natural, m_room, m_spacing, m_minimum);
  const qreal content =
      std::accumulate(widths.cbegin(), widths.cend(), qreal(0)) + m_spacing * qreal(std::max<qsizetype>(0, widths.size() - 1));
  qreal view = content;
  qreal step = 0;
  if (content > m_room) {
    // Only whole tabs, all of one width now; at least the part of one.
    step = m_minimum + m_spacing;
    // The last tab in view needs no gap after it, hence the added spacing: room 800, minimum 110
    // and spacing 2 give floor(802 / 112) = 7 tabs and a view of 782.
    const qreal whole = std::floor((m_room + m_spacing) / step);
    view = whole >= 1 ? whole * step - m_spacing : m_room;
  }
  // qFuzzyCompare is relative and fails to match values near 0; the added 1 makes it usable for a
  // step that is 0 while all tabs fit.
  if (widths == m_widths && qFuzzyCompare(view + 1, m_viewWidth + 1) && qFuzzyCompare(step + 1, m_step + 1))
    return;
  m_widths = widths;
  m_viewWidth = std::max<qreal>(0, view);
  m_step = step;
  emit widthsChanged();
}
