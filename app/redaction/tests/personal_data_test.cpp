// Personal data: the pattern table on lines of text, the search over real
// pages with the boxes pdftotext reads for the same words, and the redaction
// marks placed over the findings, read back by qpdf from a save.

#include <QRegularExpression>
#include <QtTest>

#include "annotations/tests/with_annots.h"
#include "redaction/tests/redaction_document.h"
#include "document/pdf_document.h"
#include "document/sensitive_patterns.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "redaction/document_redaction.h"
#include "redaction/sensitive_scan.h"
#include "tests/test_time.h"

namespace {

constexpr double kPageHeight = 842;

QByteArray pdfString(const QString& text) {
  QByteArray escaped = text.toLatin1();
  escaped.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
  return '(' + escaped + ')';
}

// One A4 page per list, each text a line of Helvetica 12 from (72, 720)
// down by 20 pt; a page without lines draws a square and no text.
QByteArray textPdf(const QList<QStringList>& pages) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (const QStringList& lines : pages) {
    QByteArray ops = "0 0 1 rg 10 10 20 20 re f";
    if (!lines.isEmpty()) {
      ops = "BT /F1 12 Tf 72 720 Td";
      for (qsizetype i = 0; i < lines.size(); ++i)
        ops += (i ? " 0 -20 Td " : " ") + pdfString(lines[i]) + " Tj";
      ops += " ET";
    }
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

// The words pdftotext reads on one page with their boxes (page points, y
// down), the last of each text kept.
QHash<QString, QRectF> wordBoxes(const QString& path, int page) {
  QHash<QString, QRectF> boxes;
  for (const WordBox& word : pdftotextWords(path, page + 1))
    boxes.insert(word.text, word.box);
  return boxes;
}

// Whether a finding's box is the words' box: the same left and right
// within a point, and the words' middle line inside it.
bool sameBox(const QRectF& found, const QRectF& words) {
  return qAbs(found.left() - words.left()) < 1 && qAbs(found.right() - words.right()) < 1 &&
         found.top() < words.center().y() && found.bottom() > words.center().y();
}

// Findings of a line as "kind text", in the order offered.
QStringList matchesOf(const QString& line, const QStringList& kinds = {}) {
  QStringList found;
  SensitiveMatcher(kinds).matchLine(line, [&](const SensitivePattern& entry, qsizetype start, qsizetype end) {
    found.append(entry.kind + ' ' + line.mid(start, end - start));
    return true;
  });
  return found;
}

QStringList findingsOf(const QVariantList& findings) {
  QStringList rows;
  for (const QVariant& value : findings) {
    const QVariantMap f = value.toMap();
    rows.append(QStringLiteral("%1 %2 %3 %4")
                    .arg(f.value("page").toInt())
                    .arg(f.value("kind").toString(), f.value("label").toString(), f.value("text").toString()));
  }
  return rows;
}

}  // namespace

class PersonalDataTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Every pattern on lines of its own: check digits are not checked, a digit
  // more on either side breaks a number, and where two patterns match the
  // same text the one earlier in the table has it.
  void patternsFindTheirKinds_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("rrn, right check digit") << "900101-1234568" << QStringList{"rrn 900101-1234568"};
    QTest::newRow("rrn, wrong check digit") << "900101-1234567" << QStringList{"rrn 900101-1234567"};
    QTest::newRow("rrn, spaced hyphen") << "번호 900101 - 2234567" << QStringList{"rrn 900101 - 2234567"};
    QTest::newRow("rrn, month 13") << "901301-1234567" << QStringList{};
    QTest::newRow("rrn, digit before") << "1900101-1234567" << QStringList{};
    QTest::newRow("rrn, digit after") << "900101-12345678" << QStringList{};
    QTest::newRow("card, spaces") << "4111 1111 1111 1111" << QStringList{"card 4111 1111 1111 1111"};
    QTest::newRow("card, hyphens") << "4111-1111-1111-1112" << QStringList{"card 4111-1111-1111-1112"};
    QTest::newRow("card, 17 digits") << "4111 1111 1111 11112" << QStringList{};
    QTest::newRow("driver over account") << "11-22-333333-44" << QStringList{"driver 11-22-333333-44"};
    QTest::newRow("mobile over account") << "010-1234-5678" << QStringList{"phone 010-1234-5678"};
    QTest::newRow("Seoul, bracket") << "02)123-4567" << QStringList{"phone 02)123-4567"};
    QTest::newRow("050x, spaces") << "0501 123 4567" << QStringList{"phone 0501 123 4567"};
    QTest::newRow("digit after a phone: account") << "010-1234-56789" << QStringList{"account 010-1234-56789"};
    QTest::newRow("email") << "메일: a@b.kr" << QStringList{"email a@b.kr"};
    QTest::newRow("passport") << "M12345678" << QStringList{"passport M12345678"};
    QTest::newRow("passport after a letter") << "AM12345678" << QStringList{};
    QTest::newRow("date") << "2024-01-15" << QStringList{};
    QTest::newRow("no month 13") << "2024-13-15" << QStringList{"account 2024-13-15"};
    QTest::newRow("no day 32") << "2024-12-32" << QStringList{"account 2024-12-32"};
    QTest::newRow("date and more") << "2024-01-15-7" << QStringList{"account 2024-01-15-7"};
    QTest::newRow("account") << "110-123-456789" << QStringList{"account 110-123-456789"};
    QTest::newRow("address") << "주소: 경기도 성남시 분당구 판교역로 235, 101동 1203호 (본사)"
                             << QStringList{"address 경기도 성남시 분당구 판교역로 235, 101동 1203호"};
    QTest::newRow("address without province") << "강남구 테헤란로 152" << QStringList{};
    QTest::newRow("table order, then line order") << "a@b.kr 010-1234-5678, 02-123-4567"
                                                  << QStringList{"phone 010-1234-5678", "phone 02-123-4567",
                                                                 "email a@b.kr"};
    QTest::newRow("nothing") << "회의는 3시에 열립니다 (12-3)" << QStringList{};
  }

  void patternsFindTheirKinds() {
    QFETCH(QString, line);
    QFETCH(QStringList, found);
    QCOMPARE(matchesOf(line), found);
  }

  // The kinds choose entries by exact key, in table order whatever the
  // order asked; none chooses all.
  void kindsChooseEntries_data() {
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("all") << QStringList{} << QStringList{"phone 010-1234-5678", "email a@b.kr", "passport M12345678"};
    QTest::newRow("email") << QStringList{"email"} << QStringList{"email a@b.kr"};
    QTest::newRow("keys are case-sensitive") << QStringList{"Email"} << QStringList{};
    QTest::newRow("table order") << QStringList{"passport", "phone"}
                                 << QStringList{"phone 010-1234-5678", "passport M12345678"};
    QTest::newRow("account alone takes the phone") << QStringList{"account"}
                                                   << QStringList{"account 010-1234-5678"};
  }

  void kindsChooseEntries() {
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, found);
    QCOMPARE(matchesOf("M12345678 a@b.kr 010-1234-5678", kinds), found);
  }

  // The list the assistant masks with: every entry's expression, valid, in
  // the order whose first entries win overlaps.
  void patternListIsTheTable() {
    const QStringList list = sensitivePatternList();
    QStringList kinds;
    for (qsizetype i = 0; i < list.size(); ++i) {
      QCOMPARE(list[i], sensitivePatterns()[i].pattern);
      QVERIFY2(QRegularExpression(list[i]).isValid(), qPrintable(list[i]));
      kinds.append(sensitivePatterns()[i].kind);
    }
    QCOMPARE(kinds, QStringList({"rrn", "card", "driver", "phone", "email", "account", "passport", "address"}));
  }

  // A match the caller leaves (no boxes) blocks nothing: a later pattern
  // may still take its text. A stray surrogate keeps the positions.
  void declinedMatchesAndStrayUnits() {
    QStringList taken;
    SensitiveMatcher({}).matchLine("010-1234-5678", [&](const SensitivePattern& entry, qsizetype, qsizetype) {
      if (entry.kind == QLatin1String("phone"))
        return false;
      taken.append(entry.kind);
      return true;
    });
    QCOMPARE(taken, QStringList{"account"});

    const QString line = QChar(0xD800) + QStringLiteral(" 010-1234-5678 ") + QChar(0xDC00);
    QCOMPARE(matchesOf(line), QStringList{"phone 010-1234-5678"});
  }

  // Findings in page order with their labels, matched per line (a number
  // broken over two lines is none), with the box of their characters; a
  // page without text gives nothing.
  void findSensitiveReadsEveryPage() {
    const QString path = m_files.fixture(
        textPdf({{"Tel 010-1234-5678 mail a@b.kr", "Due 2024-01-15"},
                 {"Call 010-1234-", "5678 now", "RRN 900101-1234568"},
                 {}}));
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QVariantList findings = doc.redaction()->findSensitive({});
    QCOMPARE(findingsOf(findings), QStringList({"0 phone 전화번호 010-1234-5678", "0 email 이메일 a@b.kr",
                                                "1 rrn 주민등록번호 900101-1234568"}));
    for (const QVariant& value : findings) {
      const QVariantMap f = value.toMap();
      const QRectF words = wordBoxes(path, f.value("page").toInt()).value(f.value("text").toString());
      QVERIFY2(!words.isNull(), qPrintable(f.value("text").toString()));
      QVERIFY2(sameBox(f.value("rect").toRectF(), words), qPrintable(f.value("text").toString()));
    }
    QCOMPARE(findingsOf(doc.redaction()->findSensitive({"email"})), QStringList{"0 email 이메일 a@b.kr"});
    QCOMPARE(doc.redaction()->findSensitive({"Email"}), QVariantList());
  }

  // Korean text the program wrote itself is found as one address from the
  // province name to the unit number.
  void findSensitiveReadsWrittenKoreanText() {
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 595 842"})), {}), PdfDocument::Opened);
    const QString address = QStringLiteral("경기도 성남시 분당구 판교역로 235, 101동 1203호");
    QVERIFY(doc.insertText(0, QPointF(72, 200), "주소 " + address, 12, Qt::black, QString()));
    const QVariantList findings = doc.redaction()->findSensitive({});
    QCOMPARE(findingsOf(findings), QStringList{"0 address 주소 " + address});
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    const QHash<QString, QRectF> words = wordBoxes(saved, 0);
    QVERIFY2(words.contains("경기도") && words.contains("1203호"), qPrintable(QStringList(words.keys()).join(' ')));
    QVERIFY(sameBox(findings[0].toMap().value("rect").toRectF(), words["경기도"].united(words["1203호"])));
  }

  // The scan reads on a worker: nothing is delivered during start(), the
  // findings are findSensitive's, and the page without text is named.
  // Cancelled or replaced, a scan delivers nothing; empty kinds finish
  // with nothing, after the call too.
  void scanRunsOnAWorker() {
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Tel 010-1234-5678"}, {}, {"RRN 900101-1234568"}})), {}),
             PdfDocument::Opened);
    SensitiveScan scan;
    scan.setDocument(&doc);
    QSignalSpy finished(&scan, &SensitiveScan::finished);
    scan.start({"rrn", "phone"});
    QVERIFY(scan.running());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QVERIFY(!scan.running());
    QCOMPARE(findingsOf(finished[0][0].toList()), findingsOf(doc.redaction()->findSensitive({"rrn", "phone"})));
    QCOMPARE(finished[0][1].toList(), QVariantList{1});

    scan.start({"rrn"});
    scan.cancel();
    QVERIFY(!scan.running());
    scan.start({"phone"});
    scan.start({"rrn"});
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QTest::qWait(200);  // a second finished would show here
    QCOMPARE(finished.count(), 2);
    QCOMPARE(findingsOf(finished[1][0].toList()), QStringList{"2 rrn 주민등록번호 900101-1234568"});

    scan.start({});
    QCOMPARE(finished.count(), 2);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished[2][0].toList(), QVariantList());
  }

  // An edit made while the scan runs is in its findings: the scan of the
  // older pages is read again rather than delivered.
  void scanFollowsAnEditMadeMeanwhile() {
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Tel 010-1234-5678"}})), {}), PdfDocument::Opened);
    SensitiveScan scan;
    scan.setDocument(&doc);
    QSignalSpy finished(&scan, &SensitiveScan::finished);
    scan.start({"phone", "email"});
    QVERIFY(doc.insertText(0, QPointF(72, 400), "mail a@b.kr", 12, Qt::black, QString()));
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(findingsOf(finished[0][0].toList()), QStringList({"0 phone 전화번호 010-1234-5678",
                                                                 "0 email 이메일 a@b.kr"}));
    // Findings handed back as they came mark what they name, and only that.
    QVariantList hits = finished[0][0].toList();
    hits.append(QVariantMap{{"page", 3}, {"rect", QRectF(0, 0, 10, 10)}, {"label", "x"}});
    QCOMPARE(doc.redaction()->markFound(hits), 2);
    QCOMPARE(doc.redaction()->redactionCount(), 2);
  }

  // One Redact mark per finding, its text the label, its one quadrilateral
  // the finding's box grown by half a point; all in one step that undo
  // takes back.
  void markSensitiveMarksEveryFinding() {
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"RRN 900101-1234568", "Tel 010-1234-5678"}})), {}),
             PdfDocument::Opened);
    const QVariantList findings = doc.redaction()->findSensitive({});
    QCOMPARE(findings.size(), 2);
    const int steps = historyCount(doc);
    QCOMPARE(doc.redaction()->markSensitive({}), 2);
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("개인정보 가리기 표시"));

    const QList<QJsonObject> annots = qpdfAnnots(m_files.saved(doc));
    QCOMPARE(subtypes(annots), QStringList({"/Redact", "/Redact"}));
    const QStringList labels{"u:주민등록번호", "u:전화번호"};
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(annots[i].value("/Contents").toString(), labels[i]);
      const QRectF r = findings[i].toMap().value("rect").toRectF().adjusted(-0.5, -0.5, 0.5, 0.5);
      const double top = kPageHeight - r.top(), bottom = kPageHeight - r.bottom();
      const QList<double> quad{r.left(), top, r.right(), top, r.left(), bottom, r.right(), bottom};
      QVERIFY2(near(numbers(annots[i].value("/QuadPoints")), quad),
               QJsonDocument(annots[i].value("/QuadPoints").toArray()).toJson(QJsonDocument::Compact));
    }

    doc.undo();
    QCOMPARE(qpdfAnnots(m_files.saved(doc)), QList<QJsonObject>());
  }

  // Nothing found: 0, no step, and an earlier error is left as it was.
  void markSensitiveWithoutFindings_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("no personal data") << QStringList{"Due 2024-01-15"} << QStringList{};
    QTest::newRow("unknown kind") << QStringList{"Tel 010-1234-5678"} << QStringList{"Phone"};
    QTest::newRow("no text") << QStringList{} << QStringList{};
  }

  void markSensitiveWithoutFindings() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, kinds);
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({lines})), {}), PdfDocument::Opened);
    QCOMPARE(doc.annots()->createNote(5, QPointF(1, 1), "x", Qt::red), -1);
    const QString earlier = doc.lastError();
    QVERIFY(!earlier.isEmpty());
    const int steps = historyCount(doc);
    QCOMPARE(doc.redaction()->markSensitive(kinds), 0);
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.lastError(), earlier);
    QVERIFY(!doc.modified());
  }

  // The engine refusing the second page's mark: -1 with its reason, and the
  // first page's mark goes back with the step.
  void markSensitiveEngineFailure() {
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf({{"Tel 010-1234-5678"}, {"a@b.kr"}})), {}), PdfDocument::Opened);
    QCOMPARE(doc.redaction()->findSensitive({}).size(), 2);
    {
      // Behind the document's back, so that it still reads two pages.
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_doc_delete_page(doc.handle(), 1), KX_OK);
    }
    const int steps = historyCount(doc);
    QCOMPARE(doc.redaction()->markSensitive({}), -1);
    QVERIFY2(doc.lastError().contains("out of range"), qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), steps);
    QMutexLocker lock(&doc.engineMutex());
    QCOMPARE(kx_page_annot_count(doc.handle(), 0), 0);
  }
};

QTEST_GUILESS_MAIN(PersonalDataTest)
#include "personal_data_test.moc"
