// A page's links on the real engine: corpus files against mutool's reading
// of them, where small written links lead, and the links an edit changes.

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "document/edit_scope.h"
#include "links/tests/links_document.h"
#include "document/tests/pdf_fixture.h"
#include "links/document_links.h"
#include "tests/test_paths.h"

namespace {

struct PeerLink {
  int page = 0;
  QRectF rect;
  QString uri;
};

QList<PeerLink> mutoolLinks(const QString& script, const QString& file) {
  const QByteArray out = runTool(QStringLiteral("mutool"), {QStringLiteral("run"), script, file});
  QList<PeerLink> links;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 6)
      continue;
    links.append({fields[0].toInt(), QRectF(QPointF(fields[1].toDouble(), fields[2].toDouble()),
                                            QPointF(fields[3].toDouble(), fields[4].toDouble())),
                  QString::fromUtf8(fields.mid(5).join(' '))});
  }
  return links;
}

// A link annotation over (20, 20)-(120, 40) in PDF space with a target entry.
QByteArray linkAnnot(const QByteArray& target) {
  return "<< /Type /Annot /Subtype /Link /Rect [20 20 120 40] " + target + " >>";
}

bool sameCoordinate(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 0.01; }

}  // namespace

class LinksTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

private slots:
  void corpusLinksMatchMutool_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::newRow("freeculture, web addresses") << QStringLiteral("pdfjs/freeculture.pdf") << 172;
    QTest::newRow("027613, pages of the document")
        << QStringLiteral("openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf") << 2199;
  }

  // Every link's area, in /Annots order page by page, is mutool's within
  // 0.01 point; an address is mutool's, a page link leads to mutool's page
  // and leaves the height NaN where mutool reads none.
  void corpusLinksMatchMutool() {
    QFETCH(QString, file);
    QFETCH(int, count);
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
      QSKIP("mutool is not installed");
    // The engine's corpus test reads links through the same script.
    const QString script = TestPaths::source(QStringLiteral("engine/kx-annot/tests/nav/mutool_page_links.js"));
    const QList<PeerLink> peer = mutoolLinks(script, corpusFile(file));
    QCOMPARE(peer.size(), count);
    LinksDocument doc;
    QCOMPARE(doc.open(corpusFile(file), {}), PdfDocument::Opened);
    QList<PeerLink> ours;
    QList<DocumentLinks::Link> targets;
    for (int page = 0; page < doc.pageCount(); ++page) {
      for (const DocumentLinks::Link& link : doc.links()->onPage(page)) {
        ours.append({page, link.rect, link.uri});
        targets.append(link);
      }
    }
    QCOMPARE(ours.size(), count);
    static const QRegularExpression pageUri(QStringLiteral("^#page=(\\d+)(?:&zoom=[^,]*,([^,]*),(.*))?$"));
    for (qsizetype i = 0; i < peer.size(); ++i) {
      const QString where = QStringLiteral("link %1 on page %2").arg(i).arg(peer[i].page);
      QVERIFY2(ours[i].page == peer[i].page, qPrintable(where));
      for (const auto& [a, b] : {std::pair{ours[i].rect.left(), peer[i].rect.left()},
                                 {ours[i].rect.top(), peer[i].rect.top()},
                                 {ours[i].rect.right(), peer[i].rect.right()},
                                 {ours[i].rect.bottom(), peer[i].rect.bottom()}})
        QVERIFY2(std::abs(a - b) < 0.01, qPrintable(where + QStringLiteral(": %1 against %2").arg(a).arg(b)));
      const QRegularExpressionMatch internal = pageUri.match(peer[i].uri);
      if (internal.hasMatch()) {
        QVERIFY2(!targets[i].isUri && targets[i].page == internal.captured(1).toInt() - 1, qPrintable(where));
        if (internal.hasCaptured(3)) {
          const QString y = internal.captured(3);
          QVERIFY2(sameCoordinate(targets[i].y, y == QLatin1String("nan") ? qQNaN() : y.toDouble()),
                   qPrintable(where));
        }
      } else {
        QVERIFY2(targets[i].isUri && targets[i].page == -1, qPrintable(where));
        QCOMPARE(targets[i].uri, peer[i].uri);
      }
    }
  }

  void writtenTargets_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("uri");
    const double none = qQNaN();
    // The page is 300 x 400: display y is 400 less the PDF y.
    QTest::newRow("XYZ with both") << QByteArray("/Dest [4 0 R /XYZ 100 300 0]") << 0 << 100.0 << 100.0 << QString();
    QTest::newRow("XYZ with a null left keeps its top")
        << QByteArray("/Dest [4 0 R /XYZ null 300 null]") << 0 << none << 100.0 << QString();
    QTest::newRow("XYZ with a null top keeps its left")
        << QByteArray("/Dest [4 0 R /XYZ 50 null 0]") << 0 << 50.0 << none << QString();
    QTest::newRow("FitH keeps its top") << QByteArray("/A << /S /GoTo /D [4 0 R /FitH 350] >>") << 0 << none << 50.0
                                        << QString();
    QTest::newRow("Fit gives neither") << QByteArray("/Dest [4 0 R /Fit]") << 0 << none << none << QString();
    QTest::newRow("web address") << QByteArray("/A << /S /URI /URI (https://example.org/a) >>") << -1 << none << none
                                 << QStringLiteral("https://example.org/a");
    QTest::newRow("another file") << QByteArray("/A << /S /GoToR /F (other.pdf) /D [2 /Fit] >>") << -1 << none << none
                                  << QStringLiteral("file:other.pdf#page=3");
  }

  // Each coordinate a destination gives is kept, each it leaves is NaN;
  // addresses and links into other files carry no page.
  void writtenTargets() {
    QFETCH(QByteArray, target);
    QFETCH(int, page);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, uri);
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("target.pdf"),
                                   annotatedPdf({linkAnnot(target)}, "5 0 R"));
    LinksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QList<DocumentLinks::Link> links = doc.links()->onPage(0);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links[0].rect, QRectF(20, 360, 100, 20));
    QCOMPARE(links[0].page, page);
    QVERIFY2(sameCoordinate(links[0].x, x), qPrintable(QString::number(links[0].x)));
    QVERIFY2(sameCoordinate(links[0].y, y), qPrintable(QString::number(links[0].y)));
    QCOMPARE(links[0].uri, uri);
    QCOMPARE(links[0].isUri, page < 0);
  }

  // A link that leads nowhere is no link: a script, a destination of no
  // page, a name that names nothing, no target at all.
  void linksLeadingNowhereAreLeftOut() {
    const QString path = writeFile(
        QDir(dir.path()), QStringLiteral("nowhere.pdf"),
        annotatedPdf({linkAnnot("/A << /S /JavaScript /JS (app.alert(1)) >>"), linkAnnot("/Dest [3 0 R /Fit]"),
                      linkAnnot("/Dest (missing)"), linkAnnot({}), linkAnnot("/Dest [4 0 R /Fit]")},
                     "5 0 R 6 0 R 7 0 R 8 0 R 9 0 R"));
    LinksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QList<DocumentLinks::Link> links = doc.links()->onPage(0);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links[0].page, 0);
    QVERIFY(doc.links()->onPage(-1).isEmpty());
    QVERIFY(doc.links()->onPage(1).isEmpty());
  }

  // The links are kept per page stamp: an edit of the page, and its undo,
  // show at once.
  void anEditShowsInTheLinks() {
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("edit.pdf"),
                                   annotatedPdf({linkAnnot("/Dest [4 0 R /Fit]")}, "5 0 R"));
    LinksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(doc.links()->onPage(0).size(), 1);
    {
      EditScope scope(&doc, "link");
      const KxRect rect{10, 10, 60, 30};
      QVERIFY(kx_page_add_link(doc.handle(), 0, &rect, "https://example.org") > 0);
      // Read inside the edit: what the page holds now, not kept.
      QCOMPARE(doc.links()->onPage(0).size(), 2);
      scope.touch(0);
    }
    const QList<DocumentLinks::Link> links = doc.links()->onPage(0);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[1].uri, QStringLiteral("https://example.org"));
    QCOMPARE(links[1].rect, QRectF(10, 10, 50, 20));
    doc.undo();
    QCOMPARE(doc.links()->onPage(0).size(), 1);
  }

  // Links read ahead: the call returns while the caller holds the engine,
  // the page is read once however often it is asked for, what arrives is
  // what a read gives, and an edit of the page makes it unready again.
  void linksReadAhead() {
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("ahead.pdf"),
                                   annotatedPdf({linkAnnot("/Dest [4 0 R /Fit]")}, "5 0 R"));
    LinksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    // Emitted on the reading thread: taken here through the event loop.
    QObject here;
    QList<int> read;
    connect(doc.links(), &DocumentLinks::linksRead, &here, [&read](int page) { read << page; });
    QVERIFY(!doc.links()->readyOnPage(0));
    {
      QMutexLocker hold(&doc.engineMutex());
      doc.links()->prepare(0);
      doc.links()->prepare(0);
      doc.links()->prepare(-1);
      doc.links()->prepare(1);
      QVERIFY(!doc.links()->readyOnPage(0));
    }
    QTRY_COMPARE(read, QList<int>{0});
    const std::optional<QList<DocumentLinks::Link>> ready = doc.links()->readyOnPage(0);
    QVERIFY(ready);
    QCOMPARE(ready->size(), 1);
    QCOMPARE(ready->first().rect, doc.links()->onPage(0).first().rect);
    QCOMPARE(ready->first().page, 0);
    {
      EditScope scope(&doc, "link");
      const KxRect rect{10, 10, 60, 30};
      QVERIFY(kx_page_add_link(doc.handle(), 0, &rect, "https://example.org") > 0);
      scope.touch(0);
    }
    QVERIFY(!doc.links()->readyOnPage(0));
    doc.links()->prepare(0);
    QTRY_COMPARE(read.size(), 2);
    QCOMPARE(doc.links()->readyOnPage(0).value_or(QList<DocumentLinks::Link>()).size(), 2);
  }
};

QTEST_GUILESS_MAIN(LinksTest)
#include "links_test.moc"
