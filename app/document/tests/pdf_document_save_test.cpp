// Saving on the real engine, the written files checked with qpdf, pdfinfo
// and pdftotext: the plain save's appended update, the whole rewrite and
// when it is refused, Save As with encryption, failures that leave the
// target as it was, and the shrinking of fonts that text writing embedded.

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <numeric>
#include <thread>

#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

const QByteArray kOrphanMarker = "KESTREL-ORPHAN-OBJECT";

// One page of text and an object nothing refers to; damaged, its
// cross-reference offset points nowhere and the engine repairs the file.
QByteArray pageWithOrphan(bool damaged) {
  const QByteArray content = "BT /F1 12 Tf 72 720 Td (Saved page) Tj ET";
  QByteArray bytes = pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
       "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 << "
       "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
       "(" + kOrphanMarker + ")"});
  if (damaged)
    bytes.replace(bytes.lastIndexOf("startxref\n") + 10, 3, "999");
  return bytes;
}

// One 2-inch page showing a 1200 x 1200 JPEG photograph-like picture at
// 600 ppi: a gradient under grain, as a scanner gives.
QByteArray scanAt600Ppi() {
  QImage picture(1200, 1200, QImage::Format_RGB32);
  QRandomGenerator grain(11);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const int noise = int(grain.bounded(24));
      picture.setPixel(x, y, qRgb((x / 5 + noise) % 256, (y / 5 + noise) % 256, (x + y) / 10 % 256));
    }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "JPEG", 90))
    return {};
  const QByteArray content = "q 144 0 0 144 0 0 cm /Im1 Do Q";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
       "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 144] /Contents 3 0 R /Resources << /XObject << /Im1 5 0 R "
       ">> >> >>",
       "<< /Type /XObject /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter /DCTDecode /Length " +
           QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"});
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


QString pdfinfoTitle(const QString& path, const QString& password = {}) {
  QStringList arguments{"-enc", "UTF-8"};
  if (!password.isEmpty())
    arguments << "-upw" << password;
  for (const QByteArray& line : runTool("pdfinfo", arguments << path).split('\n'))
    if (line.startsWith("Title:"))
      return QString::fromUtf8(line.mid(6)).trimmed();
  return {};
}

// Every object of the file's cross-reference data, referenced or not.
QByteArray allObjects(const QString& path) {
  return runTool("qpdf", {"--json=2", "--json-key=qpdf", path});
}

QStringList folderNames(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

// While alive, the kernel refuses every open of one file in a folder
// (fanotify permission events, which need CAP_SYS_ADMIN); other opens pass.
// The file may not exist yet: each open is matched by the opened path.
class OpenRefusal {
public:
  OpenRefusal(const QString& folder, const QString& name)
      : m_path(QDir(QFileInfo(folder).canonicalFilePath()).filePath(name).toLocal8Bit()) {
    m_fanotify = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (m_fanotify < 0)
      return;
    m_stop = eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0 || fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                                    QFile::encodeName(folder).constData()) != 0) {
      close(m_fanotify);
      m_fanotify = -1;
      return;
    }
    m_listener = std::thread([this] { answer(); });
  }
  ~OpenRefusal() {
    if (m_listener.joinable()) {
      const uint64_t one = 1;
      (void)!write(m_stop, &one, sizeof one);
      m_listener.join();
    }
    // Closing the group lets any open still waiting through.
    if (m_fanotify >= 0)
      close(m_fanotify);
    if (m_stop >= 0)
      close(m_stop);
  }
  OpenRefusal(const OpenRefusal&) = delete;
  OpenRefusal& operator=(const OpenRefusal&) = delete;

  bool active() const { return m_fanotify >= 0; }
  int refused() const { return m_refused; }

