#pragma once
// Documents with a given outline, written as objects, for the outline
// model's tests, the outline panel's and its benchmark.

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/tests/pdf_fixture.h"

// One bookmark in document order. page -1 gives no destination; y is from
// the page's top (NaN leaves it unset), zoom 0 none; r < 0 no /C.
struct FixtureBookmark {
  int level = 0;
  QByteArray title;
  int page = -1;
  double y = NAN;
  double zoom = 0;
  bool open = false;
  double r = -1, g = 0, b = 0;
  int flags = 0;
};

// pageCount pages of 612 x 792 points and the bookmarks, whose levels go
// down by at most one step at a time. Objects: 1 catalog, 2 page tree, 3
// the outline root, 4 the pages' content, then the pages, then the items.
inline QByteArray pdfWithOutline(int pageCount, const QList<FixtureBookmark>& items) {
  const int firstPage = 5;
  const int firstItem = firstPage + pageCount;
  const qsizetype n = items.size();
  auto ref = [](int object) { return QByteArray::number(object) + " 0 R"; };
  // Each item's parent (-1 for the root) and children, from the levels.
  std::vector<int> parents(static_cast<size_t>(n), -1);
  std::vector<std::vector<int>> children(static_cast<size_t>(n));
  std::vector<int> top;
  std::vector<int> stack;
  for (int i = 0; i < int(n); ++i) {
    stack.resize(size_t(std::min<qsizetype>(items[i].level, qsizetype(stack.size()))));
    parents[size_t(i)] = stack.empty() ? -1 : stack.back();
    (stack.empty() ? top : children[size_t(stack.back())]).push_back(i);
    stack.push_back(i);
  }
  auto links = [&](const std::vector<int>& kids) {
    if (kids.empty())
      return QByteArray();
    return " /First " + ref(firstItem + kids.front()) + " /Last " + ref(firstItem + kids.back());
  };
  QByteArray kids;
  for (int p = 0; p < pageCount; ++p)
    kids += ref(firstPage + p) + ' ';
  const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /PageMode /UseOutlines >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>",
      "<< /Type /Outlines" + links(top) + " /Count " + QByteArray::number(top.size()) + " >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"};
  for (int p = 0; p < pageCount; ++p)
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                   "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
  for (int i = 0; i < int(n); ++i) {
    const FixtureBookmark& item = items[i];
    const std::vector<int>& siblings = parents[size_t(i)] < 0 ? top : children[size_t(parents[size_t(i)])];
    const auto at = std::find(siblings.begin(), siblings.end(), i) - siblings.begin();
    QByteArray d = "<< /Title (" + item.title + ") /Parent " +
                   (parents[size_t(i)] < 0 ? QByteArray("3 0 R") : ref(firstItem + parents[size_t(i)]));
    if (at > 0)
      d += " /Prev " + ref(firstItem + siblings[size_t(at - 1)]);
    if (size_t(at) + 1 < siblings.size())
      d += " /Next " + ref(firstItem + siblings[size_t(at + 1)]);
    const std::vector<int>& mine = children[size_t(i)];
    if (!mine.empty())
      d += links(mine) + " /Count " + QByteArray::number(item.open ? qsizetype(mine.size()) : -qsizetype(mine.size()));
    if (item.page >= 0)
      d += " /Dest [" + ref(firstPage + item.page) + " /XYZ null " +
           (std::isnan(item.y) ? QByteArray("null") : QByteArray::number(792 - item.y)) + ' ' +
           (item.zoom > 0 ? QByteArray::number(item.zoom) : QByteArray("null")) + ']';
    if (item.r >= 0)
      d += " /C [" + QByteArray::number(item.r) + ' ' + QByteArray::number(item.g) + ' ' +
           QByteArray::number(item.b) + ']';
    if (item.flags)
      d += " /F " + QByteArray::number(item.flags);
    objects.append(d + " >>");
  }
  return pdfFromObjects(objects);
}

// Three top-level bookmarks on pages 1, 5 and 3 (one-based), each with two
// children on its own page.
inline QList<FixtureBookmark> threeByTwoOutline() {
  QList<FixtureBookmark> items;
  const int pages[] = {0, 4, 2};
  for (int t = 0; t < 3; ++t) {
    const QByteArray name = "Chapter " + QByteArray::number(t + 1);
    items.append({0, name, pages[t]});
    for (int c = 0; c < 2; ++c)
      items.append({1, name + '.' + QByteArray::number(c + 1), pages[t]});
  }
  return items;
}
