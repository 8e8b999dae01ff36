// Page labels on the real engine: the label of a page and the page a typed
// label names, their numbering, the ranges read and replaced in one undo
// step (the stored tree as mutool shows it), the engine's refusals, a tree
// of 100,000 entries, and the page a typed label finds against the engine's
// own label of every page, after every kind of change.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "document/document_page_labels.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

QByteArray pages(int count, const QByteArray& labels) {
  return pdfWithPages(QList<QByteArray>(count, "0 0 200 200"), labels.isEmpty() ? labels : "/PageLabels " + labels);
}

QVariantMap range(int start, const QString& style, int first = 1, const QString& prefix = {}) {
  return {{"start", start}, {"style", style}, {"first", first}, {"prefix", prefix}};
}

// Every page's label as the engine gives it when it opens the file itself,
// a page without one by its number.
QStringList engineLabels(const QString& path) {
  KxDocument* opened = nullptr;
  QStringList labels;
  if (kx_open(path.toUtf8().constData(), nullptr, &opened) != KX_OK)
    return labels;
  for (int page = 0; page < kx_doc_page_count(opened); ++page) {
    char* text = kx_doc_page_label(opened, page);
    const QString label = QString::fromUtf8(text);
    kx_free_text(text);
    labels.append(label.isEmpty() ? QString::number(page + 1) : label);
  }
  kx_close(opened);
  return labels;
}

// The page pageForLabel must give for a label: the first whose engine label
// matches regardless of case.
int firstPageLabelled(const PdfDocument& doc, const QString& label) {
  for (int page = 0; page < doc.pageCount(); ++page)
    if (doc.labels()->pageLabel(page).compare(label, Qt::CaseInsensitive) == 0)
      return page;
  return -1;
}

QString mutoolLabels(const QString& path) {
  return QString::fromUtf8(runTool("mutool", {"show", path, "trailer/Root/PageLabels"})).simplified();
}

}  // namespace

class PdfDocumentPageLabelsTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void formatPageLabel_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    QTest::newRow("upper roman") << "R" << "" << 1994 << "MCMXCIV";
    QTest::newRow("lower roman") << "r" << "" << 4 << "iv";
    QTest::newRow("thousands as m's") << "r" << "" << 4000 << "mmmm";
    QTest::newRow("roman past 100000 in decimal") << "r" << "" << 100001 << "100001";
    QTest::newRow("roman of 0 in decimal") << "R" << "" << 0 << "0";
    QTest::newRow("letters with prefix") << "A" << "App-" << 28 << "App-BB";
    QTest::newRow("letters 27") << "a" << "" << 27 << "aa";
    QTest::newRow("letters 52") << "a" << "" << 52 << "zz";
    QTest::newRow("letters 53") << "a" << "" << 53 << "aaa";
    QTest::newRow("letters of 0 in decimal") << "a" << "" << 0 << "0";
    QTest::newRow("letters past 26000 in decimal") << "A" << "" << 26001 << "26001";
    QTest::newRow("decimal 0") << "D" << "" << 0 << "0";
    QTest::newRow("decimal with prefix") << "D" << "A-" << 7 << "A-7";
    QTest::newRow("no style: prefix alone") << "" << "Cover" << 5 << "Cover";
    QTest::newRow("style letters are case-sensitive") << "d" << "p" << 5 << "p";
    QTest::newRow("two letters are no style") << "DD" << "" << 5 << "";
  }
  void formatPageLabel() {
    QFETCH(QString, style);
    QFETCH(QString, prefix);
    QFETCH(int, number);
    QFETCH(QString, label);
    const PdfDocument doc;
    QCOMPARE(doc.labels()->formatPageLabel(style, prefix, number), label);
  }

  void pageLabels_data() {
    QTest::addColumn<QString>("file");  // empty: the fixture with lower-case roman, then decimal
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("r then D") << "" << QList<int>{0, 1, 2, 3, 4} << QStringList{"i", "ii", "iii", "iv", "1"};
    QTest::newRow("outside the document") << "" << QList<int>{-1, 5, 99} << QStringList{"0", "6", "100"};
    // Ranges as qpdf lists them; a range with an empty prefix and no style
    // labels its pages with nothing, so they show their numbers.
    QTest::newRow("number tree") << "qpdf/page-labels-num-tree.pdf" << QList<int>{0, 1, 2, 3, 4, 5, 6, 9, 11}
                                 << QStringList{"i", "ii", "blank", "X-Q", "X-R", "6", "III", "1", "a"};
    QTest::newRow("no labels") << "pdfjs/tracemonkey.pdf" << QList<int>{0, 4, -1} << QStringList{"1", "5", "0"};
  }

  void pageLabels() {
    QFETCH(QString, file);
    QFETCH(QList<int>, pages);
    QFETCH(QStringList, labels);
    const QString path = file.isEmpty() ? fixture("labels.pdf", pdfWithPages(QList<QByteArray>(5, "0 0 595 842"),
                                                                            "/PageLabels << /Nums [0 << /S /r >> "
                                                                            "4 << /S /D >>] >>"))
                                        : corpusFile(file);
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(doc.labels()->hasPageLabels(), file != "pdfjs/tracemonkey.pdf");
    QStringList shown;
    for (int page : pages)
      shown.append(doc.labels()->pageLabel(page));
    QCOMPARE(shown, labels);
  }

  // Labels win over numbers; case is ignored; numbers count only in range.
  void pageForLabel_data() {
    QTest::addColumn<bool>("labelled");  // i, ii, iii, iv, 1, 2 or no labels at all
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::newRow("roman") << true << "iv" << 3;
    QTest::newRow("upper case") << true << "IV" << 3;
    QTest::newRow("label before number") << true << "2" << 5;
    QTest::newRow("blanks around") << true << "  ii " << 1;
    QTest::newRow("number past the labels") << true << "3" << 2;
    QTest::newRow("number past the end") << true << "7" << -1;
    QTest::newRow("empty") << true << "  " << -1;
    QTest::newRow("plain number") << false << "3" << 2;
    QTest::newRow("plain number with blanks") << false << " 6 " << 5;
    QTest::newRow("zero") << false << "0" << -1;
    QTest::newRow("negative") << false << "-1" << -1;
    QTest::newRow("number and letters") << false << "3a" << -1;
    QTest::newRow("no such label") << false << "iv" << -1;
  }

  void pageForLabel() {
    QFETCH(bool, labelled);
    QFETCH(QString, text);
    QFETCH(int, page);
    const QByteArray labels = labelled ? "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>" : "";
    const QString path =
        fixture(labelled ? "six-labelled.pdf" : "six.pdf", pdfWithPages(QList<QByteArray>(6, "0 0 595 842"), labels));
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(doc.labels()->hasPageLabels(), labelled);
    QCOMPARE(doc.labels()->pageForLabel(text), page);
  }

  // The maps as read, a style the engine does not know stored as none.
  void rangesAsMaps() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("three.pdf", pages(5, "<< /Nums [0 << /S /r >> 2 << /S /D /P (A-) /St 5 >> "
                                                    "4 << /S /X /P (x) >>] >>")),
                      {}),
             PdfDocument::Opened);
    const QVariantList expected{range(0, "r"), range(2, "D", 5, "A-"), range(4, "", 1, "x")};
    QCOMPARE(doc.labels()->pageLabelRanges(), expected);
    PdfDocument none;
    QCOMPARE(none.open(fixture("none.pdf", pages(2, {})), {}), PdfDocument::Opened);
    QVERIFY(none.labels()->pageLabelRanges().isEmpty());
    QVERIFY(PdfDocument().labels()->pageLabelRanges().isEmpty());
  }

  // Written in one step that one undo takes back; saved, the tree mutool
  // shows; "first" below 1 stored as 1; the empty list removes the labels.
  void setRangesAndUndo() {
    const QString path = fixture("twenty.pdf", pages(20, "<< /Nums [0 << /S /A >>] >>"));
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QSignalSpy changed(doc.labels(), &DocumentPageLabels::pageLabelsChanged);
    QVERIFY2(doc.labels()->setPageLabelRanges({range(0, "r"), range(4, "D", 0)}), qPrintable(doc.lastError()));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("쪽 번호 체계"));
    QCOMPARE(doc.undoPosition(), 1);
    QCOMPARE(doc.labels()->pageLabelRanges(), (QVariantList{range(0, "r"), range(4, "D")}));
    QCOMPARE(doc.labels()->pageLabel(3), QStringLiteral("iv"));
    QCOMPARE(doc.labels()->pageLabel(19), QStringLiteral("16"));

    const QString saved = QDir(m_dir->path()).filePath("saved.pdf");
    QVERIFY(kx_doc_save(doc.handle(), saved.toUtf8().constData(), "garbage=yes") == KX_OK);
    const QString shown = mutoolLabels(saved);
    QVERIFY2(shown.contains("/Nums [ 0 << /S /r >> 4 << /S /D >> ]"), qPrintable(shown));

    doc.undo();
    QCOMPARE(doc.labels()->pageLabelRanges(), QVariantList{range(0, "A")});
    QVERIFY(!doc.canUndo());

    QVERIFY(doc.labels()->setPageLabelRanges({}));
    QVERIFY(!doc.labels()->hasPageLabels());
    QVERIFY(doc.labels()->pageLabelRanges().isEmpty());
    QCOMPARE(doc.labels()->pageLabel(3), QStringLiteral("4"));
    const QString cleared = QDir(m_dir->path()).filePath("cleared.pdf");
    QVERIFY(kx_doc_save(doc.handle(), cleared.toUtf8().constData(), "garbage=yes") == KX_OK);
    const QByteArray root = runTool("mutool", {"show", cleared, "trailer/Root"});
    QVERIFY(root.size() > 0);
    QVERIFY(!root.contains("PageLabels"));
  }

  // Refused ranges leave the labels and the history as they were, with the
  // engine's reason.
  void refusedRanges_data() {
    QTest::addColumn<QVariantList>("ranges");
    QTest::addColumn<QString>("reason");
    QTest::newRow("two at one page") << QVariantList{range(0, "D"), range(2, "r"), range(2, "A")}
                                     << "two page label ranges start at page 2";
    QTest::newRow("past the last page") << QVariantList{range(0, "D"), range(20, "r")} << "starts at page 20";
    QTest::newRow("before the first page") << QVariantList{range(-1, "D")} << "starts at page -1";
  }
  void refusedRanges() {
    QFETCH(QVariantList, ranges);
    QFETCH(QString, reason);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("labelled.pdf", pages(20, "<< /Nums [0 << /S /r >>] >>")), {}), PdfDocument::Opened);
    const QVariantList before = doc.labels()->pageLabelRanges();
    QVERIFY(!doc.labels()->setPageLabelRanges(ranges));
    QVERIFY2(doc.lastError().contains(reason), qPrintable(doc.lastError()));
    QCOMPARE(doc.labels()->pageLabelRanges(), before);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(doc.labels()->pageForLabel("iii"), 2);
  }

  void noDocumentRefuses() {
    PdfDocument doc;
    QVERIFY(!doc.labels()->setPageLabelRanges({range(0, "D")}));
    QCOMPARE(doc.lastError(), QStringLiteral("열린 문서가 없습니다."));
  }

  // The labels the document formats itself from its ranges are the
  // engine's, page by page, and each finds the first page that carries it:
  // prefixes,
  // styles, first numbers, ranges without numbers, pages before the first
  // range and entries past the pages included.
  void labelOfEveryPageFindsItsPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("labels");
    QTest::newRow("number tree") << "qpdf/page-labels-num-tree.pdf" << QByteArray();
    QTest::newRow("all styles") << ""
                                << QByteArray("<< /Nums [2 << /S /R /St 3998 >> 5 << /S /a /St 25 >> 8 << /P (A-) /S "
                                              "/D /St 2147483646 >> 11 << /S /A /P (p) >> 13 << /P (Cover) >> "
                                              "14 << >> 15 << /S /r /St 99999 >> 40 << /S /D >>] >>");
    QTest::newRow("repeated start") << "" << QByteArray("<< /Nums [0 << /S /D >> 0 << /S /r >> 3 << /S /R >>] >>");
  }
  void labelOfEveryPageFindsItsPage() {
    QFETCH(QString, file);
    QFETCH(QByteArray, labels);
    PdfDocument doc;
    const QString path = file.isEmpty() ? fixture("styles.pdf", pages(18, labels)) : corpusFile(file);
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.labels()->hasPageLabels());
    const QStringList engine = engineLabels(path);
    QCOMPARE(engine.size(), doc.pageCount());
    for (int page = 0; page < doc.pageCount(); ++page) {
      const QString label = doc.labels()->pageLabel(page);
      QCOMPARE(label, engine.at(page));
      QVERIFY2(doc.labels()->pageForLabel(label) == firstPageLabelled(doc, label), qPrintable(label));
      QVERIFY2(doc.labels()->pageForLabel(label.toUpper()) == firstPageLabelled(doc, label), qPrintable(label));
    }
  }

  // The ranges pageForLabel keeps are those of the document as it is:
  // after a change of labels, its undo and redo, a save under a new name,
  // and not those of an edit that was taken back.
  void labelsFoundAfterEveryChange() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("six.pdf", pages(6, "<< /Nums [0 << /S /r >> 4 << /S /D >>] >>")), {}),
             PdfDocument::Opened);
    const auto found = [&doc] { return QList<int>{doc.labels()->pageForLabel("iv"), doc.labels()->pageForLabel("D")}; };
    QCOMPARE(found(), (QList<int>{3, -1}));
    QVERIFY(doc.labels()->setPageLabelRanges({range(0, "A")}));
    QCOMPARE(found(), (QList<int>{-1, 3}));
    doc.undo();
    QCOMPARE(found(), (QList<int>{3, -1}));
    doc.redo();
    QCOMPARE(found(), (QList<int>{-1, 3}));
    QString message;
    QVERIFY2(doc.saveAs(QDir(m_dir->path()).filePath("copy.pdf"), {}, &message), qPrintable(message));
    QCOMPARE(found(), (QList<int>{-1, 3}));
    {
      EditScope scope(&doc, "Taken back");
      QVERIFY(doc.labels()->setPageLabelRanges({range(0, "r")}));
      QCOMPARE(found(), (QList<int>{3, -1}));
      scope.failed = true;
    }
    QCOMPARE(found(), (QList<int>{-1, 3}));
  }

  // 100,000 entries on a small document: the engine keeps those that start
  // on one of its pages and reads the rest without harm.
  void hundredThousandEntries() {
    QByteArray nums;
    for (int i = 0; i < 100000; ++i)
      nums += QByteArray::number(i) + " << /S /D /P (" + QByteArray::number(i) + "-) >> ";
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("many.pdf", pages(3, "<< /Nums [" + nums + "] >>")), {}), PdfDocument::Opened);
    QVERIFY(doc.labels()->hasPageLabels());
    QCOMPARE(doc.labels()->pageLabelRanges(), (QVariantList{range(0, "D", 1, "0-"), range(1, "D", 1, "1-"),
                                                   range(2, "D", 1, "2-")}));
    QCOMPARE(doc.labels()->pageForLabel("2-1"), 2);
    QCOMPARE(doc.labels()->pageForLabel("99999-1"), -1);
  }

private:
  QString fixture(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir->path()), name, bytes); }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfDocumentPageLabelsTest)
#include "pdf_document_page_labels_test.moc"