private:
  void answer() {
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
      pollfd fds[2] = {{m_fanotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
      // A signal must not end this: an open left unanswered waits until the
      // group is closed.
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR)
          continue;
        return;
      }
      if (fds[1].revents & POLLIN)
        return;
      if (!(fds[0].revents & POLLIN))
        continue;
      const ssize_t got = read(m_fanotify, buffer, sizeof buffer);
      if (got <= 0)
        continue;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->fd < 0)
          continue;
        char opened[PATH_MAX] = {};
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(event->fd);
        const ssize_t length = readlink(link.constData(), opened, sizeof opened - 1);
        const bool refuse = length > 0 && QByteArray(opened, int(length)) == m_path;
        m_refused += refuse ? 1 : 0;
        const fanotify_response response{event->fd, refuse ? uint32_t(FAN_DENY) : uint32_t(FAN_ALLOW)};
        (void)!write(m_fanotify, &response, sizeof response);
        close(event->fd);
      }
    }
  }

  QByteArray m_path;
  int m_fanotify = -1;
  int m_stop = -1;
  std::atomic<int> m_refused{0};
  std::thread m_listener;
};

}  // namespace

class PdfDocumentSaveTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // First, while this process has no other threads: a child cannot write
  // more than 4 KiB (root ignores file modes, but not this limit).
  void failedSaveLeavesTheTarget_data() {
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("plain save, an update") << false;
    QTest::newRow("save as, a rewrite") << true;
  }
  void failedSaveLeavesTheTarget() {
    QFETCH(bool, saveAs);
    // Random comment lines: no compression brings the page under the cap.
    QByteArray padded = "BT /F1 12 Tf 72 720 Td (Large page) Tj ET\n";
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
      padded += '%';
      for (int c = 0; c < 60; ++c)
        padded += char('a' + random.bounded(26));
      padded += '\n';
    }
    const QString path = copy(pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                              "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                              "<< /Length " + QByteArray::number(padded.size()) + " >>\nstream\n" +
                                                  padded + "\nendstream",
                                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 "
                                              "R >>"}),
                              "big.pdf");
    // Over 128 KiB, the engine reads it in blocks: the update's copy of it
    // is the kernel's, and fails as the writes would.
    QVERIFY(QFileInfo(path).size() > 128 * 1024);
    const QByteArray before = fileDigest(path);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit cap{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &cap);
      PdfDocument doc;
      bool kept = doc.open(path, {}) == PdfDocument::Opened && doc.setMetadata({{"title", "never written"}});
      QString message;
      const bool saved = saveAs ? doc.saveAs(path, {}, &message) : doc.save();
      if (!saveAs)
        message = doc.lastError();
      kept = kept && !saved && doc.modified() && message.startsWith("I/O error") &&
             doc.metadata().value("title") == QStringLiteral("never written");
      if (!kept)
        qWarning("saved %d, modified %d: %s", saved, doc.modified(), qPrintable(message));
      _exit(kept ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(fileDigest(path), before);
    QCOMPARE(folderNames(m_dir->path()), QStringList{"big.pdf"});
  }

  void optionString_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("defaults") << QVariantMap{}
                              << QByteArray("garbage=yes,compress=yes,object-streams=yes,subset-fonts=yes");
    QTest::newRow("nothing asked") << QVariantMap{{"garbage", false}, {"compress", false}, {"subsetFonts", false}}
                                   << QByteArray("");
    QTest::newRow("images at 150 dpi")
        << QVariantMap{{"garbage", false}, {"compress", false}, {"subsetFonts", false}, {"imageDpi", 150},
                       {"jpegQuality", 60}}
        << QByteArray("image-dpi=150,jpeg-quality=60");
    QTest::newRow("dpi 0 keeps images") << QVariantMap{{"compress", false}, {"subsetFonts", false}, {"imageDpi", 0}}
                                        << QByteArray("garbage=yes");
    QTest::newRow("user password and print only")
        << QVariantMap{{"garbage", false}, {"compress", false}, {"subsetFonts", false}, {"encrypt", true},
                       {"userPassword", "u"}, {"allowCopy", false}, {"allowEdit", false}}
        << QByteArray("encrypt=aes-256,user-password=\"u\",owner-password=\"u\","
                      "permissions=accessibility;print;print-hq");
    QTest::newRow("quote and backslash")
        << QVariantMap{{"garbage", false}, {"compress", false}, {"subsetFonts", false}, {"encrypt", true},
                       {"userPassword", "pa\"ss\\"}, {"ownerPassword", "o"}}
        << QByteArray("encrypt=aes-256,user-password=\"pa\\\"ss\\\\\",owner-password=\"o\","
                      "permissions=accessibility;print;print-hq;copy;edit;annotate;form;assemble");
    QTest::newRow("encryption removed")
        << QVariantMap{{"garbage", false}, {"compress", false}, {"subsetFonts", false}, {"removeEncryption", true}}
        << QByteArray("encrypt=none");
  }
  void optionString() {
    QFETCH(QVariantMap, options);
    QFETCH(QByteArray, expected);
    QCOMPARE(PdfDocument::SaveSettings::fromOptions(options).engineOptions(), expected);
  }

  // Without any password the owner's is random for every save.
  void ownerPasswordOfNoPasswordIsFresh() {
    PdfDocument::SaveSettings settings;
    settings.encrypt = true;
    const QRegularExpression owner("owner-password=\"([0-9a-f]{64})\"");
    const QRegularExpressionMatch first = owner.match(settings.engineOptions());
    const QRegularExpressionMatch second = owner.match(settings.engineOptions());
    QVERIFY(first.hasMatch() && second.hasMatch());
    QVERIFY(first.captured(1) != second.captured(1));
    QVERIFY(settings.engineOptions().contains("user-password=\"\","));
  }

  // Asked for, the owner password is fresh for every save even beside a
  // user password, so the password that opens a copy never lifts its
  // permissions; without the key an empty one takes the user's.
  void ownerPasswordAskedForDiffersFromTheUsers() {
    const QVariantMap options{{"encrypt", true}, {"userPassword", "a"}, {"randomOwnerPassword", true}};
    const QRegularExpression owner("owner-password=\"([^\"]*)\"");
    const QByteArray first = PdfDocument::SaveSettings::fromOptions(options).engineOptions();
    const QByteArray second = PdfDocument::SaveSettings::fromOptions(options).engineOptions();
    QVERIFY(first.contains("user-password=\"a\","));
    const QString ownerOfFirst = owner.match(QString::fromUtf8(first)).captured(1);
    QVERIFY2(ownerOfFirst.size() >= 32 && ownerOfFirst != QLatin1String("a"), first.constData());
    QVERIFY(ownerOfFirst != owner.match(QString::fromUtf8(second)).captured(1));
    QVariantMap typed = options;
    typed.insert("ownerPassword", "typed");
    QVERIFY(!PdfDocument::SaveSettings::fromOptions(typed).engineOptions().contains("\"typed\""));
  }

  // An edit saved in place is an update after the unchanged original, a
  // signed file's included: its signatures stay whole.
  void plainSaveAppendsAnUpdate_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "pdf20examples/Simple_PDF_2.0_file.pdf";
    QTest::newRow("signed twice") << "pyhanko/minimal-two-fields-signed-twice.pdf";
    QTest::newRow("read in blocks, copied by the kernel") << "pdfjs/tracemonkey.pdf";
  }
  void plainSaveAppendsAnUpdate() {
    QFETCH(QString, file);
    const QString path = copy(fileBytes(corpusFile(file)), "doc.pdf");
    const QByteArray original = fileBytes(path);
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "Saved in place"}}));
    QSignalSpy modified(&doc, &PdfDocument::modifiedChanged);
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    const QByteArray written = fileBytes(path);
    QVERIFY(written.size() > original.size());
    QVERIFY(written.startsWith(original));
    QVERIFY(qpdfChecks(path));
    QCOMPARE(pdfinfoTitle(path), QStringLiteral("Saved in place"));
    QVERIFY(!doc.modified());
    QCOMPARE(doc.fileSize(), qint64(written.size()));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(described.count(), 1);
    QCOMPARE(folderNames(m_dir->path()), QStringList{"doc.pdf"});
  }

  // A file that cannot take an update is rewritten whole with garbage
  // collection, so nothing unreferenced stays; one read from a recovery
  // copy always is.
  void rewriteLeavesNoUnreferencedObject_data() {
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<bool>("saveAsPlainly");  // Save As onto its file, no option asked
    QTest::newRow("repaired file") << false << false;
    QTest::newRow("recovery copy") << true << false;
    QTest::newRow("recovery copy, saved as plainly") << true << true;
  }
  void rewriteLeavesNoUnreferencedObject() {
    QFETCH(bool, recovered);
    QFETCH(bool, saveAsPlainly);
    const QString path = copy(pageWithOrphan(!recovered), "doc.pdf");
    PdfDocument doc;
    if (recovered)
      QCOMPARE(doc.openRecovered(copy(pageWithOrphan(false), "doc.autosave"), path, {}), PdfDocument::Opened);
    else
      QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "Rewritten"}}));
    PdfDocument::SaveSettings nothing;
    nothing.garbage = nothing.compress = nothing.subsetFonts = false;
    QVERIFY2(saveAsPlainly ? doc.saveAs(path, nothing) : doc.save(), qPrintable(doc.lastError()));
    QVERIFY(qpdfChecks(path));
    QCOMPARE(pdfinfoTitle(path), QStringLiteral("Rewritten"));
    QVERIFY(runTool("pdftotext", {path, "-"}).contains("Saved page"));
    const QByteArray objects = allObjects(path);
    QVERIFY(objects.contains("/Helvetica"));
    QVERIFY(!objects.contains(kOrphanMarker));
    QVERIFY(!doc.modified());
  }

  // Read from a recovery copy, a document says so until a save of it
  // succeeds (or another file replaces it); a failed save leaves it so.
  // Each change is told by fileChanged, which the property notifies with.
  void restoredUntilASaveSucceeds_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("stillRestored");
    QTest::newRow("saved in place") << "save" << false;
    QTest::newRow("saved as another file") << "saveAs" << false;
    QTest::newRow("save into a missing folder") << "saveMissing" << true;
    QTest::newRow("another file opened") << "open" << false;
  }
  void restoredUntilASaveSucceeds() {
    QFETCH(QString, then);
    QFETCH(bool, stillRestored);
    const QString path = copy(pageWithOrphan(false), "doc.pdf");
    const QString original = then == "saveMissing" ? QDir(m_dir->path()).filePath("gone/doc.pdf") : path;
    PdfDocument doc;
    QVERIFY(!doc.restoredFromRecovery());
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QCOMPARE(doc.openRecovered(copy(pageWithOrphan(false), "doc.autosave"), original, {}), PdfDocument::Opened);
    QVERIFY(!described.isEmpty());
    QVERIFY(doc.property("restoredFromRecovery").toBool());
    described.clear();
    bool done = false;
    if (then == "save" || then == "saveMissing")
      done = doc.save();
    else if (then == "saveAs")
      done = doc.saveAs(QDir(m_dir->path()).filePath("other.pdf"), {});
    else
      done = doc.open(path, {}) == PdfDocument::Opened;
    QCOMPARE(done, !stillRestored);
    QCOMPARE(doc.restoredFromRecovery(), stillRestored);
    QCOMPARE(doc.modified(), stillRestored);
    QCOMPARE(described.isEmpty(), stillRestored);
  }

  // Rewriting a signed file would break its signatures: save and a plain
  // Save As refuse, the file and the document stay as they were; a copy
  // that drops the signatures is the way, a new file the document then is.
  void signedFileIsNotRewritten() {
    const QString path = copy(signedCorpusFileWithBrokenXref(), "s.pdf");
    const QByteArray before = fileDigest(path);
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "Never rewritten"}}));
    QVERIFY(!doc.save());
    QVERIFY2(doc.lastError().contains("서명을 지운 사본"), qPrintable(doc.lastError()));
    QCOMPARE(fileDigest(path), before);
    QVERIFY(doc.modified());
    QCOMPARE(folderNames(m_dir->path()), QStringList{"s.pdf"});
    const QString other = QDir(m_dir->path()).filePath("copy.pdf");
    QString message;
    QVERIFY(!doc.saveAs(other, {}, &message));
    QVERIFY2(message.contains("서명을 지운 사본"), qPrintable(message));
    QCOMPARE(folderNames(m_dir->path()), QStringList{"s.pdf"});
    PdfDocument::SaveSettings dropping;
    dropping.dropSignatures = true;
    QVERIFY2(doc.saveAs(other, dropping, &message), qPrintable(message));
    QCOMPARE(doc.filePath(), other);
    QCOMPARE(pdfinfoTitle(other), QStringLiteral("Never rewritten"));
    QVERIFY(!doc.isSigned());
  }

  // A signed file that takes an update keeps its signatures through a plain
  // Save As: the copy is its bytes with the edits appended.
  void signedFileSavedAsKeepsItsSignatures() {
    const QString source = corpusFile(QStringLiteral("pyhanko/coverage-anomalies/signature-gap-too-big.pdf"));
    const QString path = copy(readFile(source), "signed.pdf");
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.isSigned());
    QVERIFY(doc.setMetadata({{"title", "Kept signed"}}));
    const QString other = QDir(m_dir->path()).filePath("signed-copy.pdf");
    QString message;
    QVERIFY2(doc.saveAs(other, {}, &message), qPrintable(message));
    QVERIFY(readFile(other).startsWith(readFile(source)));
    QCOMPARE(pdfinfoTitle(other), QStringLiteral("Kept signed"));
    QVERIFY(doc.isSigned());
  }

  // Encrypted copies as qpdf reads them; the document then opens its new
  // file with the password given, whole.
  void encryptedSaveAs_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("password");  // what qpdf is given
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("user password, print only")
        << QVariantMap{{"encrypt", true}, {"userPassword", "u"}, {"allowCopy", false}, {"allowEdit", false}} << "u"
        << QStringList{"R = 6", "print high resolution: allowed", "modify anything: not allowed",
                       "extract for any purpose: not allowed"}
        << QStringList{};
    QTest::newRow("no passwords: empty user password")
        << QVariantMap{{"encrypt", true}} << ""
        << QStringList{"R = 6", "Supplied password is user password", "User password = \n"} << QStringList{};
    QTest::newRow("quote and backslash") << QVariantMap{{"encrypt", true}, {"userPassword", "pa\"ss\\"}}
                                         << "pa\"ss\\" << QStringList{"R = 6"} << QStringList{};
    QTest::newRow("43 Korean syllables, 129 bytes")
        << QVariantMap{{"encrypt", true}, {"userPassword", QString(43, QChar(0xD55C))}} << QString(43, QChar(0xD55C))
        << QStringList{"R = 6"} << QStringList{};
    // The save dialog's protected copies: the user's password opens them
    // as a user only.
    QTest::newRow("own owner password, nothing allowed")
        << QVariantMap{{"encrypt", true}, {"userPassword", "a"}, {"randomOwnerPassword", true},
                       {"allowPrint", false}, {"allowCopy", false}, {"allowEdit", false}}
        << "a" << QStringList{"R = 6", "P = -3392", "Supplied password is user password"}
        << QStringList{"Supplied password is owner password"};
    QTest::newRow("own owner password, everything allowed")
        << QVariantMap{{"encrypt", true}, {"userPassword", "a"}, {"randomOwnerPassword", true}} << "a"
        << QStringList{"R = 6", "P = -4", "Supplied password is user password"}
        << QStringList{"Supplied password is owner password"};
    QTest::newRow("without the key the user's is the owner's")
        << QVariantMap{{"encrypt", true}, {"userPassword", "a"}} << "a"
        << QStringList{"Supplied password is owner password"} << QStringList{};
  }
  void encryptedSaveAs() {
    QFETCH(QVariantMap, options);
    QFETCH(QString, password);
    QFETCH(QStringList, report);
    QFETCH(QStringList, absent);
    PdfDocument doc;
    QCOMPARE(doc.open(copy(pageWithOrphan(false), "doc.pdf"), {}), PdfDocument::Opened);
    const QString target = QDir(m_dir->path()).filePath("locked.pdf");
    QString message;
    QVERIFY2(doc.saveAs(target, PdfDocument::SaveSettings::fromOptions(options), &message), qPrintable(message));
    QVERIFY(doc.encrypted());
    QCOMPARE(doc.filePath(), target);
    const QString shown =
        QString::fromUtf8(runTool("qpdf", {"--show-encryption", "--password=" + password, target}));
    for (const QString& line : report)
      QVERIFY2(shown.contains(line), qPrintable(line + " not in\n" + shown));
    for (const QString& line : absent)
      QVERIFY2(!shown.contains(line), qPrintable(line + " in\n" + shown));
    QVERIFY(qpdfChecks(target, password));
    // Poppler does not cut a password longer than 127 bytes.
    if (password.toUtf8().size() <= 127)
      QVERIFY(runTool("pdftotext", {"-upw", password, target, "-"}).contains("Saved page"));
  }

  // Saved under a new name, the written file cannot be read again (the
  // kernel refuses its opening): the document keeps describing its own
  // file, edits, password and all, and says why; the file is whole.
  void failedReloadAfterSaveAsKeepsTheDocument_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::newRow("plain copy") << QVariantMap{};
    QTest::newRow("encrypted rewrite") << QVariantMap{{"encrypt", true}, {"userPassword", "u"}, {"garbage", true}};
  }
  void failedReloadAfterSaveAsKeepsTheDocument() {
    QFETCH(QVariantMap, options);
    const QString path = copy(pageWithOrphan(false), "doc.pdf");
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "Kept edit"}}));
    const QString target = QDir(m_dir->path()).filePath("copy.pdf");
    QString message;
    bool saved = true;
    {
      OpenRefusal refusal(m_dir->path(), "copy.pdf");
      if (!refusal.active())
        QSKIP("fanotify permission events need CAP_SYS_ADMIN");
      saved = doc.saveAs(target, PdfDocument::SaveSettings::fromOptions(options), &message);
      QVERIFY(refusal.refused() >= 1);
    }
    QVERIFY(!saved);
    const QString expected = QStringLiteral("'%1'에 저장했지만 그 파일을 다시 읽지 못했습니다.\n").arg(target);
    QVERIFY2(message.startsWith(expected) && message.size() > expected.size(), qPrintable(message));
    QCOMPARE(doc.filePath(), path);
    QVERIFY(doc.modified());
    QVERIFY(!doc.encrypted());
    QCOMPARE(doc.metadata().value("title").toString(), QStringLiteral("Kept edit"));
    const QString password = options.value("userPassword").toString();
    QVERIFY(qpdfChecks(target, password));
    QCOMPARE(pdfinfoTitle(target, password), QStringLiteral("Kept edit"));
    // Still its own file's document: a plain save appends to it.
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QCOMPARE(pdfinfoTitle(path), QStringLiteral("Kept edit"));
  }

  // A document opened with a password, saved as a copy whose user password
  // is empty: the copy is read again without the old password.
  void saveAsReadsTheCopyWithItsOwnPassword() {
    const QString locked = QDir(m_dir->path()).filePath("locked.pdf");
    {
      PdfDocument maker;
      QCOMPARE(maker.open(copy(pageWithOrphan(false), "doc.pdf"), {}), PdfDocument::Opened);
      PdfDocument::SaveSettings settings;
      settings.encrypt = true;
      settings.userPassword = QStringLiteral("old");
      QVERIFY(maker.saveAs(locked, settings));
    }
    PdfDocument doc;
    QCOMPARE(doc.open(locked, QStringLiteral("old")), PdfDocument::Opened);
    const QString target = QDir(m_dir->path()).filePath("owner-only.pdf");
    PdfDocument::SaveSettings ownerOnly;
    ownerOnly.encrypt = true;
    ownerOnly.ownerPassword = QStringLiteral("owner");
    QString message;
    QVERIFY2(doc.saveAs(target, ownerOnly, &message), qPrintable(message));
    QCOMPARE(doc.filePath(), target);
    QVERIFY(doc.encrypted());
    PdfDocument other;
    QCOMPARE(other.open(target, {}), PdfDocument::Opened);
  }

  // The save dialog's strongest compression: the scan's picture comes out
  // at no more than 150 ppi, as pdfimages measures it, and the file shrinks.
  void imagesSavedAt150Dpi() {
    const QByteArray scan = scanAt600Ppi();
    QVERIFY(!scan.isEmpty());
    const QString path = copy(scan, "scan.pdf");
    QCOMPARE(imageRows(path).value(0).value(12), QStringLiteral("600"));
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QString target = QDir(m_dir->path()).filePath("small.pdf");
    QString message;
    QVERIFY2(doc.saveAs(target,
                        PdfDocument::SaveSettings::fromOptions(
                            {{"garbage", true}, {"compress", true}, {"subsetFonts", true}, {"imageDpi", 150},
                             {"jpegQuality", 75}}),
                        &message),
             qPrintable(message));
    const QList<QStringList> rows = imageRows(target);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].value(12).toInt() >= 1 && rows[0].value(12).toInt() <= 150, qPrintable(rows[0].join(' ')));
    QVERIFY2(rows[0].value(13).toInt() >= 1 && rows[0].value(13).toInt() <= 150, qPrintable(rows[0].join(' ')));
    QVERIFY(QFileInfo(target).size() < QFileInfo(path).size() / 4);
    QVERIFY(qpdfChecks(target));
  }

  // A long password is cut by the engine, on both sides alike.
  void longPasswordOpensWholeAndCut() {
    const QString password(200, QLatin1Char('p'));
    PdfDocument doc;
    QCOMPARE(doc.open(copy(pageWithOrphan(false), "doc.pdf"), {}), PdfDocument::Opened);
    const QString target = QDir(m_dir->path()).filePath("locked.pdf");
    PdfDocument::SaveSettings settings;
    settings.encrypt = true;
    settings.userPassword = password;
    QVERIFY(doc.saveAs(target, settings));
    for (const QString& given : {password, password.left(127)}) {
      PdfDocument other;
      QCOMPARE(other.open(target, given), PdfDocument::Opened);
    }
    PdfDocument wrong;
    QCOMPARE(wrong.open(target, password.left(126)), PdfDocument::PasswordNeeded);
  }

  void refusals() {
    PdfDocument empty;
    QVERIFY(!empty.save());
    QCOMPARE(empty.lastError(), QStringLiteral("PDF 문서만 저장할 수 있습니다. '다른 이름으로 저장'을 사용하세요."));
    QString message;
    QVERIFY(!empty.saveAs(QDir(m_dir->path()).filePath("x.pdf"), {}, &message));
    QCOMPARE(message, QStringLiteral("열린 문서가 없습니다."));
    QVERIFY(folderNames(m_dir->path()).isEmpty());
  }

  // A document built from something other than a PDF file saves only under
  // a new name, and is a PDF document afterwards.
  void notPdfSavesOnlyAs() {
    KxDocument* built = nullptr;
    QCOMPARE(kx_open_memory(pageWithOrphan(false).constData(), size_t(pageWithOrphan(false).size()), nullptr, &built),
             KX_OK);
    PdfDocument doc;
    QCOMPARE(doc.adoptDocument(built, false, QDir(m_dir->path()).filePath("scan.png"), {}), PdfDocument::Opened);
    QVERIFY(!doc.save());
    QCOMPARE(doc.lastError(), QStringLiteral("PDF 문서만 저장할 수 있습니다. '다른 이름으로 저장'을 사용하세요."));
    const QString target = QDir(m_dir->path()).filePath("scan.pdf");
    QVERIFY(doc.saveAs(target, {}));
    QVERIFY(doc.isPdf());
    QVERIFY(doc.setMetadata({{"title", "Now a PDF"}}));
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QCOMPARE(pdfinfoTitle(target), QStringLiteral("Now a PDF"));
  }

  // Fonts text writing embedded: a large TrueType program is cut to its
  // glyphs before the save, one under 120 KiB (made from the large one by
  // the engine's subsetter) stays whole, byte for byte and without a subset
  // tag; both leave the list.
  void largeEmbeddedFontsAreSubset() {
    const QString path = copy(pageWithOrphan(false), "doc.pdf");
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QByteArray large = fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QVERIFY(large.size() > 300 * 1024);
    QByteArray small;
    {
      QList<int> kept(400);
      std::iota(kept.begin(), kept.end(), 0);
      KxBuffer out{};
      QCOMPARE(kx_font_subset_ttf(reinterpret_cast<const uint8_t*>(large.constData()), size_t(large.size()),
                                  kept.constData(), int(kept.size()), &out),
               KX_OK);
      small = QByteArray(reinterpret_cast<const char*>(out.data), qsizetype(out.len));
      kx_free_buffer(&out);
    }
    QVERIFY2(small.size() > 64 * 1024 && small.size() < 120 * 1024, qPrintable(QString::number(small.size())));
    struct Embedded {
      QByteArray program;
      bool subset;
      int number = 0;
    };
    QList<Embedded> fonts{{large, true}, {small, false}};
    {
      const EditScope scope(&doc, "Embed");
      for (Embedded& font : fonts) {
        KxFont* loaded = kx_font_load_memory(reinterpret_cast<const uint8_t*>(font.program.constData()),
                                             size_t(font.program.size()), 0);
        QVERIFY(loaded);
        const KxObjPtr dict(kx_doc_embed_font(doc.handle(), loaded, 0));
        QVERIFY(dict);
        font.number = kx_obj_num(dict.get());
        doc.fonts().embeddedFonts().insert(font.number, {loaded, {36, 37, 38}, false});
      }
    }
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QVERIFY(doc.fonts().embeddedFonts().isEmpty());
    QVERIFY(qpdfChecks(path));
    PdfDocument back;
    QCOMPARE(back.open(path, {}), PdfDocument::Opened);
    for (const Embedded& font : fonts) {
      const KxObjPtr dict(kx_doc_object(back.handle(), font.number, 0));
      const KxObjPtr program(kx_dict_getp(dict.get(), "DescendantFonts/0/FontDescriptor/FontFile2"));
      QVERIFY(program);
      char* name = kx_dict_get_name(dict.get(), "BaseFont");
      const bool tagged = name && QRegularExpression("^[A-Z]{6}\\+").match(QString::fromUtf8(name)).hasMatch();
      kx_free_text(name);
      QCOMPARE(tagged, font.subset);
      KxBuffer data{};
      QCOMPARE(kx_stream_data(program.get(), &data), KX_OK);
      const QByteArray written(reinterpret_cast<const char*>(data.data), qsizetype(data.len));
      kx_free_buffer(&data);
      QCOMPARE(kx_dict_get_int(program.get(), "Length1", -1), qint64(written.size()));
      if (font.subset)
        QVERIFY2(written.size() < font.program.size() / 10, qPrintable(QString::number(written.size())));
      else
        QVERIFY(written == font.program);
    }
  }

  // Text written in "helvetica" embeds the standard font's stand-in only
  // as far as it draws it, and the save keeps that program as it is.
  void writtenTextEmbedsItsGlyphsOnly() {
    const QString path = copy(pageWithOrphan(false), "doc.pdf");
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.insertText(0, QPointF(72, 100), QStringLiteral("Hello"), 12, Qt::black, QStringLiteral("helvetica")));
    const QList<int> numbers = doc.fonts().embeddedTrueTypeFonts();
    QCOMPARE(numbers.size(), 1);
    const auto programLength = [](PdfDocument& from, int number) {
      const KxObjPtr dict(kx_doc_object(from.handle(), number, 0));
      const KxObjPtr program(kx_dict_getp(dict.get(), "DescendantFonts/0/FontDescriptor/FontFile2"));
      return program ? kx_dict_get_int(program.get(), "Length1", -1) : -1;
    };
    KxBuffer whole{};
    QCOMPARE(kx_font_data(doc.fonts().embeddedFonts().value(numbers.first()).font, &whole), KX_OK);
    const qint64 wholeLength = qint64(whole.len);
    kx_free_buffer(&whole);
    const qint64 cut = programLength(doc, numbers.first());
    QVERIFY2(cut > 0 && cut < wholeLength / 10, qPrintable(QStringLiteral("%1 of %2").arg(cut).arg(wholeLength)));

    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QVERIFY(doc.fonts().embeddedFonts().isEmpty());
    QVERIFY(qpdfChecks(path));
    PdfDocument back;
    QCOMPARE(back.open(path, {}), PdfDocument::Opened);
    QCOMPARE(programLength(back, numbers.first()), cut);
    QVERIFY(back.pageText(0).contains(QLatin1String("Hello")));
  }

private:
  QString copy(const QByteArray& bytes, const QString& name) { return writeFile(QDir(m_dir->path()), name, bytes); }

  static QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfDocumentSaveTest)
#include "pdf_document_save_test.moc"
