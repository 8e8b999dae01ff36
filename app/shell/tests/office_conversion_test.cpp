// Office files opened through LibreOffice: which files count, documents made
// here by LibreOffice itself converted and opened as tabs (checked with
// pdfinfo and pdftotext), and, with a stand-in converter first on PATH, the
// busy notice, the time-out and the quit that end the converter's whole
// process group, a converted file that is no PDF, a missing converter and
// private folders.

#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "models/tests/text_fixture.h"
#include "shell/app_controller.h"

namespace {

const QString kFailure = QStringLiteral(
    "'%1'을(를) PDF로 바꾸지 못했습니다.\n\n이 기능은 LibreOffice를 사용합니다. LibreOffice가 설치되어 있는지 확인하세요.");

// Answers with a garbage PDF ("garbage"), a copy of $KESTREL_STAND_IN_PDF
// ("copy"), or never ends, with a child of its own ("hang"); it notes its
// process id beside itself.
const QByteArray kStandIn = R"(#!/bin/sh
echo $$ > "$(dirname "$0")/pid"
while [ $# -gt 1 ]; do
  [ "$1" = --outdir ] && out="$2"
  shift
done
name=$(basename "$1")
case "$KESTREL_STAND_IN" in
  garbage) echo "not a PDF" > "$out/${name%.*}.pdf" ;;
  copy) cp "$KESTREL_STAND_IN_PDF" "$out/${name%.*}.pdf" ;;
  *) sleep 300 & wait ;;
esac
)";

QString cacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kestrel");
}

// Live members of a process group (zombies left out).
int liveInGroup(qint64 group) {
  int live = 0;
  QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    QFile stat(it.next() + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
      continue;
    const QByteArray line = stat.readAll();
    // pid (name) state ppid pgrp ...
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 2 && fields.at(2).toLongLong() == group && fields.at(0) != "Z")
      ++live;
  }
  return live;
}

QFileDevice::Permissions privateOnly() {
  return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
         QFileDevice::WriteUser | QFileDevice::ExeUser;
}

}  // namespace

class OfficeConversionTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // A stand-in converter first on PATH for the rest of one test.
  struct StandIn {
    QTemporaryDir bin;
    QByteArray savedPath = qgetenv("PATH");
    StandIn(const char* mode) {
      writeFile(QDir(bin.path()), QStringLiteral("soffice"), kStandIn);
      QFile::setPermissions(bin.filePath(QStringLiteral("soffice")), privateOnly());
      qputenv("PATH", bin.path().toUtf8() + ":" + savedPath);
      qputenv("KESTREL_STAND_IN", mode);
    }
    ~StandIn() { qputenv("PATH", savedPath); }
    qint64 pid() {
      QFile file(bin.filePath(QStringLiteral("pid")));
      return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }
  };

  QString fixture(const QString& name) {
    QDir(m_dir.path()).mkpath(QFileInfo(m_dir.filePath(name)).path());
    return writeFile(QDir(m_dir.path()), name, "x");
  }

  // LibreOffice turns a source file into the named office file.
  QString madeByLibreOffice(const QString& source, const QByteArray& content, const QString& target) {
    const QString folder = m_dir.filePath(QFileInfo(target).path());
    QDir().mkpath(folder);
    const QString input = writeFile(QDir(folder), source, content);
    const QString profile = QUrl::fromLocalFile(cacheFolder() + QStringLiteral("/office-profile")).toString();
    runTool(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                        QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                                        QFileInfo(target).suffix(), QStringLiteral("--outdir"), folder, input});
    QFile::remove(input);
    return QFileInfo::exists(m_dir.filePath(target)) ? m_dir.filePath(target) : QString();
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void officeFilesAreKnownBySuffix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("office");
    QTest::newRow("upper-case suffix") << "Report.DOCX" << true;
    QTest::newRow("two dots") << "/a/plan.final.xlsx" << true;
    QTest::newRow("Hangul") << "memo.hwp" << true;
    QTest::newRow("newer Hangul") << "memo.hwpx" << true;
    QTest::newRow("presentation") << "deck.odp" << true;
    QTest::newRow("text") << "notes.txt" << false;
    QTest::newRow("PDF") << "scan.pdf" << false;
    QTest::newRow("no suffix") << "README" << false;
    QTest::newRow("a folder's dot") << "/a.docx/notes" << false;
  }
  void officeFilesAreKnownBySuffix() {
    QFETCH(QString, path);
    QFETCH(bool, office);
    AppController app;
    QCOMPARE(app.isOfficeFile(path), office);
  }

  // Documents of every family, two of them named report in two folders:
  // each opens as its own tab, as many pages as pdfinfo counts and with the
  // text pdftotext reads.
  void libreOfficeConvertsAndTheTabsOpen() {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
      QSKIP("LibreOffice is not installed");
    struct Case {
      QString file;
      QString pdfName;
      QByteArray text;
    };
    const QList<Case> cases{
        {madeByLibreOffice(QStringLiteral("report.txt"), "Harbour report alpha\n", QStringLiteral("a/report.docx")),
         QStringLiteral("report.pdf"), "Harbour report alpha"},
        {madeByLibreOffice(QStringLiteral("report.txt"), "Lighthouse report beta\n", QStringLiteral("b/report.odt")),
         QStringLiteral("report.pdf"), "Lighthouse report beta"},
        {madeByLibreOffice(QStringLiteral("plan.final.csv"), "Quarter,Sales\nNorth,120\n",
                           QStringLiteral("plan.final.xlsx")),
         QStringLiteral("plan.final.pdf"), "North"},
        {madeByLibreOffice(QStringLiteral("deck.fodp"),
                           R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body><office:presentation>
<draw:page draw:name="one"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Slide one</text:p></draw:text-box></draw:frame></draw:page>
<draw:page draw:name="two"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Slide two</text:p></draw:text-box></draw:frame></draw:page>
</office:presentation></office:body></office:document>)",
                           QStringLiteral("deck.pptx")),
         QStringLiteral("deck.pdf"), "Slide two"},
    };
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy toasts(&app, &AppController::toast);
    for (const Case& c : cases) {
      QVERIFY2(!c.file.isEmpty(), "LibreOffice made no fixture");
      const int before = app.count();
      toasts.clear();
      QVERIFY(app.openPath(c.file));
      QVERIFY(app.converting());
      QTRY_VERIFY_WITH_TIMEOUT(!app.converting(), 60000);
      QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).value(0).toString()));
      QCOMPARE(app.count(), before + 1);
      EditorDocument* doc = app.current();
      QCOMPARE(doc->fileName(), c.pdfName);
      QVERIFY(doc->filePath().startsWith(cacheFolder() + QStringLiteral("/converted/")));
      const QByteArray info = runTool(QStringLiteral("pdfinfo"), {doc->filePath()});
      QVERIFY(info.contains("Pages:"));
      QCOMPARE(doc->pageCount(), info.mid(info.indexOf("Pages:") + 6).split('\n').first().trimmed().toInt());
      QVERIFY(runTool(QStringLiteral("pdftotext"), {doc->filePath(), QStringLiteral("-")}).contains(c.text));
      QCOMPARE(toasts.size(), 2);
      QCOMPARE(toasts.last().first().toString(),
               QStringLiteral("PDF로 바꿔서 열었습니다. 저장하면 원하는 위치에 보관할 수 있습니다."));
    }
    // The first report's PDF was not replaced by the second one's.
    const EditorDocument* first = app.documentAt(0);
    const EditorDocument* second = app.documentAt(1);
    QVERIFY(first->filePath() != second->filePath());
    QVERIFY(first->pageText(0).contains(QStringLiteral("Harbour report alpha")));
    QVERIFY(second->pageText(0).contains(QStringLiteral("Lighthouse report beta")));
  }

  // A file LibreOffice cannot load ends in the failure message.
  void aDamagedFileFails() {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
      QSKIP("LibreOffice is not installed");
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QVERIFY(app.openPath(writeFile(QDir(m_dir.path()), QStringLiteral("damaged.xlsx"), "PK\x03\x04 cut short")));
    QTRY_VERIFY_WITH_TIMEOUT(!app.converting(), 60000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), kFailure.arg(QStringLiteral("damaged.xlsx")));
    QCOMPARE(app.count(), 0);
  }

  // Comparing with an office file compares with its PDF once it opens.
  void anOfficeFileIsComparedOnceConverted() {
    StandIn standIn("copy");
    const QString newer = writeFile(QDir(m_dir.path()), QStringLiteral("newer.pdf"), pdfWithPageTexts({"one\nTWO\nthree"}));
    qputenv("KESTREL_STAND_IN_PDF", newer.toUtf8());
    AppController app;
    QVERIFY(app.openPath(writeFile(QDir(m_dir.path()), QStringLiteral("older.pdf"), pdfWithPageTexts({"one\ntwo\nthree"}))));
    app.compareWith(QUrl::fromLocalFile(fixture(QStringLiteral("newer.docx"))));
    QVERIFY(app.converting());
    QTRY_VERIFY_WITH_TIMEOUT(!app.converting() && !app.comparing(), 20000);
    QCOMPARE(app.count(), 2);
    QCOMPARE(app.current()->fileName(), QStringLiteral("newer.pdf"));
    QCOMPARE(app.compareResults().size(), 1);
    QCOMPARE(app.compareResults().first().toMap().value(QStringLiteral("after")).toString(), QStringLiteral("TWO"));
  }

  // A converter that never ends: a second request only says the first
  // runs; the time-out ends the converter and its child, says the
  // conversion failed and leaves the converting state.
  void aHungConverterIsEndedWithItsGroup() {
    StandIn standIn("hang");
    AppController app;
    app.setConversionTimeLimit(1500);
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy toasts(&app, &AppController::toast);
    QSignalSpy converting(&app, &AppController::convertingChanged);
    app.convertToPdf(fixture(QStringLiteral("slow.docx")));
    QVERIFY(app.converting());
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), QStringLiteral("'slow.docx'을(를) PDF로 바꾸는 중…"));
    QTRY_VERIFY(standIn.pid() > 0);

    app.convertToPdf(fixture(QStringLiteral("other.xlsx")));
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts.last().first().toString(), QStringLiteral("다른 문서를 PDF로 바꾸는 중입니다. 끝난 뒤 다시 시도하세요."));
    QVERIFY(errors.isEmpty());
    QCOMPARE(converting.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!app.converting(), 20000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), kFailure.arg(QStringLiteral("slow.docx")));
    QCOMPARE(app.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(liveInGroup(standIn.pid()), 0, 10000);

    // Quitting while a conversion runs ends its group too.
    QFile::remove(standIn.bin.filePath(QStringLiteral("pid")));
    auto quitting = std::make_unique<AppController>();
    quitting->convertToPdf(fixture(QStringLiteral("last.docx")));
    QTRY_VERIFY(standIn.pid() > 0);
    quitting.reset();
    QTRY_COMPARE_WITH_TIMEOUT(liveInGroup(standIn.pid()), 0, 10000);
  }

  // Files handed over together are converted one after another, each tab
  // in the order given; a file refused at once does not hold up the rest.
  void filesInTurnAllOpenInOrder() {
    StandIn standIn("copy");
    const QString pdf = writeFile(QDir(m_dir.path()), QStringLiteral("made.pdf"), pdfWithPageTexts({"made"}));
    qputenv("KESTREL_STAND_IN_PDF", pdf.toUtf8());
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    app.convertToPdfInTurn({fixture(QStringLiteral("first.docx")), fixture(QStringLiteral("refused.hwpx")),
                            fixture(QStringLiteral("second.xlsx"))});
    app.convertToPdfInTurn({fixture(QStringLiteral("third.pptx"))});
    QVERIFY(app.converting());
    QTRY_COMPARE_WITH_TIMEOUT(app.count(), 3, 20000);
    QTRY_VERIFY(!app.converting());
    QCOMPARE(app.documentAt(0)->fileName(), QStringLiteral("first.pdf"));
    QCOMPARE(app.documentAt(1)->fileName(), QStringLiteral("second.pdf"));
    QCOMPARE(app.documentAt(2)->fileName(), QStringLiteral("third.pdf"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().first().toString().contains(QStringLiteral("refused.hwpx")));
  }

  // A converted file that does not open: openPath's message, no success
  // notice; the folders made are private.
  void aBrokenResultSaysSoInPrivateFolders() {
    StandIn standIn("garbage");
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy toasts(&app, &AppController::toast);
    app.convertToPdf(fixture(QStringLiteral("broken.odt")));
    QTRY_VERIFY_WITH_TIMEOUT(!app.converting(), 20000);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().first().toString().startsWith(QStringLiteral("'broken.pdf'을(를) 열 수 없습니다.")),
             qPrintable(errors.first().first().toString()));
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(app.count(), 0);

    QStringList folders{cacheFolder() + QStringLiteral("/office-profile"), cacheFolder() + QStringLiteral("/converted")};
    const QStringList made = QDir(folders.last()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(!made.isEmpty());
    for (const QString& each : made)
      folders.append(folders.at(1) + QLatin1Char('/') + each);
    for (const QString& folder : std::as_const(folders))
      QVERIFY2((QFileInfo(folder).permissions() & ~privateOnly()) == 0, qPrintable(folder));
  }

  // Refused before any converter runs: HWPX files, a missing converter and
  // a missing file (the file-not-found path).
  void refusalsNeedNoConverter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("HWPX") << "memo.hwpx" << true
                          << "'memo.hwpx'을(를) PDF로 바꿀 수 없습니다.\n\nHWPX 문서는 만든 프로그램에서 PDF로 저장한 뒤 여세요.";
    QTest::newRow("no LibreOffice") << "letter.doc" << true << kFailure.arg(QStringLiteral("letter.doc"));
    QTest::newRow("missing file") << "gone.pptx" << false
                                  << QStringLiteral("파일을 찾을 수 없습니다: ") + m_dir.filePath(QStringLiteral("gone.pptx"));
  }
  void refusalsNeedNoConverter() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    const QTemporaryDir emptyBin;
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", emptyBin.path().toUtf8());
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy converting(&app, &AppController::convertingChanged);
    const QString path = exists ? fixture(name) : m_dir.filePath(name);
    const bool opened = app.openPath(path);
    qputenv("PATH", saved);
    QCOMPARE(opened, exists);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), message);
    QVERIFY(converting.isEmpty());
    QVERIFY(!app.converting());
  }
};

QTEST_MAIN(OfficeConversionTest)
#include "office_conversion_test.moc"
