#include "frame_nodes.h"

#include <QList>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <algorithm>

namespace {

// How far ahead a node that draws the same is looked for: a tile that
// arrived or went shifts the nodes after it by one or a few.
constexpr int kLookAhead = 8;

const QSGRectangleNode* asRect(const QSGNode* node) { return dynamic_cast<const QSGRectangleNode*>(node); }
const QSGImageNode* asImage(const QSGNode* node) { return dynamic_cast<const QSGImageNode*>(node); }

// Qt 6.4's OpenGL rectangle node answers no colour (an invalid one): its
// colour cannot be compared, so such a node is made anew each frame, as
// before.
bool colourKnown(const QSGRectangleNode* node) { return node->color().isValid(); }

// Whether the two nodes draw the same thing at the same place.
bool same(const QSGNode* a, const QSGNode* b) {
  if (const QSGRectangleNode* x = asRect(a)) {
    const QSGRectangleNode* y = asRect(b);
    return y && colourKnown(x) && colourKnown(y) && x->rect() == y->rect() && x->color() == y->color();
  }
  if (const QSGImageNode* x = asImage(a)) {
    const QSGImageNode* y = asImage(b);
    return y && x->texture() == y->texture() && x->rect() == y->rect() && x->sourceRect() == y->sourceRect() &&
           x->filtering() == y->filtering() && !x->ownsTexture() && !y->ownsTexture();
  }
  return false;
}

// Gives kept what made draws when the two are of one kind, setting only
// what differs: a setter marks its node dirty even when the value is the
// same. False when they are not of one kind.
bool takeOver(QSGNode* kept, const QSGNode* made) {
  if (auto* to = dynamic_cast<QSGRectangleNode*>(kept)) {
    const QSGRectangleNode* from = asRect(made);
    if (!from || !colourKnown(to) || !colourKnown(from))
      return false;
    if (to->rect() != from->rect())
      to->setRect(from->rect());
    if (to->color() != from->color())
      to->setColor(from->color());
    return true;
  }
  if (auto* to = dynamic_cast<QSGImageNode*>(kept)) {
    const QSGImageNode* from = asImage(made);
    // A node owning its texture would delete it when given another.
    if (!from || to->ownsTexture() || from->ownsTexture() || to->filtering() != from->filtering())
      return false;
    if (to->texture() != from->texture())
      to->setTexture(from->texture());
    if (to->rect() != from->rect())
      to->setRect(from->rect());
    if (to->sourceRect() != from->sourceRect())
      to->setSourceRect(from->sourceRect());
    return true;
  }
  return false;
}

QList<QSGNode*> children(QSGNode* parent) {
  QList<QSGNode*> nodes;
  for (QSGNode* node = parent->firstChild(); node; node = node->nextSibling())
    nodes.append(node);
  return nodes;
}

// The offset from `from` of the first of the next kLookAhead nodes that
// draws the same as node, or -1.
qsizetype sameAhead(const QList<QSGNode*>& nodes, qsizetype from, const QSGNode* node) {
  const qsizetype end = std::min(nodes.size(), from + 1 + kLookAhead);
  for (qsizetype i = from + 1; i < end; ++i)
    if (same(nodes.at(i), node))
      return i - from;
  return -1;
}

void drop(QSGNode* parent, QSGNode* node) {
  parent->removeChildNode(node);
  delete node;
}

}  // namespace

namespace framenodes {

void carryOver(QSGNode* old, QSGNode* fresh) {
  const QList<QSGNode*> was = children(old);
  const QList<QSGNode*> made = children(fresh);
  fresh->removeAllChildNodes();
  qsizetype i = 0;
  for (qsizetype j = 0; j < made.size(); ++j) {
    QSGNode* node = made.at(j);
    QSGNode* kept = i < was.size() ? was.at(i) : nullptr;
    if (kept && same(kept, node)) {
      delete node;
      ++i;
      continue;
    }
    // Nodes gone from before this one: they go, the same one stays.
    if (const qsizetype skip = kept ? sameAhead(was, i, node) : -1; skip > 0) {
      for (qsizetype k = i; k < i + skip; ++k)
        drop(old, was.at(k));
      i += skip + 1;
      delete node;
      continue;
    }
    // A node new before one that stays: it goes in before it.
    if (kept && sameAhead(made, j, kept) > 0) {
      old->insertChildNodeBefore(node, kept);
      continue;
    }
    if (kept && takeOver(kept, node)) {
      delete node;
      ++i;
      continue;
    }
    if (kept) {
      old->insertChildNodeBefore(node, kept);
      drop(old, kept);
      ++i;
    } else {
      old->appendChildNode(node);
    }
  }
  for (; i < was.size(); ++i)
    drop(old, was.at(i));
}

}  // namespace framenodes
