// Saving the current tab through the application controller on the real
// engine: the save runs off the GUI thread and reports back there, what the
// user is told, which targets are refused, and how an edited picture
// document is saved.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/signal_log.h"
#include "models/recent_files_model.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "tests/test_time.h"

namespace {

QString pdfinfoTitle(const QString& path) {
  for (const QByteArray& line : runTool("pdfinfo", {"-enc", "UTF-8", path}).split('\n'))
    if (line.startsWith("Title:"))
      return QString::fromUtf8(line.mid(6)).trimmed();
  return {};
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SaveDocumentsTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // In place, on the worker thread: the document's signals still arrive on
  // the GUI thread, and the toast follows.
  void saveCurrentInPlace() {
    AppController app;
    const QString path = file("a.pdf");
    QVERIFY(app.openPath(path));
    EditorDocument* doc = app.current();
    QVERIFY(doc->setMetadata({{"title", "Saved by the app"}}));
    SignalLog log(doc);
    QSignalSpy toasts(&app, &AppController::toast);
    QSignalSpy finished(&app, &AppController::saveFinished);
    QVERIFY(app.saveCurrent());
    QVERIFY(app.saving());
    QVERIFY2(!app.saveCurrent(), "one save at a time");
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished.first().at(0).value<EditorDocument*>(), doc);
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(!app.saving());
    QCOMPARE(app.saveProgress(), 1.0);
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.first().first().toString(), QStringLiteral("저장했습니다"));
    QVERIFY(!doc->modified());
    QVERIFY(log.names.contains("modifiedChanged"));
    for (QThread* thread : std::as_const(log.threads))
      QCOMPARE(thread, QThread::currentThread());
    QCOMPARE(pdfinfoTitle(path), QStringLiteral("Saved by the app"));
    QVERIFY(qpdfChecks(path));
  }

  void failedSaveCurrent_data() {
    QTest::addColumn<bool>("signedFile");
    QTest::addColumn<bool>("closeEngineDocument");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");  // its start
    QTest::newRow("not a PDF any more") << false << true << false
                                        << "PDF가 아닌 문서는 '다른 이름으로 저장'으로 PDF를 만들 수 있습니다.";
    QTest::newRow("signed, cannot take an update")
        << true << false << true << "저장하지 못했습니다.\n";
  }
  void failedSaveCurrent() {
    QFETCH(bool, signedFile);
    QFETCH(bool, closeEngineDocument);
    QFETCH(bool, started);
    QFETCH(QString, message);
    const QString path =
        signedFile ? writeFile(QDir(m_dir->path()), "s.pdf", signedCorpusFileWithBrokenXref()) : file("a.pdf");
    const QByteArray before = fileBytes(path);
    AppController app;
    QVERIFY(app.openPath(path));
    EditorDocument* doc = app.current();
    QVERIFY(doc->setMetadata({{"title", "never saved"}}));
    if (closeEngineDocument)
      doc->close();
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy finished(&app, &AppController::saveFinished);
    QCOMPARE(app.saveCurrent(), started);
    if (started) {
      QVERIFY(finished.wait(TestTime::ms(20000)));
      QVERIFY(!finished.first().at(1).toBool());
    }
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.first().first().toString().startsWith(message), qPrintable(errors.first().first().toString()));
    QCOMPARE(app.count(), 1);
    QVERIFY(doc->modified());
    QCOMPARE(fileBytes(path), before);
  }

  // Save As never replaces a file another tab reads, by any name.
  void saveAsRefusesAFileAnotherTabReads_data() {
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("the other tab's path") << false;
    QTest::newRow("a hard link to it") << true;
  }
  void saveAsRefusesAFileAnotherTabReads() {
    QFETCH(bool, hardLink);
    AppController app;
    const QString other = file("other.pdf");
    QString target = other;
    if (hardLink) {
      target = QDir(m_dir->path()).filePath("link.pdf");
      QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(target).constData()), 0);
    }
    const QByteArray before = fileBytes(other);
    QVERIFY(app.openPath(other));
    QVERIFY(app.openPath(file("a.pdf")));
    QSignalSpy errors(&app, &AppController::errorMessage);
    QVERIFY(!app.saveCurrentAs(QUrl::fromLocalFile(target)));
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.first().first().toString().contains("다른 탭에 열려 있는 파일"));
    QCOMPARE(fileBytes(other), before);
    QVERIFY(!app.saving());
  }

  // The toast reports the sizes when asked to, or when images were
  // resampled; the tab then shows the new file.
  void saveAsReportsTheSizes_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<bool>("sizes");
    QTest::newRow("plain") << QVariantMap{} << false;
    QTest::newRow("sizes asked for") << QVariantMap{{"reportSize", true}} << true;
  }
  void saveAsReportsTheSizes() {
    QFETCH(QVariantMap, options);
    QFETCH(bool, sizes);
    AppController app;
    QVERIFY(app.openPath(file("a.pdf")));
    QVERIFY(app.current()->setMetadata({{"title", "Saved as"}}));
    const QString target = QDir(m_dir->path()).filePath("b.pdf");
    QSignalSpy toasts(&app, &AppController::toast);
    QSignalSpy finished(&app, &AppController::saveFinished);
    QVERIFY(app.saveCurrentAs(QUrl::fromLocalFile(target), options));
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(finished.first().at(1).toBool());
    QCOMPARE(toasts.count(), 1);
    const QString toast = toasts.first().first().toString();
    QCOMPARE(toast.startsWith(QStringLiteral("저장했습니다 · ")), sizes);
    if (!sizes)
      QCOMPARE(toast, QStringLiteral("저장했습니다"));
    QCOMPARE(app.current()->filePath(), target);
    QVERIFY(!app.current()->modified());
    QVERIFY(app.isOpenPath(target));
    QCOMPARE(pdfinfoTitle(target), QStringLiteral("Saved as"));
  }

  // The clean copy is written on the save worker and becomes the document;
  // with marks waiting to be applied it is refused and nothing is written.
  void cleanCopyOnTheSaveWorker() {
    AppController app;
    QVERIFY(app.openPath(file("a.pdf")));
    EditorDocument* doc = app.current();
    QVERIFY(doc->setMetadata({{"title", "Hidden title"}}));
    QSignalSpy toasts(&app, &AppController::toast);
    QSignalSpy finished(&app, &AppController::saveFinished);

    QVERIFY(doc->annots()->createRedaction(0, QRectF(50, 50, 100, 20), {}) > 0);
    const QString refused = QDir(m_dir->path()).filePath("refused.pdf");
    QVERIFY(app.saveCleanCopy(QUrl::fromLocalFile(refused), {}));
    QVERIFY(app.saving());
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(!finished.first().at(1).toBool());
    QVERIFY2(toasts.last().first().toString().startsWith(QStringLiteral("저장하지 못했습니다: 적용하지 않은")),
             qPrintable(toasts.last().first().toString()));
    QVERIFY(!QFile::exists(refused));
    QVERIFY(doc->modified());

    doc->undo();
    const QString target = QDir(m_dir->path()).filePath("clean.pdf");
    QVERIFY(app.saveCleanCopy(QUrl::fromLocalFile(target), {{"comments", true}}));
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(finished.last().at(1).toBool());
    QCOMPARE(toasts.last().first().toString(), QStringLiteral("숨은 정보를 지운 사본을 저장하고 열었습니다"));
    QCOMPARE(app.current()->filePath(), target);
    QVERIFY(!app.current()->modified());
    QCOMPARE(pdfinfoTitle(target), QString());
  }

  // A saved file is a new version of it: its card gets a picture of what was
  // saved, in place of the picture of what was opened.
  void savedFileGetsANewCardPicture_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("in place") << true;
    QTest::newRow("as another file") << false;
  }
  void savedFileGetsANewCardPicture() {
    QFETCH(bool, inPlace);
    AppController app;
    const QString path = file("portrait.pdf");
    QVERIFY(app.openPath(path));
    const QString opened = RecentFilesModel::thumbnailPath(path);
    QTRY_COMPARE_WITH_TIMEOUT(QImage(opened).size(), QSize(360, 509), 20000);
    QVERIFY(app.current()->pages()->rotatePages({0}, 90));
    const QString target = inPlace ? path : QDir(m_dir->path()).filePath("landscape.pdf");
    QSignalSpy finished(&app, &AppController::saveFinished);
    QVERIFY(inPlace ? app.saveCurrent() : app.saveCurrentAs(QUrl::fromLocalFile(target)));
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(finished.first().at(1).toBool());
    const QString saved = RecentFilesModel::thumbnailPath(target);
    QVERIFY(saved != opened);
    QTRY_COMPARE_WITH_TIMEOUT(QImage(saved).size(), QSize(360, 255), 20000);
    QCOMPARE(QFile::exists(opened), !inPlace);
  }

  // A picture edited as a PDF stays a PDF in memory: nothing is written
  // beside it or over it, Save refuses, and Save As makes the document that
  // file. A recovery copy of such edits comes back needing Save As again.
  void editedPictureIsSavedOnlyAs() {
    AppController app;
    const QString picture = QDir(m_dir->path()).filePath("scan.png");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(picture));
    const QByteArray before = fileBytes(picture);
    // A picture is built into a document on a worker.
    QVERIFY(app.openPath(picture));
    QTRY_VERIFY_WITH_TIMEOUT(app.current() != nullptr, TestTime::ms(20000));
    EditorDocument* doc = app.current();
    QVERIFY(!doc->isPdf() && !doc->needsSaveAs());
    QVERIFY(doc->makeEditable());
    QVERIFY(doc->isPdf() && doc->needsSaveAs());
    QVERIFY(doc->setMetadata({{"title", "Edited scan"}}));
    QVERIFY(doc->modified());
    QSignalSpy errors(&app, &AppController::errorMessage);
    QVERIFY(!app.saveCurrent());
    QCOMPARE(errors.count(), 1);
    QVERIFY(!doc->save());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scan.png"});
    QCOMPARE(fileBytes(picture), before);

    const QString target = QDir(m_dir->path()).filePath("scan.pdf");
    QSignalSpy finished(&app, &AppController::saveFinished);
    QVERIFY(app.saveCurrentAs(QUrl::fromLocalFile(target)));
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(doc->isPdf() && !doc->needsSaveAs() && !doc->modified());
    QCOMPARE(doc->filePath(), target);
    QCOMPARE(pdfinfoTitle(target), QStringLiteral("Edited scan"));
    QCOMPARE(fileBytes(picture), before);

    EditorDocument recovered;
    QCOMPARE(recovered.openRecovered(target, picture, {}), PdfDocument::Opened);
    QVERIFY(recovered.isPdf() && recovered.needsSaveAs() && recovered.modified());
  }

private:
  QString file(const QString& name) {
    return writeFile(QDir(m_dir->path()), name, pdfWithPages({"0 0 595.28 841.89"}));
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(SaveDocumentsTest)
#include "save_documents_test.moc"
