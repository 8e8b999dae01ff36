/*
 * Exercises the export, copy and clean-up paths on the current document and on copies of the run's
 * own files. Where a part produces a document or workbook, it opens the file again and measures
 * it, so it passes on what was written and not just on the call's return value. checkConversions
 * runs the parts in turn and each reports through run.check. They share the run folder, where
 * images.pdf, compressed.pdf and comments.txt must already lie. checkEditFont edits the document
 * passed in and goes back to the undo position it noted first.
 */
#include "personal_data_copies.h"

#include <kxengine.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "attachments/document_attachments.h"
#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "fonts/installed_font_files.h"
#include "layers/document_layers.h"
#include "pages/document_pages.h"
#include "recognition/document_recognition.h"
#include "redaction/document_redaction.h"
#include "run_folder.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "textedit/document_text.h"
#include "utility_step_tools.h"

namespace SelfTest {

namespace {

// Counted from 0, so the report, which adds 1, calls it page 6.
constexpr int kFontPage = 5;
// Serves twice: as the fewest lines the page may have and, less 1, as the index of the line that
// is edited, the fourth.
constexpr int kLeastFontLines = 4;
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
// In points, like the paper sides above: a page of 594.3 x 842.5 still passes as A4, one of 593 x
// 842 does not.
constexpr double kPaperTolerance = 1.0;
constexpr int kLeastQrSide = 100;
const QString kQrText = QStringLiteral("https://kestrel.test/");

// The archive's worksheets, by their entry names; -1 when it cannot be read.
int worksheets(const QString& path) {
  KxZipReader* zip = kx_zip_open(QDir::toNativeSeparators(path).toUtf8().constData());
  if (!zip)
    return -1;
  // Anchored at both ends, and the name part may hold no slash: "xl/worksheets/sheet1.xml" counts,
  // "xl/worksheets/_rels/sheet1.xml.rels" does not.
  static const QRegularExpression sheet(QStringLiteral("^xl/worksheets/sheet[^/]*\\.xml$"));
  int count = 0;
  const int entries = kx_zip_entry_count(zip);
  for (int k = 0; k < entries; ++k) {
    char* name = kx_zip_entry_name(zip, k);
    if (name && sheet.match(QString::fromUtf8(name)).hasMatch())
      ++count;
    // The name is handed back in every round, matched or not. QString::fromUtf8 has made its own
    // copy by then, so nothing refers to it afterwards.
    kx_free_text(name);
  }
  kx_zip_reader_free(zip);
  return count;
}

void checkTables(Runner& run, EditorDocument& document) {
  const QString path = outFile(run, QStringLiteral("tables.xlsx"));
  const int sheets = document.exports()->exportTables(path);
  // The file is read only after an export that reported sheets. An unreadable archive gives -1,
  // which can't equal a count of 1 or more, so it fails the check.
  const int inFile = sheets > 0 ? worksheets(path) : -1;
  run.check(sheets >= 1 && inFile == sheets,
            QStringLiteral("tables to Excel (%1 sheets, %2 in the file) %3")
                .arg(QString::number(sheets), QString::number(inFile), document.lastError()));
}

void checkBooklet(Runner& run, EditorDocument& document) {
  const QString path = outFile(run, QStringLiteral("booklet.pdf"));
  QString error;
  std::unique_ptr<EditorDocument> copy = document.pages()->saveBooklet(path) ? openForCheck(path, &error) : nullptr;
  const int pages = copy ? copy->pageCount() : 0;
  // A sheet carries four pages, two on each side, and each side is one page of the booklet file.
  // The count is rounded up to whole sheets: 10 pages give (10 + 3) / 4 = 3 sheets and so 6 pages,
  // 8 pages give 2 sheets and 4 pages.
  run.check(copy && pages == (document.pageCount() + 3) / 4 * 2, QStringLiteral("booklet sheets %1").arg(pages));
  if (copy)
    copy->renderPage(0, 0.8, false).save(outFile(run, QStringLiteral("19_booklet.png")));
}

// A landscape page passes with its sides swapped, but both sides must fit the same orientation:
// 595 x 595 fails.
bool isA4(QSizeF size) {
  const auto near = [](double a, double b) { return std::abs(a - b) <= kPaperTolerance; };
  return (near(size.width(), kA4Width) && near(size.height(), kA4Height)) ||
         (near(size.width(), kA4Height) && near(size.height(), kA4Width));
}

void checkResized(Runner& run, EditorDocument& document) {
  const QString path = outFile(run, QStringLiteral("resized_a4.pdf"));
  QString error;
  std::unique_ptr<EditorDocument> copy =
      document.pages()->saveResized(QStringLiteral("A4"), 10, path) ? openForCheck(path, &error) : nullptr;
  const int pages = copy ? copy->pageCount() : 0;
  // Starts false without a copy, and the loop stops at the first page of another size. A copy with
  // no pages would leave it true, which is why the page count is compared as well.
  bool a4 = copy != nullptr;
  for (int page = 0; a4 && page < pages; ++page)
    a4 = isA4(copy->pageSize(page));
  run.check(copy && pages == document.pageCount() && a4, QStringLiteral("resize to A4 (%1 pages)").arg(pages));
}

// A fresh copy of one of the run's own files, opened; null with a failed
// check under label when it is missing or does not open.
std::unique_ptr<EditorDocument> runCopy(Runner& run, const QString& from, const QString& to, const QString& label) {
  // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
  removeFromRunFolder(run.outDir, to);
  QString error;
  std::unique_ptr<EditorDocument> copy;
  if (QFile::copy(outFile(run, from), outFile(run, to)))
    copy = openForCheck(outFile(run, to), &error);
  else
    error = QStringLiteral("not copied");
  if (!copy)
    run.check(false, QStringLiteral("%1 (%2 did not open: %3)").arg(label, from, error));
  return copy;
}

void checkScanCleanUp(Runner& run) {
  std::unique_ptr<EditorDocument> copy =
      runCopy(run, QStringLiteral("images.pdf"), QStringLiteral("scan-test.pdf"), QStringLiteral("scan clean-up"));
  if (!copy)
    return;
  // The count must be exactly 2, so a change in what images.pdf holds may need a matching change
  // here. The first page must also still render.
  const int enhanced = copy->recognition()->enhanceScans({}, true, true, true);
  run.check(enhanced == 2 && !copy->renderPage(0, 0.5, false).isNull(),
            QStringLiteral("scan clean-up (%1) %2").arg(QString::number(enhanced), copy->lastError()));
  copy->renderPage(0, 0.8, false).save(outFile(run, QStringLiteral("20b_scan_fixed.png")));
}

void checkSanitise(Runner& run) {
  const QString label = QStringLiteral("sanitize");
  std::unique_ptr<EditorDocument> dirty =
      runCopy(run, QStringLiteral("compressed.pdf"), QStringLiteral("dirty.pdf"), label);
  if (!dirty)
    return;
  // Both fields get text first; without it, finding them empty in the sanitised copy would prove
  // nothing.
  dirty->setMetadata({{QStringLiteral("title"), QStringLiteral("비밀 제목")},
                      {QStringLiteral("author"), QStringLiteral("작성자")}});
  dirty->attachments()->addAttachment(0, QPointF(40, 40), outFile(run, QStringLiteral("comments.txt")));
  // Has to be 1: compressed.pdf must come without attachments and the addition must have worked,
  // or the 0 expected afterwards would say nothing about the sanitising.
  const int attachedBefore = int(dirty->attachments()->attachments().size());
  const QString path = outFile(run, QStringLiteral("clean.pdf"));
  QString error;
  std::unique_ptr<EditorDocument> clean =
      dirty->redaction()->sanitizeTo(path, {{QStringLiteral("attachments"), true}}) ? openForCheck(path, &error)
                                                                                     : nullptr;
  const QVariantMap information = clean ? clean->metadata() : QVariantMap();
  const QString title = information.value(QStringLiteral("title")).toString();
  // -1 tells a copy that was not written or did not open from one that opened with no attachments.
  const int attachedAfter = clean ? int(clean->attachments()->attachments().size()) : -1;
  run.check(clean && title.isEmpty() && information.value(QStringLiteral("author")).toString().isEmpty() &&
                attachedBefore == 1 && attachedAfter == 0,
            QStringLiteral("sanitize (title='%1', attachments %2 -> %3) %4")
                .arg(title, QString::number(attachedBefore), QString::number(attachedAfter), dirty->lastError()));
}

void checkQr(Runner& run) {
  const QString address = run.app->makeQr(kQrText);
  QImage picture;
  // The picture comes as a data address, whose Base64 part follows the first comma. An answer
  // without a comma gives -1 and fails before anything is decoded; the picture then stays null and
  // is reported as 0x0.
  const qsizetype comma = address.indexOf(QLatin1Char(','));
  const bool loaded = comma > 0 && picture.loadFromData(QByteArray::fromBase64(address.mid(comma + 1).toLatin1()));
  run.check(loaded && picture.width() >= kLeastQrSide,
            QStringLiteral("QR code %1x%2").arg(picture.width()).arg(picture.height()));
  picture.save(outFile(run, QStringLiteral("21_qr.png")));
}

// Font names inside a PDF are usually written without spaces and may carry a prefix or a style.
// Squeezed, the family "Noto Sans" becomes "notosans" and is found in "ABCDEF+NotoSans-Regular".
QString squeezed(const QString& name) { return name.simplified().remove(QLatin1Char(' ')).toLower(); }

void checkEditFont(Runner& run, EditorDocument& document) {
  const QList<PageTextBox> lines = document.textPages().pageLines(kFontPage);
  if (lines.size() < kLeastFontLines) {
    run.check(false, QStringLiteral("edit with chosen font (page %1 has %2 lines)")
                         .arg(QString::number(kFontPage + 1), QString::number(lines.size())));
    return;
  }
  // The line is looked up by this point before and after the edit, so both readings concern the
  // same place on the page.
  const QPointF point = lines.at(kLeastFontLines - 1).box.center();
  const PageTextLine line = document.textPages().lineAt(kFontPage, point);
  // Taken before the edit, so that undoTo at the end removes what was added since.
  const int mark = document.undoPosition();
  document.setEditFont(QStringLiteral("batang"));
  QString notice;
  // The line is rewritten with its own text: the font is what should change, and comparing the
  // text afterwards shows whether the characters survived the switch.
  const bool edited = document.textEdits()->editTextLine(kFontPage, line, line.text, &notice, 0, QColor());
  // Reset straight after the edit, whether it worked or not, so that later edits of the document
  // don't inherit the font.
  document.setEditFont(QString());
  const PageTextLine after = document.textPages().lineAt(kFontPage, point);
  const QString family = keyFontFamily(QStringLiteral("batang"));
  // An empty family has to be ruled out first, because every string contains the empty string.
  const bool inFamily = !family.isEmpty() && squeezed(after.fontName).contains(squeezed(family));
  run.check(edited && notice.isEmpty() && after.text == line.text && inFamily,
            QStringLiteral("edit with chosen font %1 (%2 in %3)").arg(notice, after.fontName, family));
  undoTo(document, mark);
}

}  // namespace

void checkConversions(Runner& run, EditorDocument& document) {
  checkTables(run, document);
  checkBooklet(run, document);
  checkResized(run, document);
  checkScanCleanUp(run);
  checkSanitise(run);
  checkQr(run);
  // Holds only for a document without layers, which the caller has to supply.
  run.check(document.layers()->layers().isEmpty(), QStringLiteral("no layers listed"));
  checkEditFont(run, document);
}

}  // namespace SelfTest
