// Bookmarks made from the text: lines that look like headings by their
// size, weight and numbering, each given a level by its size, written as a
// new outline through the bookmark edits (one undo step on the bookmark
// thread). Finding reads text pages through the cache, so it runs on any
// thread; PageToolJob runs it on the pool and writes on the GUI thread.

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "bookmark_rows.h"
#include "document/char_line.h"
#include "document/text_page.h"
#include "document_bookmarks.h"

namespace {

// Chapter and section numbering at the start of a line: "제 3 장", "2.1 ",
// "4) ", "IV. ", "가. ", "Chapter 7", letter case aside.
const QRegularExpression& headingPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^(제\s*\d+\s*[장절편부]|\d+(\.\d+)*[.)]?\s|[IVX]+\.\s|[가-하]\.\s|Chapter\s+\d+))re"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

bool numbered(const QString& text) { return headingPattern().match(text).hasMatch(); }

// Sizes as keys of tenths of a point, halves away from zero.
long sizeKey(float size) { return std::lround(double(size) * 10); }

// What is kept of a line that may become a heading.
struct LineLook {
  QString text;  // simplified
  float size = 0;
  float top = 0;
  bool bold = false;
};

// The text size most characters of the document are set in: 10 points
// without text. Ties go to the smaller size.
float bodySize(const std::map<long, qint64>& characters) {
  long best = 100;
  qint64 most = -1;
  for (const auto& [key, count] : characters) {
    if (count > most) {
      most = count;
      best = key;
    }
  }
  return float(best) / 10.0f;
}

// The larger the size, the higher the heading: the largest is level 1, the
// next level 2, every smaller one level 3.
void giveLevels(QList<DocumentBookmarks::Heading>& headings) {
  std::set<long, std::greater<>> sizes;
  for (const DocumentBookmarks::Heading& heading : std::as_const(headings))
    sizes.insert(std::lround(double(heading.size)));
  for (DocumentBookmarks::Heading& heading : headings) {
    const auto at = sizes.find(std::lround(double(heading.size)));
    heading.level = std::min(3, 1 + int(std::distance(sizes.begin(), at)));
  }
}

QString noHeadingsText() {
  return QCoreApplication::translate("DocumentBookmarks", "제목으로 보이는 글자를 찾지 못했습니다.");
}

}  // namespace

QList<DocumentBookmarks::Heading> DocumentBookmarks::findHeadings(const PdfDocument::KeepGoing& keepGoing) const {
  const int pages = m_document->pageCount();
  // Only lines short, level and long enough to be headings are kept; every
  // line counts towards the body size.
  std::vector<std::vector<LineLook>> looks(size_t(std::max(0, pages)));
  std::map<long, qint64> characters;
  for (int page = 0; page < pages; ++page) {
    if (keepGoing && !keepGoing(page, pages))
      return {};
    for (CharLine& line : pageCharLines(m_document->textPages().textPage(page).get())) {
      characters[sizeKey(line.averageSize)] += line.text.size();
      QString text = line.text.simplified();
      if (text.size() < 2 || text.size() > 70 || std::abs(line.direction.y()) > 0.1)
        continue;
      looks[size_t(page)].push_back({std::move(text), line.averageSize, float(line.lineRect.top()), line.bold});
    }
  }
  const float body = bodySize(characters);
  QList<Heading> headings;
  for (int page = 0; page < pages; ++page) {
    for (LineLook& look : looks[size_t(page)]) {
      const bool isNumbered = numbered(look.text);
      const bool numberedAtBody = look.bold && look.size >= body * 0.98f && isNumbered;
      if (look.size < body * 1.18f && !numberedAtBody)
        continue;
      // A large sentence, not a heading.
      if (look.text.endsWith(QLatin1Char('.')) && !isNumbered)
        continue;
      headings.append({page, std::move(look.text), look.size, look.top, 1});
    }
  }
  // Running heads and feet repeat on many pages; numbered headings may
  // repeat ("1. Summary" in every chapter).
  QHash<QString, int> repeats;
  for (const Heading& heading : std::as_const(headings))
    ++repeats[heading.text];
  headings.removeIf(
      [&repeats](const Heading& heading) { return repeats.value(heading.text) >= 3 && !numbered(heading.text); });
  giveLevels(headings);
  return headings;
}

bool DocumentBookmarks::writeHeadingOutline(const QList<Heading>& headings, bool replaceExisting) {
  if (!m_document->handle())
    return false;
  // A refusal because another bookmark edit runs is told by
  // bookmarkEditFailed; no older text may stand for it.
  m_document->setLastError(headings.isEmpty() ? noHeadingsText() : QString());
  if (headings.isEmpty())
    return false;
  // Run on the bookmark thread over the outline as it is then.
  BookmarkChange change = [this, headings, replaceExisting](BookmarkRows& edit, int& reveal) {
    if (edit.size() > 0 && !replaceExisting) {
      edit.error = QCoreApplication::translate("DocumentBookmarks", "이미 목차가 있습니다.");
      return false;
    }
    const int pages = m_document->pageCount();
    const size_t count = size_t(headings.size());
    edit.newTitles.clear();
    edit.newTitles.reserve(count);
    for (const Heading& heading : headings) {
      if (heading.page < 0 || heading.page >= pages) {
        // Named like the bad rows of the other edits.
        edit.error = QStringLiteral("page");
        return false;
      }
      edit.newTitles.push_back(heading.text.toUtf8());
    }
    edit.rows.assign(count, KxOutlineItem{});
    edit.zooms.assign(count, 0.0f);
    edit.sources.assign(count, 0);
    // A heading a level below nothing moves up: a level 3 right after a
    // level 1 becomes its child.
    int previous = -1;
    for (size_t i = 0; i < count; ++i) {
      const Heading& heading = headings[qsizetype(i)];
      KxOutlineItem& row = edit.rows[i];
      row.level = std::min(std::clamp(heading.level, 1, 3) - 1, previous + 1);
      previous = row.level;
      row.title = edit.newTitles[i].data();
      row.page = heading.page;
      row.x = std::nanf("");
      // Shown with a little room above the heading; the page top for one
      // closer to it than that.
      row.y = std::max(0.0f, heading.top - 6);
      row.open = 0;
    }
    reveal = 0;
    return true;
  };
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "목차 자동 만들기"), std::move(change));
}

int DocumentBookmarks::autoBookmarks(bool replaceExisting) {
  const QList<Heading> headings = findHeadings({});
  return writeHeadingOutline(headings, replaceExisting) ? int(headings.size()) : 0;
}
