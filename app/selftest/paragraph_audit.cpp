/*
 * Rewrites the paragraphs and lines of a copied PDF with their own unchanged text and checks that
 * they stay where they were. auditParagraphs copies and opens the file, runs the paragraph pass
 * over the pages, then the line pass, and turns the totals in Counts into two checks. Both passes
 * edit the same open document, so lines are judged against the state the paragraph pass left. Each
 * edit is judged by reading the page again and comparing that with the record taken before it.
 */
#include "paragraph_audit.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>

#include "editor/editor_document.h"
#include "runner.h"

namespace SelfTest {

namespace {

// How many characters a report line quotes.
constexpr int kQuotedEnd = 6;
constexpr int kQuotedParagraph = 24;
constexpr int kQuotedLine = 20;
// Edges may move by this share of a line pitch (a paragraph) or of the
// font size (a line).
constexpr double kTolerance = 0.4;
// Limits the lines rewritten in the whole document, not on each page.
constexpr int kMostLines = 80;
constexpr int kLoggedLines = 8;
// A line counts as horizontal up to this vertical part of its direction.
constexpr double kLevel = 0.01;

using TextBlock = DocumentText::TextBlock;

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

QString corners(const QRectF& r) {
  return QStringLiteral("%1,%2-%3,%4").arg(oneDecimal(r.left()), oneDecimal(r.top()), oneDecimal(r.right()),
                                          oneDecimal(r.bottom()));
}

// What the page's lines now hold inside the rectangle grown by a point:
// their texts joined and their boxes united (null for none).
struct FoundInPlace {
  QString text;
  QRectF box;
};
FoundInPlace foundIn(const EditorDocument& document, int page, const QRectF& rect) {
  const QRectF area = rect.adjusted(-1, -1, 1, 1);
  FoundInPlace found;
  for (const PageTextBox& line : document.textPages().pageLines(page)) {
    // The centre decides: a line that sticks out of the area still counts whole, and one that only
    // reaches into it does not.
    if (!area.contains(line.box.center()))
      continue;
    found.text += line.text;
    found.box = found.box.isNull() ? line.box : found.box.united(line.box);
  }
  return found;
}

// The page's paragraphs of two lines or more, each met first at one of its
// lines and overlapping none met before.
QList<TextBlock> paragraphsOf(const EditorDocument& document, int page) {
  QList<TextBlock> kept;
  for (const PageTextBox& line : document.textPages().pageLines(page)) {
    TextBlock block = document.textEdits()->blockAt(page, line.box.center());
    if (!block.found || block.lines.size() < 2)
      continue;
    // A paragraph of three lines is met three times. The second and third meeting return a block
    // that overlaps the one already kept and are dropped here.
    if (std::none_of(kept.cbegin(), kept.cend(), [&](const TextBlock& k) { return k.rect.intersects(block.rect); }))
      kept.append(std::move(block));
  }
  return kept;
}

// Totals over all pages, passed by reference through both passes. linesChanged also limits the
// log, and lines ends the line pass.
struct Counts {
  int paragraphs = 0;
  int paragraphsChanged = 0;
  int replacementFonts = 0;
  int lines = 0;
  int linesChanged = 0;
  int mixedSkipped = 0;
};

void auditParagraphsOfPage(Runner& run, EditorDocument& document, int page, Counts& counts) {
  // The list is complete before the first edit, so rewriting one paragraph cannot change which
  // others are visited.
  for (const TextBlock& old : paragraphsOf(document, page)) {
    QString notice;
    const bool edited = document.textEdits()->editBlock(page, old, old.text, &notice);
    // A notice of whatever wording counts as a replacement font, and it does so even when the
    // paragraph turns out to have problems.
    if (!notice.isEmpty())
      ++counts.replacementFonts;
    // Looked up where the first line used to be. A paragraph that has left that place is not found
    // there and is reported as not written.
    const TextBlock rewritten = document.textEdits()->blockAt(page, old.lines.first().box.center());
    const QStringList problems =
        paragraphProblems(old, edited, rewritten, foundIn(document, page, old.rect).text);
    ++counts.paragraphs;
    if (!problems.isEmpty()) {
      ++counts.paragraphsChanged;
      run.log(QStringLiteral("  p%1 [%2] %3 {%4}")
                  .arg(page + 1)
                  .arg(problems.join(QStringLiteral("; ")), old.text.left(kQuotedParagraph), notice));
    } else if (!notice.isEmpty()) {
      run.log(QStringLiteral("  p%1 ok, note: %2").arg(page + 1).arg(notice));
    }
  }
}

void auditLinesOfPage(Runner& run, EditorDocument& document, int page, Counts& counts) {
  for (const PageTextBox& listed : document.textPages().pageLines(page)) {
    if (counts.lines >= kMostLines)
      return;
    // The listed box only gives a place to ask at. The line is read there now, after the edits to
    // the lines before it, so old describes the page just before this edit.
    const PageTextLine old = document.textPages().lineAt(page, listed.box.center());
    if (!old.found || old.text.trimmed().isEmpty() || std::abs(old.dirY) > kLevel)
      continue;
    // Mixed-style lines are counted apart and do not use up the limit of 80.
    if (old.mixedStyle) {
      ++counts.mixedSkipped;
      continue;
    }
    QString notice;
    const bool edited = document.textEdits()->editTextLine(page, old, old.text, &notice, 0, QColor());
    const FoundInPlace found = foundIn(document, page, old.box);
    ++counts.lines;
    if (lineInPlace(old, edited, found.text, found.box))
      continue;
    // Raised for each changed line but logged only up to 8: the eighth still gets its report line,
    // the ninth is just counted.
    if (++counts.linesChanged > kLoggedLines)
      continue;
    run.log(QStringLiteral("  line p%1 '%2' -> '%3' x %4-%5 -> %6-%7 {%8}")
                .arg(page + 1)
                .arg(old.text.left(kQuotedLine), found.text.left(kQuotedLine), oneDecimal(old.box.left()),
                     oneDecimal(old.box.right()), oneDecimal(found.box.left()), oneDecimal(found.box.right()),
                     notice));
  }
}

}  // namespace

// Drops spaces and line feeds alone, so "a b\nc" and "ab c" compare equal and a different spacing
// or wrap is no change of text. Tabs and other blanks stay and do count.
QString squeezed(const QString& text) {
  QString out = text;
  out.remove(u' ');
  out.remove(u'\n');
  return out;
}

QStringList paragraphProblems(const TextBlock& old, bool written, const TextBlock& rewritten,
                              const QString& foundInPlace) {
  // Without a rewritten block there is nothing to compare, so this is then the sole problem
  // reported.
  if (!written || !rewritten.found)
    return {QStringLiteral("not written")};
  QStringList problems;
  if (old.lines.size() != rewritten.lines.size()) {
    problems << QStringLiteral("lines %1 -> %2").arg(old.lines.size()).arg(rewritten.lines.size());
  } else {
    for (qsizetype i = 0; i < old.lines.size(); ++i) {
      const QString& before = old.lines[i].text;
      const QString& after = rewritten.lines[i].text;
      if (squeezed(before) != squeezed(after)) {
        problems << QStringLiteral("line %1 ends '%2' -> '%3'")
                        .arg(i + 1)
                        .arg(before.right(kQuotedEnd), after.right(kQuotedEnd));
        // One word pushed to the next line can shift all the lines after it, so only the first
        // difference is named.
        break;
      }
    }
  }
  const QString before = squeezed(old.text);
  const QString after = squeezed(rewritten.text);
  if (before != after) {
    // Given both ends, std::mismatch stops at the shorter text. For "abcdef" and "abXdef" at is 2,
    // and the report quotes 'cdef' and 'Xdef'. If one text is the start of the other, the shorter
    // one is quoted as empty.
    const auto [b, a] = std::mismatch(before.cbegin(), before.cend(), after.cbegin(), after.cend());
    const qsizetype at = b - before.cbegin();
    problems << QStringLiteral("text differs at '%1' -> '%2'").arg(before.mid(at, kQuotedEnd), after.mid(at, kQuotedEnd));
  }
  // The text in place covers whatever lies in the old rectangle. Glyphs left under the new ones
  // would make "ab" read as "abab", though the rewritten block itself may look right.
  if (after != squeezed(foundInPlace))
    problems << QStringLiteral("old glyphs left");
  // With a line spacing of 15 points an edge may move by 6.
  const double tolerance = kTolerance * old.lineSpacing;
  const QRectF& was = old.rect;
  const QRectF& now = rewritten.rect;
  // The right edge is tested only for growth, so a narrower paragraph passes. The bottom and left
  // edges count in both directions, and the top is not compared.
  if (std::abs(now.bottom() - was.bottom()) > tolerance || now.right() > was.right() + tolerance ||
      std::abs(now.left() - was.left()) > tolerance)
    problems << QStringLiteral("box %1 -> %2").arg(corners(was), corners(now));
  return problems;
}

// Stricter than the paragraph test: the right edge may not draw in beyond the tolerance either,
// which is 4 points at a font size of 10. Empty text fails before the boxes are compared, so a
// null box is never measured.
bool lineInPlace(const PageTextLine& old, bool written, const QString& foundText, const QRectF& foundBox) {
  const double tolerance = kTolerance * old.fontSize;
  return written && !foundText.isEmpty() && squeezed(foundText) == squeezed(old.text) &&
         std::abs(foundBox.left() - old.box.left()) <= tolerance &&
         std::abs(foundBox.right() - old.box.right()) <= tolerance &&
         std::abs(foundBox.bottom() - old.box.bottom()) <= tolerance;
}

void auditParagraphs(Runner& run, const QString& path) {
  if (path.isEmpty()) {
    run.log(QStringLiteral("  paragraph audit: skipped (KESTREL_TEST_EDIT_PDF not set)"));
    return;
  }
  const QDir out(run.outDir);
  const QString copy = out.filePath(QStringLiteral("edit-audit.pdf"));
  // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
  QFile::remove(copy);
  // A failed copy is not reported on its own: the open fails then.
  if (QFile::copy(path, copy))
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
  // Never shown and gone when the step ends.
  const auto document = std::make_unique<EditorDocument>();
  QString message;
  if (document->open(copy, QString(), &message) != PdfDocument::Opened) {
    run.check(false, QStringLiteral("paragraph audit: open %1 (%2)").arg(path, message));
    return;
  }
  Counts counts;
  for (int page = 0; page < document->pageCount(); ++page)
    auditParagraphsOfPage(run, *document, page, counts);
  // Stops opening further pages once 80 lines are done, whereas the paragraph pass above covers
  // the whole document.
  for (int page = 0; page < document->pageCount() && counts.lines < kMostLines; ++page)
    auditLinesOfPage(run, *document, page, counts);
  // Passes when no line was rewritten at all, unlike the paragraph check below, which needs at
  // least one paragraph.
  run.check(counts.linesChanged == 0,
            QStringLiteral("line audit: %1 lines rewritten in place, %2 moved or changed (%3 mixed-style lines skipped)")
                .arg(counts.lines)
                .arg(counts.linesChanged)
                .arg(counts.mixedSkipped));
  // The edited copy is kept for a look; a failed save is not reported.
  document->saveAs(out.filePath(QStringLiteral("edit-audit-after.pdf")), PdfDocument::SaveSettings{});
  // Replacement fonts are only reported in the message and do not fail the check.
  run.check(counts.paragraphsChanged == 0 && counts.paragraphs > 0,
            QStringLiteral("paragraph audit: %1 paragraphs rewritten in place, %2 moved or changed, %3 with a "
                           "replacement font")
                .arg(counts.paragraphs)
                .arg(counts.paragraphsChanged)
                .arg(counts.replacementFonts));
}

}  // namespace SelfTest
