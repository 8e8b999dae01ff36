// Attached files on the real engine: a file attached at a point and read
// back by qpdf and pdfdetach, corpus files listed and saved byte for byte as
// pdfdetach saves them, rows found by key after the list changed, names
// made safe before the chooser proposes them, failed writes that keep the
// old target, the listing read once per revision, and the saver job.

#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <future>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "attachments/tests/attachments_document.h"
#include "attachments/attachment_saver.h"
#include "attachments/document_attachments.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

namespace {

const QString kUnreadable = QStringLiteral("파일을 읽을 수 없습니다.");

QByteArray randomBytes(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& b : bytes)
    b = char(random.bounded(256));
  return bytes;
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file pdfdetach saves as the n-th (from 1) attachment of pdf.
QByteArray pdfdetachSaved(const QString& pdf, int n, const QString& out) {
  if (runTool(QStringLiteral("pdfdetach"), {"-save", QString::number(n), "-o", out, pdf}).isNull())
    return {};
  return contents(out);
}

QStringList names(const QVariantList& rows) {
  QStringList list;
  for (const QVariant& row : rows)
    list.append(row.toMap().value("name").toString());
  return list;
}

QList<int> pages(const QVariantList& rows) {
  QList<int> list;
  for (const QVariant& row : rows)
    list.append(row.toMap().value("page").toInt());
  return list;
}

int annotCount(AttachmentsDocument& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  return kx_page_annot_count(doc.handle(), page);
}

// A saveAttachmentByKey run in a child process that cannot write the
// target: its folder read-only to it, or files limited to 4 KiB. Its
// answer: "ok" or the reason.
QString saveInChild(AttachmentsDocument& doc, int key, const QString& target, bool sizeLimit) {
  int channel[2];
  if (pipe(channel) != 0)
    return QStringLiteral("no pipe");
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // Past the limit write fails with EFBIG instead of the signal's kill.
    std::signal(SIGXFSZ, SIG_IGN);
    bool ready = true;
    if (sizeLimit) {
      const rlimit limit{4096, 4096};
      ready = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    } else if (geteuid() == 0) {
      // Root writes into a read-only folder: the child gives that up.
      ready = setgid(65534) == 0 && setuid(65534) == 0;
    }
    QString error = QStringLiteral("child not set up");
    const bool saved = ready && doc.attachments()->saveAttachmentByKey(key, 0, target, &error);
    const QByteArray answer = saved ? QByteArray("ok") : error.toUtf8();
    const bool written = write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  QByteArray answer;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return QString::fromUtf8(answer);
}

}  // namespace

class AttachmentsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  QString file(const QString& name, const QByteArray& bytes) {
    return writeFile(QDir(m_files.dir->path()), name, bytes);
  }

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // A file attached at (100, 200) on a 612 x 792 page: a paper clip of
  // 18 x 24 points whose top-left corner is the point, its contents the
  // name, the file as pdfdetach saves it equal to the source; one undo
  // removes both. The chooser proposes the name in the document's folder.
  void attachedFileReadsBackInReferenceTools() {
    AttachmentsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792"})), {}), PdfDocument::Opened);
    const QByteArray bytes = randomBytes(5000, 1);
    const QString source = file(QStringLiteral("보고서 #1.bin"), bytes);
    const int steps = historyCount(doc);

    QVERIFY2(doc.attachments()->addAttachment(0, QPointF(100, 200), source), qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("파일 첨부"));
    QCOMPARE(doc.attachments()->attachments(), QVariantList({QVariantMap{
                                    {"index", 0}, {"name", "보고서 #1.bin"}, {"size", qint64(5000)}, {"page", 0}}}));
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    const QList<QJsonObject> annots = qpdfAnnots(saved);
    QCOMPARE(annots.size(), 1);
    QCOMPARE(annots[0].value("/Subtype").toString(), QStringLiteral("/FileAttachment"));
    QVERIFY2(near(numbers(annots[0].value("/Rect")), {100, 568, 118, 592}),
             QJsonDocument(annots[0].value("/Rect").toArray()).toJson().constData());
    QCOMPARE(annots[0].value("/Contents").toString(), QStringLiteral("u:보고서 #1.bin"));
    QCOMPARE(pdfdetachSaved(saved, 1, m_files.dir->filePath("detached")), bytes);
    QCOMPARE(doc.attachments()->attachmentTarget("../../x/보고서 #1.bin").toLocalFile(),
             QFileInfo(saved).absolutePath() + "/보고서 #1.bin");

    doc.undo();
    QCOMPARE(doc.attachments()->attachments(), QVariantList());
    QCOMPARE(annotCount(doc, 0), 0);
    QVERIFY(!doc.canUndo());
    QVERIFY(runTool("pdfdetach", {"-list", m_files.saved(doc)}).startsWith("0 embedded files"));

    // A name this system allows but a stored file name may not hold.
    QVERIFY2(doc.attachments()->addAttachment(0, QPointF(10, 10), file("tab\tand\\slash.bin", "x")),
             qPrintable(doc.lastError()));
    QCOMPARE(names(doc.attachments()->attachments()), QStringList{"taband_slash.bin"});
  }

  // Corpus files as the engine lists them, each row saved byte for byte
  // as pdfdetach saves it (qpdf by its tree key for the nameless file,
  // which pdfdetach refuses): document-level files have page -1, UTF-16
  // names are decoded, a nameless file is "attachment".
  void corpusFilesSaveAsPdfdetachDoes_data() {
    QTest::addColumn<QString>("corpus");
    QTest::addColumn<QByteArray>("fixture");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("onPages");
    QTest::addColumn<QString>("treeKey");
    QTest::newRow("name tree") << "py-pdf-samples/025-attachment/with-attachment.pdf" << QByteArray()
                               << QStringList{"image.png"} << QList<int>{-1} << QString();
    QTest::newRow("name tree and annotation")
        << "qpdf/attach-file/output.pdf" << QByteArray() << QStringList{"potato.png", "potato.png"}
        << QList<int>{-1, 0} << QString();
    QTest::newRow("UTF-16LE name") << "qpdf/utf16le.pdf" << QByteArray() << QStringList{"π.png"} << QList<int>{-1}
                                   << QString();
    QTest::newRow("nameless") << QString()
                              << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles "
                                                 "<< /Names [(k) 4 0 R] >> >> >>",
                                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                                 "<< /Type /Filespec /EF << /F 5 0 R >> >>",
                                                 "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream"})
                              << QStringList{"attachment"} << QList<int>{-1} << "k";
  }

  void corpusFilesSaveAsPdfdetachDoes() {
    QFETCH(QString, corpus);
    QFETCH(QByteArray, fixture);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, onPages);
    QFETCH(QString, treeKey);
    const QString pdf = corpus.isEmpty() ? m_files.fixture(fixture) : corpusFile(corpus);
    AttachmentsDocument doc;
    QCOMPARE(doc.open(pdf, {}), PdfDocument::Opened);
    const QVariantList rows = doc.attachments()->attachments();
    QCOMPARE(names(rows), shown);
    QCOMPARE(pages(rows), onPages);
    for (int i = 0; i < rows.size(); ++i) {
      QCOMPARE(rows[i].toMap().value("index").toInt(), i);
      const QString out = m_files.dir->filePath(QStringLiteral("row%1").arg(i));
      QVERIFY2(doc.attachments()->saveAttachment(i, out), qPrintable(doc.lastError()));
      const QByteArray expected =
          treeKey.isEmpty() ? pdfdetachSaved(pdf, i + 1, m_files.dir->filePath(QStringLiteral("ref%1").arg(i)))
                            : runTool("qpdf", {"--show-attachment=" + treeKey, pdf});
      QVERIFY(!expected.isEmpty());
      QCOMPARE(contents(out), expected);
      QCOMPARE(rows[i].toMap().value("size").toLongLong(), qint64(expected.size()));
    }
    QVERIFY(!doc.modified());
  }

  // After an undo removed another attachment, the rows the panel still
  // shows save their own files by key, on the GUI thread, on another thread
  // and through the saver; the undone row's file is gone.
  void rowsSaveTheirOwnFileAfterTheListChanged() {
    AttachmentsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792", "0 0 612 792"})), {}), PdfDocument::Opened);
    const QByteArray second = randomBytes(3000, 2);
    QVERIFY(doc.attachments()->addAttachment(1, QPointF(50, 50), file("second.bin", second)));
    QVERIFY(doc.attachments()->addAttachment(0, QPointF(50, 50), file("first.bin", randomBytes(2000, 3))));
    QCOMPARE(names(doc.attachments()->attachments()), QStringList({"first.bin", "second.bin"}));
    const int firstKey = doc.attachments()->attachmentKey(0);
    const int secondKey = doc.attachments()->attachmentKey(1);
    QVERIFY(firstKey > 0 && secondKey > 0 && firstKey != secondKey);

    doc.undo();
    const QString out = m_files.dir->filePath("out.bin");
    QVERIFY2(doc.attachments()->saveAttachment(1, out), qPrintable(doc.lastError()));
    QCOMPARE(contents(out), second);
    QVERIFY(!doc.attachments()->saveAttachment(0, m_files.dir->filePath("gone.bin")));
    QCOMPARE(doc.lastError(), kUnreadable);
    QVERIFY(!QFile::exists(m_files.dir->filePath("gone.bin")));
    QVERIFY(!doc.attachments()->saveAttachment(2, out));
    QCOMPARE(doc.lastError(), kUnreadable);

    auto onWorker = std::async(std::launch::async, [&] {
      QString error;
      const bool saved =
          doc.attachments()->saveAttachmentByKey(secondKey, 1, m_files.dir->filePath("worker.bin"), &error);
      return std::make_pair(saved, error);
    });
    QCOMPARE(onWorker.get(), std::make_pair(true, QString()));
    QCOMPARE(contents(m_files.dir->filePath("worker.bin")), second);

    AttachmentSaver saver;
    saver.setDocument(&doc);
    QSignalSpy finished(&saver, &AttachmentSaver::finished);
    QList<QThread*> threads;
    connect(&saver, &AttachmentSaver::finished, this, [&] { threads.append(QThread::currentThread()); });
    const QString byJob = m_files.dir->filePath("job.bin");
    saver.start(secondKey, 1, byJob);
    QVERIFY(saver.running());
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished.takeFirst(), QVariantList({true, QString(), byJob}));
    QCOMPARE(contents(byJob), second);
    QVERIFY(!saver.running());
    QCOMPARE(saver.progress(), 1.0);
    saver.start(firstKey, 0, m_files.dir->filePath("gone.bin"));
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished.takeFirst(), QVariantList({false, kUnreadable, m_files.dir->filePath("gone.bin")}));
    QCOMPARE(threads, QList<QThread*>({QThread::currentThread(), QThread::currentThread()}));
    QVERIFY(!QFile::exists(m_files.dir->filePath("gone.bin")));
  }

  // A cancelled save delivers nothing; the next one delivers once; without
  // a document the saver answers that the file cannot be read.
  void saverCancelsAndNeedsADocument() {
    AttachmentsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792"})), {}), PdfDocument::Opened);
    QVERIFY(doc.attachments()->addAttachment(0, QPointF(50, 50), file("a.bin", randomBytes(1000, 4))));
    doc.attachments()->attachments();
    AttachmentSaver saver;
    QSignalSpy finished(&saver, &AttachmentSaver::finished);
    saver.start(doc.attachments()->attachmentKey(0), 0, m_files.dir->filePath("none.bin"));
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished.takeFirst(), QVariantList({false, kUnreadable, m_files.dir->filePath("none.bin")}));

    saver.setDocument(&doc);
    saver.start(doc.attachments()->attachmentKey(0), 0, m_files.dir->filePath("dropped.bin"));
    saver.cancel();
    QVERIFY(!saver.running());
    saver.start(doc.attachments()->attachmentKey(0), 0, m_files.dir->filePath("kept.bin"));
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QTest::qWait(200);  // a second finished would show here
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][2].toString(), m_files.dir->filePath("kept.bin"));
    QCOMPARE(contents(m_files.dir->filePath("kept.bin")).size(), 1000);
  }

  // The name the save chooser proposes: the base name only, without
  // controls or leading dots, at most 255 UTF-8 bytes cut between whole
  // characters (the suffix kept), "attachment" when nothing is left; in the
  // home folder for a document without one, '#' and '?' surviving the URL.
  void safeNamesForTheChooser_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("proposed");
    const QString ga = QStringLiteral("가");
    const QString han = QString::fromUtf8("\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab");  // 한 as three jamo
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("path up and into a folder") << "../../.config/autostart/x.desktop" << "x.desktop";
    QTest::newRow("backslash path") << "..\\..\\Startup\\run.bat" << "run.bat";
    QTest::newRow("hidden file") << ".bashrc" << "bashrc";
    QTest::newRow("line break") << "a\nb.txt" << "ab.txt";
    QTest::newRow("controls before dots") << "\x01.\x7f.profile" << "profile";
    QTest::newRow("direction override") << QString::fromUtf8("bill\xe2\x80\xaetxt.exe") << "billtxt.exe";
    QTest::newRow("empty") << "" << "attachment";
    QTest::newRow("dots only") << ".." << "attachment";
    QTest::newRow("folder only") << "docs/" << "attachment";
    QTest::newRow("hash and question mark") << "a#b?.txt" << "a#b?.txt";
    QTest::newRow("300-byte Hangul") << ga.repeated(100) << ga.repeated(85);
    QTest::newRow("Hangul with suffix") << ga.repeated(100) + ".pdf" << ga.repeated(83) + ".pdf";
    QTest::newRow("jamo syllables") << han.repeated(30) << han.repeated(28);
    QTest::newRow("surrogate pairs") << smile.repeated(70) << smile.repeated(63);
    QTest::newRow("long suffix") << "a." + QString(300, 'x') << "a." + QString(253, 'x');
  }

  void safeNamesForTheChooser() {
    QFETCH(QString, stored);
    QFETCH(QString, proposed);
    QCOMPARE(DocumentAttachments::safeAttachmentName(stored), proposed);
    QVERIFY(proposed.toUtf8().size() <= 255);
    const AttachmentsDocument unsaved;
    const QUrl target = unsaved.attachments()->attachmentTarget(stored);
    QVERIFY(target.isLocalFile());
    QCOMPARE(target.toLocalFile(), QDir::homePath() + "/" + proposed);
    QCOMPARE(QUrl(target.toString()).toLocalFile(), target.toLocalFile());
  }

  // A write that cannot finish, into a folder the saver may not write or
  // past the file-size limit, keeps the old target byte for byte, leaves no
  // temporary file and says why.
  void failedWriteKeepsTheOldTarget_data() {
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("read-only folder") << false;
    QTest::newRow("file size limit") << true;
  }

  void failedWriteKeepsTheOldTarget() {
    QFETCH(bool, sizeLimit);
    AttachmentsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792"})), {}), PdfDocument::Opened);
    QVERIFY(doc.attachments()->addAttachment(0, QPointF(50, 50), file("big.bin", randomBytes(64 * 1024, 5))));
    doc.attachments()->attachments();
    QDir folder(m_files.dir->path());
    QVERIFY(folder.mkdir("target"));
    const QString target = writeFile(QDir(folder.filePath("target")), "old.bin", "the old bytes");
    const QByteArray before = fileDigest(target);
    QFile::setPermissions(m_files.dir->path(), QFile::permissions(m_files.dir->path()) | QFile::ExeOther);
    if (!sizeLimit)
      QFile::setPermissions(folder.filePath("target"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);

    const QString answer = saveInChild(doc, doc.attachments()->attachmentKey(0), target, sizeLimit);
    QFile::setPermissions(folder.filePath("target"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(answer.startsWith("파일을 저장하지 못했습니다: ") && answer.size() > 16, qPrintable(answer));
    QCOMPARE(fileDigest(target), before);
    QCOMPARE(QDir(folder.filePath("target")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bin"});
  }

  // A source that cannot be read, or a page the engine refuses, attaches
  // nothing and adds no step.
  void refusedSourceAttachesNothing_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("missing file") << "missing.bin" << 0 << true;
    QTest::newRow("folder") << "." << 0 << true;
    QTest::newRow("page past the end") << "real.bin" << 3 << false;
  }

  void refusedSourceAttachesNothing() {
    QFETCH(QString, source);
    QFETCH(int, page);
    QFETCH(bool, unreadable);
    AttachmentsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792"})), {}), PdfDocument::Opened);
    file("real.bin", "bytes");
    const int steps = historyCount(doc);
    QVERIFY(!doc.attachments()->addAttachment(page, QPointF(50, 50), m_files.dir->filePath(source)));
    if (unreadable)
      QCOMPARE(doc.lastError(), kUnreadable);
    else
      QVERIFY(!doc.lastError().isEmpty() && doc.lastError() != kUnreadable);
    QCOMPARE(historyCount(doc), steps);
    QVERIFY(!doc.modified());
    QCOMPARE(doc.attachments()->attachments(), QVariantList());
    QCOMPARE(annotCount(doc, 0), 0);
  }

  // The list is read from the engine once per revision: a second call
  // answers the kept rows without waiting for the engine lock (held here by
  // this thread while another asks), even when the engine changed behind
  // the document's back; a published change, or another file opened into
  // the same document, is read anew.
  void listingIsReadOncePerRevision() {
    AttachmentsDocument doc;
    QCOMPARE(doc.open(corpusFile("qpdf/attach-file/output.pdf"), {}), PdfDocument::Opened);
    const QVariantList rows = doc.attachments()->attachments();
    QCOMPARE(rows.size(), 2);
    QMutexLocker lock(&doc.engineMutex());
    QVERIFY(KxObjPtr(kx_doc_add_embedded_file(doc.handle(), "sneaked.txt", nullptr, "s", 1, 1)));
    QCOMPARE(doc.attachments()->attachments(), rows);
    auto again = std::async(std::launch::async, [&] { return doc.attachments()->attachments(); });
    // Released before any check fails, so the asking thread always ends.
    const bool answered = again.wait_for(std::chrono::milliseconds(TestTime::ms(20000))) == std::future_status::ready;
    lock.unlock();
    QVERIFY(answered);
    QCOMPARE(again.get(), rows);
    doc.markChanged({0}, false);
    QCOMPARE(names(doc.attachments()->attachments()), QStringList({"potato.png", "sneaked.txt", "potato.png"}));
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages({"0 0 612 792"})), {}), PdfDocument::Opened);
    QCOMPARE(doc.attachments()->attachments(), QVariantList());
  }
};

QTEST_GUILESS_MAIN(AttachmentsTest)
#include "attachments_test.moc"
