// The drawn file chooser's back end: what typed text chooses, where a
// chooser starts, the names it suggests, and the folder listing with its
// order, filters and choice, listed off the GUI thread.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "choosers/chooser_paths.h"
#include "choosers/chooser_support.h"
#include "choosers/folder_model.h"
#include "tests/test_time.h"

using chooser::Mode;
using chooser::Typed;

// Lets Mode travel through QVariant, as a test data column and QFETCH need.
Q_DECLARE_METATYPE(chooser::Mode)

namespace {

// Makes or empties the file and writes one byte. A failed open ends touch() alone; the test that
// called it runs on with the failure recorded.
void touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// Reads the names through data(), as a view does, so roles and row order are tested together.
QStringList namesOf(const FolderModel& model) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.data(model.index(row), FolderModel::NameRole).toString();
  return out;
}

}  // namespace

class ChooserPathsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_root;
  // m_root holds docs/report.pdf, docs/notes.txt, docs/sub/, a folder
  // docs/album.pdf/ and a file "ready" without a suffix.
  QString at(const QString& relative) const { return QDir::cleanPath(m_root.filePath(relative)); }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("docs/sub")));
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("docs/album.pdf")));
    touch(at(QStringLiteral("docs/report.pdf")));
    touch(at(QStringLiteral("docs/notes.txt")));
    touch(at(QStringLiteral("docs/ready")));
  }

  // Runs before each test function and data row, so a folder remembered by one cannot decide where
  // a chooser starts in the next.
  void init() { QSettings().clear(); }

  // Typed text against the folder docs/.
  void typedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("chosen");  // relative to the root: the folder, the files or the missing path
    QTest::newRow("blank") << "  " << Mode::Save << int(Typed::Nothing) << QStringList();
    QTest::newRow("a name saved gets the suffix") << "copy" << Mode::Save << int(Typed::Files)
                                                  << QStringList{"docs/copy.pdf"};
    // The suffix is compared without regard to case, so "copy.PDF" does not become "copy.PDF.pdf".
    QTest::newRow("a name with the suffix keeps it") << "copy.PDF" << Mode::Save << int(Typed::Files)
                                                     << QStringList{"docs/copy.PDF"};
    // "v2" is part of the name here, as it is not the default suffix: ".pdf" goes after it.
    QTest::newRow("another suffix gets the suffix too") << "scan.v2" << Mode::Save << int(Typed::Files)
                                                        << QStringList{"docs/scan.v2.pdf"};
    QTest::newRow("an existing file saved over (asked later)") << "report.pdf" << Mode::Save << int(Typed::Files)
                                                               << QStringList{"docs/report.pdf"};
    QTest::newRow("a relative path saved") << "sub/out" << Mode::Save << int(Typed::Files)
                                           << QStringList{"docs/sub/out.pdf"};
    // From docs/ this climbs to the root, goes down to docs/sub/ and back up, and the path comes
    // out with the dots resolved.
    QTest::newRow("a path up and down") << "../docs/sub/../copy" << Mode::Save << int(Typed::Files)
                                        << QStringList{"docs/copy.pdf"};
    QTest::newRow("a folder typed while saving is gone to") << "sub" << Mode::Save << int(Typed::Folder)
                                                            << QStringList{"docs/sub"};
    // docs/album does not exist, but with the suffix added the name is the folder docs/album.pdf,
    // which cannot be written as a file.
    QTest::newRow("a name whose suffix makes a folder's is gone to") << "album" << Mode::Save << int(Typed::Folder)
                                                                    << QStringList{"docs/album.pdf"};
    // The empty relative path stands for the root itself; at() cleans off the slash that joining
    // leaves.
    QTest::newRow("the folder above") << ".." << Mode::Open << int(Typed::Folder) << QStringList{""};
    QTest::newRow("saving into a folder that is not there") << "none/copy" << Mode::Save << int(Typed::MissingFolder)
                                                            << QStringList{"docs/none"};
    // The slash at the end marks a folder, so no suffix is added even when saving.
    QTest::newRow("a folder name that is not there") << "none/" << Mode::Save << int(Typed::MissingFolder)
                                                     << QStringList{"docs/none"};
    QTest::newRow("a name opened") << "report.pdf" << Mode::Open << int(Typed::Files)
                                   << QStringList{"docs/report.pdf"};
    QTest::newRow("a file without a suffix opened as named") << "ready" << Mode::Open << int(Typed::Files)
                                                             << QStringList{"docs/ready"};
    // docs/report.pdf exists, yet opening does not try the default suffix: the path is looked up
    // and reported as typed.
    QTest::newRow("opening a file that is not there") << "report" << Mode::Open << int(Typed::MissingFile)
                                                      << QStringList{"docs/report"};
    // Files come in the order typed, not sorted: report.pdf stays before notes.txt.
    QTest::newRow("several quoted names") << "\"report.pdf\" \"notes.txt\"" << Mode::OpenMany << int(Typed::Files)
                                          << QStringList{"docs/report.pdf", "docs/notes.txt"};
    // One missing name fails the whole choice, and the path is that of the missing file, not of
    // the one found.
    QTest::newRow("one of several missing") << "\"report.pdf\" \"gone.pdf\"" << Mode::OpenMany
                                            << int(Typed::MissingFile) << QStringList{"docs/gone.pdf"};
    QTest::newRow("one quoted name") << "\"report.pdf\"" << Mode::Open << int(Typed::Files)
                                     << QStringList{"docs/report.pdf"};
    QTest::newRow("surrounding blanks dropped") << "  report.pdf " << Mode::Open << int(Typed::Files)
                                                << QStringList{"docs/report.pdf"};
  }
  void typedText() {
    QFETCH(QString, text);
    QFETCH(Mode, mode);
    QFETCH(int, kind);
    QFETCH(QStringList, chosen);
    const Typed typed = chooser::resolveTyped(text, at(QStringLiteral("docs")), mode, QStringLiteral("pdf"));
    QCOMPARE(int(typed.kind), kind);
    QStringList expected;
    for (const QString& relative : chosen)
      expected << at(relative);
    // The field to compare depends on the kind; both missing kinds report through path.
    const QStringList got = kind == Typed::Folder ? QStringList{typed.folder}
                            : kind == Typed::Files ? typed.files
                            : kind == Typed::Nothing ? QStringList()
                                                     : QStringList{typed.path};
    QCOMPARE(got, expected);
  }

  // Absolute and home paths, wherever the chooser is.
  void absoluteAndHomePaths() {
    const Typed absolute =
        chooser::resolveTyped(at(QStringLiteral("docs/report.pdf")), QDir::rootPath(), Mode::Open, QString());
    QCOMPARE(absolute.files, QStringList{at(QStringLiteral("docs/report.pdf"))});
    const Typed folder = chooser::resolveTyped(at(QStringLiteral("docs/sub")) + "/", QDir::rootPath(), Mode::Save,
                                               QStringLiteral("pdf"));
    QCOMPARE(int(folder.kind), int(Typed::Folder));
    QCOMPARE(folder.folder, at(QStringLiteral("docs/sub")));
    const Typed home = chooser::resolveTyped(QStringLiteral("~"), at(QStringLiteral("docs")), Mode::Open, QString());
    QCOMPARE(home.folder, QDir::homePath());
  }

  // Files stand for their folders; what is not there or relative is passed
  // over; the home folder in the end, never the working folder.
  void startFolder_data() {
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("folder");  // relative to the root; "~" the home folder
    QTest::newRow("a file's folder") << QStringList{"docs/report.pdf", "docs/sub"} << "docs";
    // new.pdf does not exist, but its folder does, and that is enough.
    QTest::newRow("a file to be made: its folder") << QStringList{"docs/sub/new.pdf"} << "docs/sub";
    QTest::newRow("a folder") << QStringList{"docs/sub"} << "docs/sub";
    // gone/x.pdf drops out because its folder does not exist either.
    QTest::newRow("empty and missing passed over") << QStringList{"", "gone/x.pdf", "docs/sub"} << "docs/sub";
    QTest::newRow("nothing: home") << QStringList{"", "gone/x.pdf"} << "~";
  }
  void startFolder() {
    QFETCH(QStringList, candidates);
    QFETCH(QString, folder);
    // An empty candidate has to stay empty: at() would turn it into the root, a folder that
    // exists.
    for (QString& candidate : candidates) {
      if (!candidate.isEmpty())
        candidate = at(candidate);
    }
    candidates.insert(1, QStringLiteral("docs"));  // relative: never taken, though it may exist
    // The relative "docs" exists from here: in the row of "", "gone/x.pdf" and "docs/sub" it comes
    // second, so taking it would give docs instead of docs/sub.
    QVERIFY(QDir::setCurrent(m_root.path()));
    QCOMPARE(chooser::startFolder(candidates), folder == "~" ? QDir::homePath() : at(folder));
  }

  // The preset, else the document, else the folder last chosen in.
  void startFolderRemembersTheLastChoice() {
    ChooserSupport support;
    QCOMPARE(support.startFolder(QString(), QString()), QDir::homePath());
    // picked.pdf does not exist; its folder is stored all the same.
    support.remember(at(QStringLiteral("docs/sub/picked.pdf")));
    QCOMPARE(support.startFolder(QString(), QString()), at(QStringLiteral("docs/sub")));
    QCOMPARE(support.startFolder(QString(), at(QStringLiteral("docs/report.pdf"))), at(QStringLiteral("docs")));
    // No report.pdf lies in the root itself, so the preset's folder wins over the document's
    // without the file being there.
    QCOMPARE(support.startFolder(at(QStringLiteral("report.pdf")), at(QStringLiteral("docs/report.pdf"))),
             m_root.path());
  }

  void pageRanges_data() {
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("ranges");
    QTest::newRow("one") << QList<int>{0} << "1";
    QTest::newRow("a run") << QList<int>{2, 3, 4} << "3-5";
    QTest::newRow("runs and single pages") << QList<int>{0, 2, 3, 4, 7} << "1, 3-5, 8";
    // Sorted and without repeats these are 2, 3, 4, which reads "3-5".
    QTest::newRow("any order, twice") << QList<int>{4, 2, 3, 3} << "3-5";
    // Index 1 is missing between 0 and 2, so they do not join into a run.
    QTest::newRow("two apart") << QList<int>{0, 2} << "1, 3";
  }
  void pageRanges() {
    QFETCH(QList<int>, pages);
    QFETCH(QString, ranges);
    QCOMPARE(chooser::pageRanges(pages), ranges);
  }

  // Beside the document, in the interface's language.
  void extractName_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("name");
    QTest::newRow("English, pages") << "en" << QList<int>{2, 3, 4} << "report - pages 3-5.pdf";
    // One page makes n 1, which picks the English singular "page".
    QTest::newRow("English, one page") << "en" << QList<int>{6} << "report - page 7.pdf";
    QTest::newRow("English, scattered") << "en" << QList<int>{0, 2, 3} << "report - pages 1, 3-4.pdf";
    QTest::newRow("Korean") << "ko" << QList<int>{2, 3, 4} << "report - 3-5쪽.pdf";
    QTest::newRow("Japanese") << "ja" << QList<int>{2, 3, 4} << "report - 3-5ページ.pdf";
    // The even pages from 0 to 58 are 30 ranges of one page each. Written as "1, 3, ... 59" they
    // take 55 digits and 29 separators of two characters, 113 in all, which is over the limit of
    // 40, so the name gives the count.
    QList<int> scattered;
    for (int page = 0; page < 60; page += 2)
      scattered << page;
    QTest::newRow("too many ranges: the count") << "en" << scattered << "report - 30 pages.pdf";
  }
  void extractName() {
    QFETCH(QString, language);
    QFETCH(QList<int>, pages);
    QFETCH(QString, name);
    QTranslator translator;
    // Korean is the language of the source strings and needs no translator.
    if (language != "ko") {
      QVERIFY(translator.load(QStringLiteral(":/i18n/kestrel_%1.qm").arg(language)));
      QCoreApplication::installTranslator(&translator);
    }
    const ChooserSupport support;
    const QString document = at(QStringLiteral("docs/report.pdf"));
    QCOMPARE(support.extractName(document, pages), QUrl::fromLocalFile(at("docs/" + name)).toString());
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(support.extractName(QString(), pages), QString());
  }

  void filterPatterns_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("one") << "PDF 문서 (*.pdf)" << QStringList{"*.pdf"};
    QTest::newRow("several") << "이미지 (*.png *.jpg)" << QStringList{"*.png", "*.jpg"};
    // The last pair of parentheses holds the patterns; "(office)" is part of the name.
    QTest::newRow("parentheses in the name") << "Docs (office) (*.doc *.odt)" << QStringList{"*.doc", "*.odt"};
    // Text without parentheses is itself the patterns.
    QTest::newRow("bare patterns") << "*.txt" << QStringList{"*.txt"};
    QTest::newRow("none: every file") << "" << QStringList{"*"};
  }
  void filterPatterns() {
    QFETCH(QString, filter);
    QFETCH(QStringList, patterns);
    QCOMPARE(chooser::filterPatterns(filter), patterns);
  }

  // Folders first, then the matching files, numbers by value; no hidden
  // entries.
  void listingOrderAndFilters() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "b10" comes before "b9" as plain text, "A.PDF" has its suffix in capitals, and the leading
    // dot hides a file on Unix.
    for (const char* name : {"b10.pdf", "b9.pdf", "A.PDF", "c.txt", ".hidden.pdf"})
      touch(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zeta")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Alpha")));
    FolderModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy listed(&model, &FolderModel::listed);
    // This already starts a listing of the still empty folder name; setFolder() outdoes it before
    // the event loop turns, so the first listed signal is for dir.
    model.setNameFilters({QStringLiteral("*.pdf")});
    model.setFolder(dir.path());
    // adopt() arrives as a queued call, so the signal cannot have come before wait() runs the
    // event loop.
    QVERIFY(listed.wait(TestTime::ms(5000)));
    // The folders pass "*.pdf" unfiltered, and only c.txt and the hidden file are left out.
    QCOMPARE(namesOf(model), (QStringList{"Alpha", "zeta", "A.PDF", "b9.pdf", "b10.pdf"}));
    QCOMPARE(model.data(model.index(0), FolderModel::IsFolderRole).toBool(), true);
    // Row 2 is the first file, A.PDF; rows for folders have no size text.
    QCOMPARE(model.data(model.index(2), FolderModel::SizeTextRole).toString().isEmpty(), false);
    model.setNameFilters({QStringLiteral("*")});
    QVERIFY(listed.wait(TestTime::ms(5000)));
    QCOMPARE(namesOf(model), (QStringList{"Alpha", "zeta", "A.PDF", "b9.pdf", "b10.pdf", "c.txt"}));

    model.setFolder(dir.filePath(QStringLiteral("gone")));
    QVERIFY(listed.wait(TestTime::ms(5000)));
    QVERIFY(model.unreadable());
    QCOMPARE(model.count(), 0);
  }

  // One row alone, toggled, a range from the last one chosen; the name
  // field's text names the files only, several in quotes.
  void choosingRows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
      touch(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    FolderModel model;
    QSignalSpy listed(&model, &FolderModel::listed);
    model.setFolder(dir.path());
    QVERIFY(listed.wait(TestTime::ms(5000)));
    // Row 0 is the folder sub and rows 1 to 3 are the files, so choosing it leaves the name field
    // empty.
    model.choose(0);
    QCOMPARE(model.chosenText(), QString());
    QCOMPARE(model.folderAt(0), dir.filePath(QStringLiteral("sub")));
    model.choose(1);
    QCOMPARE(model.chosenText(), QStringLiteral("a.pdf"));
    // Row 1 was the last one chosen alone, so extending to row 3 takes 1 to 3.
    model.choose(3, false, true);
    QCOMPARE(model.chosenText(), QStringLiteral("\"a.pdf\" \"b.pdf\" \"c.pdf\""));
    model.choose(2, true);
    QCOMPARE(model.chosenFiles(), (QStringList{dir.filePath("a.pdf"), dir.filePath("c.pdf")}));
    QCOMPARE(model.data(model.index(2), FolderModel::SelectedRole).toBool(), false);
    model.chooseAll();
    // The folder counts among the four chosen rows but not among the files.
    QCOMPARE(model.selectedCount(), 4);
    QCOMPARE(model.chosenFiles().size(), 3);
    model.choose(-1);
    QCOMPARE(model.selectedCount(), 0);
  }

  // A large folder is listed on a pool thread: setting it returns at once,
  // and the GUI thread runs on while the rows come.
  void largeFolderListedOffTheGuiThread() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < 20000; ++i)
      touch(dir.filePath(QStringLiteral("page %1.pdf").arg(i)));
    FolderModel model;
    QSignalSpy listed(&model, &FolderModel::listed);
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    // A timer of 0 ms fires whenever the loop has no other events waiting, so turns grows only
    // while the event loop is running.
    ticker.start(0);
    model.setFolder(dir.path());
    // No event has been handled since setFolder(), so the rows cannot be in yet, however fast the
    // pool is.
    QVERIFY(model.loading());
    QCOMPARE(model.count(), 0);
    QVERIFY(listed.wait(TestTime::ms(20000)));
    QVERIFY2(turns > 1, "the event loop ran while the folder was listed");
    QCOMPARE(model.count(), 20000);
    // By plain text "page 10.pdf" would be at row 2; by value the rows begin 0, 1, 2.
    QCOMPARE(model.data(model.index(2), FolderModel::NameRole).toString(), QStringLiteral("page 2.pdf"));
  }

  // A listing outdone by a newer folder never shows; a model deleted while
  // it lists is not called.
  void outdoneListingsAreDropped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("only.pdf")));
    {
      // The model goes at the end of this block, perhaps in mid-listing or with a result already
      // posted: the destructor detaches the worker, and Qt drops calls queued for a deleted
      // object.
      FolderModel gone;
      gone.setFolder(at(QStringLiteral("docs")));
    }
    FolderModel model;
    QSignalSpy listed(&model, &FolderModel::listed);
    model.setFolder(at(QStringLiteral("docs")));
    model.setFolder(dir.path());
    QVERIFY(listed.wait(TestTime::ms(5000)));
    // Leaves time for a late result of the first listing; the count of signals must stay at one.
    QTest::qWait(100);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(namesOf(model), QStringList{"only.pdf"});
  }
};

QTEST_MAIN(ChooserPathsTest)
#include "chooser_paths_test.moc"
