// Text tools on real pages: printed addresses made links (read back by
// qpdf), words counted and replaced line by line (pdftotext of a save),
// blank pages told from dots and faint text, the page order reversed,
// and the same tools run by the worker job.

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include "annotations/tests/with_annots.h"
#include "textedit/tests/textedit_document.h"
#include "document/page_links.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "tests/test_time.h"
#include "textedit/document_text.h"
#include "textedit/text_tool_job.h"

namespace {

QByteArray pdfString(const QString& text) {
  QByteArray escaped = text.toLatin1();
  escaped.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
  return '(' + escaped + ')';
}

// Lines of Helvetica 12 from (72, 720) down by 20 pt.
QByteArray textOps(const QStringList& lines) {
  QByteArray ops = "BT /F1 12 Tf 72 720 Td";
  for (qsizetype i = 0; i < lines.size(); ++i)
    ops += (i ? " 0 -20 Td " : " ") + pdfString(lines[i]) + " Tj";
  return ops + " ET";
}

// One page of the media box per content, Helvetica as /F1.
QByteArray pagesPdf(const QList<QByteArray>& contents, const QByteArray& mediaBox = "0 0 595 842") {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (const QByteArray& ops : contents) {
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) + " >>";
  return pdfFromObjects(objects);
}

QByteArray textPdf(const QList<QStringList>& pages) {
  QList<QByteArray> contents;
  for (const QStringList& lines : pages)
    contents.append(textOps(lines));
  return pagesPdf(contents);
}

// The /URI of every link on the first page, in /Annots order.
QStringList linkUris(const QString& path) {
  QStringList uris;
  for (const QJsonObject& annot : qpdfAnnots(path)) {
    if (annot.value("/Subtype").toString() != QLatin1String("/Link"))
      continue;
    QJsonValue action = annot.value("/A");
    if (action.isString())
      action = qpdfObject(path, action.toString());
    uris.append(action.toObject().value("/URI").toString().remove(QRegularExpression("^u:")));
  }
  return uris;
}

QString savedText(AnnotFiles& files, WithAnnots<TextEditsDocument>& doc) {
  const QString saved = files.saved(doc);
  return saved.isEmpty() ? QString()
                         : QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                                     {"-layout", saved, QStringLiteral("-")}));
}

// Pixels of the page, rendered as findBlankPages renders it, darker than
// 235 in some channel.
int markedPixels(const WithAnnots<TextEditsDocument>& doc, int page) {
  const QImage image = doc.renderPage(page, 0.25, false).convertToFormat(QImage::Format_RGB32);
  int marked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      marked += qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235;
    }
  return marked;
}

// count squares of 4 pt (one pixel at a quarter of the size) in the
// colour, on a grid, apart from each other.
QByteArray dots(int count, const QByteArray& colour) {
  QByteArray ops = colour + " rg";
  for (int i = 0; i < count; ++i)
    ops += ' ' + QByteArray::number(8 + 12 * i) + " 48 4 4 re f";
  return ops;
}

}  // namespace

class PdfDocumentTextToolsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Addresses become links in one step: a sentence's full stop and comma
  // left out, "https://" before a bare "www.", "mailto:" before an e-mail
  // address, a scheme kept; "www." with only full stops, a host without a
  // dot and a link's brackets are not taken. A second run finds every
  // address covered and adds nothing, without a step.
  void autoLinkUrlsLinksPrintedAddresses() {
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Visit www.example.com.", "Mail kim@example.co.kr, please",
                                                "Short http://x here", "Dots www.... only", "Host name@localhost only",
                                                "Both www.x@y.com/p end", "(https://a.io/x)"}})),
                      {}),
             PdfDocument::Opened);
    const int steps = historyCount(doc);
    QCOMPARE(doc.textEdits()->autoLinkUrls(), 5);
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("링크 자동 만들기"));
    const QString saved = m_files.saved(doc);
    QCOMPARE(linkUris(saved), QStringList({"https://www.example.com", "mailto:kim@example.co.kr", "http://x",
                                           "https://www.x@y.com/p", "https://a.io/x"}));

    // The link covers the address's characters and not the full stop.
    const QList<WordBox> words = pdftotextWords(saved);
    const auto word = std::find_if(words.cbegin(), words.cend(),
                                   [](const WordBox& w) { return w.text.startsWith(QLatin1String("www")); });
    QVERIFY(word != words.cend());
    const QRectF printed = word->box;
    const QRectF link = readPageLinks(doc, 0).value(0).rect;
    QVERIFY2(qAbs(link.left() - printed.left()) < 1, qPrintable(QString::number(link.left())));
    QVERIFY(link.right() < printed.right() - 1.5 && link.right() > printed.right() - 6);
    QVERIFY(link.top() < printed.center().y() && link.bottom() > printed.center().y());

    QCOMPARE(doc.textEdits()->autoLinkUrls(), 0);
    QCOMPARE(historyCount(doc), steps + 1);
    doc.undo();
    QCOMPARE(readPageLinks(doc, 0).size(), 0);
  }

  // The engine refusing the second page's link: 0 with its reason, and the
  // first page's link goes back with the step.
  void autoLinkUrlsEngineFailureKeepsNoLink() {
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"www.example.com"}, {"www.example.org"}})), {}),
             PdfDocument::Opened);
    // Both text pages read, so that the second still shows its address.
    QCOMPARE(doc.textEdits()->countText("www", true), 2);
    {
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_doc_delete_page(doc.handle(), 1), KX_OK);
    }
    const int steps = historyCount(doc);
    QCOMPARE(doc.textEdits()->autoLinkUrls(), 0);
    QVERIFY(!doc.lastError().isEmpty());
    QCOMPARE(historyCount(doc), steps);
    QMutexLocker lock(&doc.engineMutex());
    QCOMPARE(kx_page_annot_count(doc.handle(), 0), 0);
  }

  // Counting per line: overlapping occurrences counted, none across a line
  // break, case folded on request, the first pages only when asked.
  void countTextCountsPerLine_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("maxPages");
    QTest::addColumn<int>("count");
    QTest::newRow("across a line break") << "world" << true << 0 << 0;
    QTest::newRow("line ends") << "wor" << true << 0 << 2;
    QTest::newRow("overlapping") << "aa" << true << 0 << 2;
    QTest::newRow("case folded") << "aa" << false << 0 << 4;
    QTest::newRow("first page only") << "wor" << true << 1 << 1;
    QTest::newRow("more pages than there are") << "wor" << true << 5 << 2;
    QTest::newRow("empty") << "" << false << 0 << 0;
  }

  void countTextCountsPerLine() {
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(int, maxPages);
    QFETCH(int, count);
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Hello wor", "ld again aaa"}, {"AAA wor"}})), {}),
             PdfDocument::Opened);
    QCOMPARE(doc.textEdits()->countText(find, matchCase, maxPages), count);
  }

  // At a quarter of its size a 160 x 100 page is 1000 pixels: 3 black ones
  // leave it blank, 4 do not, nor 4 yellow ones (blue is below 235); light
  // grey is paper; a page with text is never blank, even in white.
  void findBlankPagesAllowsDots() {
    WithAnnots<TextEditsDocument> doc;
    const QByteArray whiteText = "1 1 1 rg BT /F1 4 Tf 20 20 Td (x) Tj ET";
    QCOMPARE(doc.open(m_files.fixture(pagesPdf({"", dots(3, "0 0 0"), dots(4, "0 0 0"), whiteText,
                                                dots(10, "0.95 0.95 0.95"), dots(4, "1 1 0")},
                                               "0 0 160 100")),
                      {}),
             PdfDocument::Opened);
    QCOMPARE(doc.renderPage(0, 0.25, false).size(), QSize(40, 25));
    const QList<int> marked{0, 3, 4, 0, 0, 4};
    for (int page = 0; page < marked.size(); ++page)
      QCOMPARE(markedPixels(doc, page), marked[page]);
    QCOMPARE(doc.textEdits()->findBlankPages(), QList<int>({0, 1, 4}));
  }

  // Five pages come out last to first, in one step; a single page is
  // refused without a step or an error.
  void reversePagesReversesTheOrder() {
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Page 1"}, {"Page 2"}, {"Page 3"}, {"Page 4"}, {"Page 5"}})), {}),
             PdfDocument::Opened);
    QVERIFY(doc.textEdits()->reversePages());
    QCOMPARE(doc.undoLabel(), QStringLiteral("페이지 역순 정렬"));
    QCOMPARE(doc.pageText(0).trimmed(), QStringLiteral("Page 5"));
    const QStringList pages = savedText(m_files, doc).split(QRegularExpression("\\s*\\f\\s*"), Qt::SkipEmptyParts);
    QCOMPARE(pages, QStringList({"Page 5", "Page 4", "Page 3", "Page 2", "Page 1"}));

    WithAnnots<TextEditsDocument> single;
    QCOMPARE(single.open(m_files.fixture(textPdf({{"Only"}})), {}), PdfDocument::Opened);
    QCOMPARE(single.annots()->createNote(5, QPointF(1, 1), "x", Qt::red), -1);
    const QString earlier = single.lastError();
    const int steps = historyCount(single);
    QVERIFY(!single.textEdits()->reversePages());
    QCOMPARE(single.lastError(), earlier);
    QCOMPARE(historyCount(single), steps);
  }

  // Each line holding the word is retyped once with every occurrence from
  // the left replaced: "aa" in "aaa" is one replacement, a word broken over
  // two lines none, and the count is of replacements written, one step per
  // call that wrote any.
  void replaceTextCountsWhatItWrote() {
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"aaa bbb", "Say Hello world", "hel", "lo there"},
                                               {"and aaa again"}})),
                      {}),
             PdfDocument::Opened);
    const int steps = historyCount(doc);
    QCOMPARE(doc.textEdits()->replaceText("aa", "x", true), 2);
    QCOMPARE(doc.textEdits()->lastReplaceSteps(), 1);
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.textEdits()->replaceText("HELLO", "bye", false), 1);
    QCOMPARE(doc.textEdits()->lastReplaceSteps(), 1);
    QCOMPARE(doc.textEdits()->replaceText("hello", "bye", false), 0);
    QCOMPARE(doc.textEdits()->lastReplaceSteps(), 0);
    QCOMPARE(historyCount(doc), steps + 2);
    const QString text = savedText(m_files, doc).simplified();
    for (const char* words : {"xa bbb", "Say bye world", "hel lo there", "and xa again"})
      QVERIFY2(text.contains(QLatin1String(words)), qPrintable(text));
    QVERIFY2(!text.contains("aa"), qPrintable(text));
  }

  // A line the engine refuses to rewrite is neither counted nor kept: the
  // other page's replacement stays, the step's whole content, and lastError
  // says how many lines were left.
  void replaceTextLeavesFailedLinesUncounted() {
    WithAnnots<TextEditsDocument> doc;
    // The second page's content ends in a stream that cannot be decoded:
    // its text still reads, but the old glyphs cannot be removed.
    const QByteArray text = textOps({"aaa"});
    const QByteArray stream = "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream";
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                            ">> >> /Contents ";
    QCOMPARE(doc.open(m_files.fixture(pdfFromObjects(
                          {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", page + "5 0 R >>", stream,
                           page + "[7 0 R 8 0 R] >>", stream,
                           "<< /Length 9 /Filter /FlateDecode >>\nstream\nnot zlib!\nendstream"})),
                      {}),
             PdfDocument::Opened);
    QCOMPARE(doc.textEdits()->countText("aaa", true), 2);
    QCOMPARE(doc.textEdits()->replaceText("aa", "x", true), 1);
    QCOMPARE(doc.textEdits()->lastReplaceSteps(), 1);
    QCOMPARE(doc.lastError(), QStringLiteral("1줄은 바꾸지 못했습니다."));
    QCOMPARE(doc.pageText(0).trimmed(), QStringLiteral("xa"));
    QCOMPARE(doc.pageText(1).trimmed(), QStringLiteral("aaa"));
    doc.undo();
    QCOMPARE(doc.pageText(0).trimmed(), QStringLiteral("aaa"));
    QVERIFY(!doc.canUndo());
  }

  // Every line of every page rewritten is one step "찾아 바꾸기": one undo
  // gives back every page, one redo writes them all again. Stopped before
  // the third page, the pages done so far are that one step.
  void replaceTextIsOneStep_data() {
    QTest::addColumn<int>("stopAt");  // the page before which keepGoing says stop, -1 never
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("replaced");
    QTest::newRow("whole document") << -1 << 4
                                    << QStringList{"dog one red dog two", "dog three", "none here dog four"};
    QTest::newRow("stopped") << 2 << 3 << QStringList{"dog one red dog two", "dog three", "none here cat four"};
  }

  void replaceTextIsOneStep() {
    QFETCH(int, stopAt);
    QFETCH(int, count);
    QFETCH(QStringList, replaced);
    const QStringList original{"cat one red cat two", "cat three", "none here cat four"};
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"cat one", "red cat two"}, {"cat three"}, {"none here", "cat four"}})),
                      {}),
             PdfDocument::Opened);
    const auto pageTexts = [&doc] {
      QStringList texts;
      for (int page = 0; page < doc.pageCount(); ++page)
        texts.append(doc.pageText(page).simplified());
      return texts;
    };
    QCOMPARE(pageTexts(), original);
    const auto keepGoing = [stopAt](int page, int) { return page != stopAt; };
    QCOMPARE(doc.textEdits()->replaceText("cat", "dog", true, keepGoing), count);
    QCOMPARE(doc.textEdits()->lastReplaceSteps(), 1);
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("찾아 바꾸기"));
    QCOMPARE(pageTexts(), replaced);

    doc.undo();
    QCOMPARE(pageTexts(), original);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    doc.redo();
    QCOMPARE(pageTexts(), replaced);
    QVERIFY(!doc.canRedo());
    const QString saved = savedText(m_files, doc).simplified();
    QCOMPARE(saved.count(QLatin1String("dog")), count);
    QCOMPARE(saved.count(QLatin1String("cat")), 4 - count);
  }

  // The job runs each tool on a worker: running right after start, the
  // result later by finished, progress then 1; the edits' signals arrive on
  // this thread.
  void jobRunsToolsOnAWorker_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("count") << "count" << QVariantMap{{"find", "WWW"}, {"matchCase", false}} << QVariant(3);
    QTest::newRow("count, first page") << "count" << QVariantMap{{"find", "www"}, {"maxPages", 1}} << QVariant(2);
    QTest::newRow("blank") << "blank" << QVariantMap{} << QVariant(QVariantList{1});
    QTest::newRow("autolink") << "autolink" << QVariantMap{} << QVariant(3);
    QTest::newRow("replace") << "replace" << QVariantMap{{"find", "www"}, {"replacement", "w3"}, {"matchCase", true}}
                             << QVariant(QVariantMap{{"count", 3}, {"steps", 1}, {"error", ""}});
  }

  void jobRunsToolsOnAWorker() {
    QFETCH(QString, kind);
    QFETCH(QVariantMap, args);
    QFETCH(QVariant, result);
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"www.a.org www.b.org"}, {}, {"www.c.org"}})), {}),
             PdfDocument::Opened);
    QList<QThread*> signalled;
    connect(&doc, &PdfDocument::pagesChanged, this, [&] { signalled.append(QThread::currentThread()); });
    TextToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &TextToolJob::finished);
    job.start(kind, args);
    QVERIFY(job.running());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QVERIFY(!job.running());
    QCOMPARE(job.progress(), 1.0);
    QCOMPARE(finished[0][0].toString(), kind);
    QCOMPARE(finished[0][1], result);
    for (QThread* thread : std::as_const(signalled))
      QCOMPARE(thread, QThread::currentThread());
    QCOMPARE(signalled.isEmpty(), kind == QLatin1String("count") || kind == QLatin1String("blank"));
  }

  // Cancelled or replaced by another, a run delivers nothing; progress
  // climbs through a long document to 1; an unknown kind starts nothing.
  void jobCancelsAndReportsProgress() {
    QList<QStringList> pages;
    for (int i = 0; i < 40; ++i)
      pages.append({"word " + QString::number(i)});
    WithAnnots<TextEditsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf(pages)), {}), PdfDocument::Opened);
    TextToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &TextToolJob::finished);
    QList<double> progress;
    connect(&job, &TextToolJob::progressChanged, this, [&] { progress.append(job.progress()); });

    job.start("count", {{"find", "word"}});
    job.cancel();
    QVERIFY(!job.running());
    QTest::qWait(300);  // the cancelled run's answer would show here
    QCOMPARE(finished.count(), 0);
    job.start("blank");
    job.start("count", {{"find", "word"}, {"matchCase", true}});
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QTest::qWait(200);  // a second finished would show here
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toString(), QStringLiteral("count"));
    QCOMPARE(finished[0][1].toInt(), 40);
    QCOMPARE(progress.last(), 1.0);
    const qsizetype started = progress.lastIndexOf(0.0);
    QVERIFY(progress.size() - started > 3);
    QVERIFY(std::is_sorted(progress.cbegin() + started, progress.cend()));

    // An edit made while a count runs is in its result: pages read before
    // it are read again rather than delivered.
    job.start("count", {{"find", "word"}});
    QVERIFY(doc.insertText(0, QPointF(72, 400), "word again", 12, Qt::black, QString()));
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished[1][1].toInt(), 41);

    QTest::ignoreMessage(QtWarningMsg, "TextToolJob: no tool \"counting\"");
    job.start("counting");
    QVERIFY(!job.running());
    QTest::qWait(100);  // a finished would show here
    QCOMPARE(finished.count(), 2);
  }
};

QTEST_GUILESS_MAIN(PdfDocumentTextToolsTest)
#include "text_tools_test.moc"
