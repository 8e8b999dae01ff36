// Which file a path names: links and ".." resolved, letter case kept, and a
// cleaned absolute path for a file that is gone.

#include <QTemporaryDir>
#include <QtTest>

#include "document/file_identity.h"

// Fills one temporary folder with two files whose names differ only in case and a link to one of
// them, then asks sameFile about pairs of paths and fileIdentity about single ones. The tests
// share that folder and only read it.
class FileIdentityTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkdir("x"));
    // Needs a file system that tells letter case apart; otherwise both names open one file.
    for (const char* name : {"a.pdf", "A.pdf"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(dir.filePath("a.pdf"), dir.filePath("link.pdf")));
  }

  void sameFile_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("through x/..") << "a.pdf" << "x/../a.pdf" << true;
    QTest::newRow("through ./") << "a.pdf" << "./a.pdf" << true;
    QTest::newRow("a link") << "link.pdf" << "a.pdf" << true;
    QTest::newRow("letter case: two files") << "a.pdf" << "A.pdf" << false;
    QTest::newRow("gone, through x/..") << "gone.pdf" << "x/../gone.pdf" << true;
    QTest::newRow("gone, letter case") << "gone.pdf" << "GONE.pdf" << false;
    // The path helper leaves an empty name empty, so sameFile gets two equal empty strings and
    // must still say no.
    QTest::newRow("empty") << "" << "" << false;
  }

  void sameFile() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const QDir dir(m_dir.path());
    const auto path = [&](const QString& name) { return name.isEmpty() ? name : dir.path() + '/' + name; };
    // Without the leading :: the name would find this slot, which takes no arguments.
    QCOMPARE(::sameFile(path(first), path(second)), same);
  }

  void identityIsCanonical() {
    const QDir dir(m_dir.path());
    const QString canonical = QFileInfo(dir.filePath("a.pdf")).canonicalFilePath();
    QCOMPARE(fileIdentity(dir.path() + "/x/../link.pdf"), canonical);
    // A missing file has no canonical path, so the folder is expected as spelled, with only x/..
    // folded away.
    QCOMPARE(fileIdentity(dir.path() + "/x/../gone.pdf"), dir.path() + "/gone.pdf");
  }

private:
  QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(FileIdentityTest)
#include "file_identity_test.moc"
