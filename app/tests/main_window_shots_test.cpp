// Screenshots of the real main window, started as the program starts it, in
// the light and the dark theme, in Korean and in English (the translation
// installed as the language setting installs it): with no document (the
// start page, also scrolled to its recent files and favourites), showing
// the first page of a corpus file at fit width beside its thumbnails, its
// favourites panel, and with each dialog built with the window open over it;
// a file dragged over the window, the auto-scroll pill, a presentation of
// that page, the document page with its scroll bars and page bubble on
// normal and night pages, the page's right-click menu and its text box in
// place and floating. Compared with reference PNGs in
// qml/tests/gallery/reference as the gallery's shots are:
// <shot>_<theme>_<language>.png; KESTREL_GALLERY_UPDATE=1 writes them.

#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "models/recent_files_model.h"
#include "shell/interface_font.h"
#include "shell/program_shell.h"
#include "shell/tests/test_http_server.h"
#include "tests/program_identity.h"
#include "tests/scan_pages_fixture.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_paths.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// Small enough for the references to stay light in the repository.
const char* const kPlacement = "0,0,1024,640,0";
const char* const kCorpusPage = "pdfjs/tracemonkey.pdf";
const char* const kDialogs[] = {"passwordDialog", "confirmCloseDialog", "inputDialog", "errorDialog",
                                "progressDialog"};
// Built after the first frame; the window holds them as properties.
const char* const kDeferredDialogs[] = {"settingsDialog", "aboutDialog", "shortcutsDialog", "saveOptionsDialog",
                                        "metadataDialog", "watermarkDialog", "pageNumberDialog",
                                        "pageLabelsDialog", "headerFooterDialog", "measureScaleDialog",
                                        "batchDlg", "ocrResultDialog"};
// The dialogs over an open document, each with the entry that opens it.
struct DocumentDialogShot {
  const char* shot;
  const char* dialog;
  const char* entry;
};
const DocumentDialogShot kDocumentDialogs[] = {
    {"SaveOptionsDialog", "saveOptionsDialog", "openCompress"},
    {"SaveOptionsEncryptDialog", "saveOptionsDialog", "openEncrypt"},
    {"MetadataDialog", "metadataDialog", "open"},
    {"WatermarkDialog", "watermarkDialog", "open"},
    {"PageNumberDialog", "pageNumberDialog", "open"},
    {"PageLabelsDialog", "pageLabelsDialog", "openFor"},
    {"HeaderFooterDialog", "headerFooterDialog", "open"},
    {"MeasureScaleDialog", "measureScaleDialog", "open"},
};

}  // namespace

class MainWindowShotsTest : public QObject {
  Q_OBJECT

  // Every thumbnail cell has its picture: one still loading, or given up
  // and asked for again, would leave a blank cell in the shot.
  bool thumbnailsReady() const {
    const QList<QQuickItem*> items = itemTree(m_window->contentItem());
    return std::all_of(items.cbegin(), items.cend(), [](const QQuickItem* item) {
      const QUrl source = item->property("source").toUrl();
      return source.scheme() != QLatin1String("image") || source.host() != QLatin1String("thumb") ||
             item->property("status").toInt() == 1;  // Image.Ready
    });
  }

  // The thumbnails' addresses, each with its loading state.
  QStringList thumbnailSources() const {
    QStringList sources;
    for (const QQuickItem* item : itemTree(m_window->contentItem())) {
      const QUrl source = item->property("source").toUrl();
      if (source.scheme() == QLatin1String("image") && source.host() == QLatin1String("thumb"))
        sources.append(source.toString() + QLatin1Char(' ') + item->property("status").toString());
    }
    return sources;
  }

  QObject* named(const char* id) const { return qmlContext(m_window)->objectForName(QString::fromLatin1(id)); }

  // A deferred dialog: a window property, else found by its object name.
  QObject* deferred(const char* name) const {
    if (QObject* dialog = m_window->property(name).value<QObject*>())
      return dialog;
    return m_window->findChild<QObject*>(QString::fromLatin1(name));
  }

  // The document dialog a shot shows, or null.
  static const DocumentDialogShot* documentDialogShot(const QString& shot) {
    for (const DocumentDialogShot& entry : kDocumentDialogs) {
      if (shot == QLatin1String(entry.shot))
        return &entry;
    }
    return nullptr;
  }

  // Opens a document dialog over the corpus page, as its toolbar button does.
  void prepareDocumentDialog(const DocumentDialogShot& entry) {
    openCorpusPage();
    if (QTest::currentTestFailed())
      return;
    auto* view = m_window->property("view").value<PdfView*>();
    QTRY_VERIFY_WITH_TIMEOUT(view->renderComplete() && thumbnailsReady(), 30000);
    QTRY_VERIFY(!pageBubble()->property("visible").toBool());
    QTRY_VERIFY(m_window->property("lazyReady").toBool());
    QTRY_VERIFY(deferred(entry.dialog));
    QObject* dialog = deferred(entry.dialog);
    QMetaObject::invokeMethod(dialog, entry.entry);
    QTRY_VERIFY(dialog->property("opened").toBool());
    if (QLatin1String(entry.shot) == QLatin1String("MetadataDialog")) {
      // The file's folder is the test's own temporary one: a fixed path
      // keeps the picture the same from run to run.
      QVariantMap meta = dialog->property("meta").toMap();
      meta.insert(QStringLiteral("path"), QStringLiteral("/home/user/Documents/tracemonkey.pdf"));
      dialog->setProperty("meta", meta);
    }
  }

  // The current document page's bubble (nothing without a document).
  QObject* pageBubble() const {
    auto* view = m_window->property("view").value<PdfView*>();
    return view ? view->parentItem()->findChild<QObject*>(QStringLiteral("pageBubble")) : nullptr;
  }

  // Opens the shot's dialog or document; false (with a warning) when it did
  // not come.
  void prepare(const QString& shot, const QString& language) {
    const bool ko = language == QLatin1String("ko");
    if (const DocumentDialogShot* entry = documentDialogShot(shot)) {
      prepareDocumentDialog(*entry);
      return;
    }
    if (shot == QLatin1String("PasswordDialog")) {
      QMetaObject::invokeMethod(named("passwordDialog"), "ask", Q_ARG(QString, m_dir.filePath(QStringLiteral("report.pdf"))),
                                Q_ARG(bool, true));
    } else if (shot == QLatin1String("ConfirmCloseDialog")) {
      QMetaObject::invokeMethod(named("confirmCloseDialog"), "ask", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("report.pdf")));
    } else if (shot == QLatin1String("InputDialog")) {
      // The title, the hint and the text are the asking command's own.
      QMetaObject::invokeMethod(
          m_window, "askInput", Q_ARG(QVariant, ko ? QStringLiteral("쪽 이름 바꾸기") : QStringLiteral("Rename page")),
          Q_ARG(QVariant, ko ? QStringLiteral("목차와 쪽 표시에 이 이름이 나옵니다.")
                             : QStringLiteral("The outline and the page labels show this name.")),
          Q_ARG(QVariant, ko ? QStringLiteral("서론") : QStringLiteral("Introduction")), Q_ARG(QVariant, QVariant()),
          Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
    } else if (shot == QLatin1String("ProgressDialog")) {
      // No job runs: the title's stand-in and the bar's least fill.
      QMetaObject::invokeMethod(named("progressDialog"), "open");
    } else if (shot == QLatin1String("OcrResultDialog")) {
      // Two lines read from a scan, the second with a slip to correct.
      QTRY_VERIFY(m_window->property("lazyReady").toBool());
      QTRY_VERIFY(deferred("ocrResultDialog"));
      QMetaObject::invokeMethod(deferred("ocrResultDialog"), "show",
                                Q_ARG(QVariant, ko ? QStringLiteral("2024년 사업 계획서\n제출 기한: 3월 l5일")
                                                   : QStringLiteral("2024 business plan\nDue by March l5")));
    } else if (shot == QLatin1String("PictureBanner")) {
      prepareScanPage();
    } else if (shot == QLatin1String("ImageTextDialog")) {
      // The scan's first line being retyped, the new words drawn over the
      // page beside the dialog.
      prepareScanPage();
      if (QTest::currentTestFailed())
        return;
      const QVariantMap reading{{"text", ko ? QStringLiteral("분기 보고서") : QStringLiteral("Annual report")},
                                {"rect", QRectF(34, 41, 130, 19)},
                                {"lineHeight", 0},
                                {"color", QColor(Qt::black)},
                                {"background", QColor(Qt::white)},
                                {"fontSize", 16}};
      QMetaObject::invokeMethod(m_window, "editImageText", Q_ARG(QVariant, m_window->property("doc")),
                                Q_ARG(QVariant, 0), Q_ARG(QVariant, reading));
      QTRY_VERIFY(deferred("imageTextDialog"));
      QTRY_VERIFY(deferred("imageTextDialog")->property("opened").toBool());
    } else if (shot == QLatin1String("BatchOptions")) {
      QTRY_VERIFY(m_window->property("lazyReady").toBool());
      QTRY_VERIFY(m_window->property("cleanup").value<QObject*>());
      QObject* dialog = m_window->property("cleanup").value<QObject*>()->property("batchDlg").value<QObject*>();
      dialog->setProperty("files", QVariantList{QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("a.pdf"))),
                                                QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("b.pdf"))),
                                                QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("c.pdf")))});
      QMetaObject::invokeMethod(dialog, "open");
      QTRY_VERIFY(dialog->property("opened").toBool());
    } else if (shot == QLatin1String("ErrorDialog")) {
      // A file that is not a PDF: the message names it on its first line
      // and gives the reason on the second.
      const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
      QFile text(path);
      QVERIFY(text.open(QIODevice::WriteOnly));
      text.write("plain text, not a PDF file\n");
      text.close();
      m_shell->controller.openPath(path);
    } else if (shot == QLatin1String("StartPageFull")) {
      // Three recent files with their previews, one pinned and one read to
      // its middle, and two favourites; scrolled to the foot of the page.
      const struct {
        const char* corpus;
        const char* name;
        int lastPage;
      } files[] = {{"pdf-lib/normal.pdf", "normal.pdf", 0},
                   {"pdf20examples/pdf20-utf8-test.pdf", "utf8-test.pdf", 0},
                   {kCorpusPage, "tracemonkey.pdf", 6}};
      for (const auto& file : files) {
        const QString path = m_dir.filePath(QString::fromLatin1(file.name));
        QFile::remove(path);
        QVERIFY(QFile::copy(corpusFile(QString::fromLatin1(file.corpus)), path));
        QVERIFY(m_shell->controller.openPath(path));
        m_shell->controller.rememberPosition(m_shell->controller.current(), file.lastPage, 1);
        m_shell->controller.closeDocument(0, true);
      }
      RecentFilesModel* recent = m_shell->controller.recentFiles();
      recent->togglePin(m_dir.filePath(QStringLiteral("normal.pdf")));
      m_shell->controller.addFavorite(m_dir.filePath(QStringLiteral("tracemonkey.pdf")), 2);
      m_shell->controller.addFavorite(m_dir.filePath(QStringLiteral("utf8-test.pdf")), 0,
                                      ko ? QStringLiteral("표지") : QStringLiteral("Cover"));
      QTRY_VERIFY_WITH_TIMEOUT(
          [recent] {
            for (int row = 0; row < recent->count(); ++row) {
              if (recent->data(recent->index(row), recent->roleNames().key("thumb")).toString().isEmpty())
                return false;
            }
            return recent->count() == 3;
          }(),
          30000);
      // The pages unloaded while the files were open are gone first.
      QTRY_COMPARE(m_window->findChildren<QObject*>(QStringLiteral("startScroll")).size(), 1);
      QObject* scroll = m_window->findChild<QObject*>(QStringLiteral("startScroll"));
      // The page laid out with its cards and chips, then at its foot.
      const auto foot = [scroll] {
        return scroll->property("contentHeight").toDouble() - scroll->property("height").toDouble();
      };
      QTRY_VERIFY(foot() > 300);
      scroll->setProperty("contentY", foot());
      QTRY_COMPARE(scroll->property("contentY").toDouble(), foot());
    } else if (shot == QLatin1String("SettingsDialog") || shot == QLatin1String("AboutDialog") ||
               shot == QLatin1String("ShortcutsDialog")) {
      // The signature name would otherwise be the account's.
      m_shell->controller.setSetting(QStringLiteral("signName"), ko ? QStringLiteral("홍길동") : QStringLiteral("Alex Kim"));
      QMetaObject::invokeMethod(m_window, ("show" + shot.chopped(6)).toLatin1().constData());
    } else if (shot == QLatin1String("MainWindowDocument") || shot == QLatin1String("ModeBarToast") ||
               shot == QLatin1String("FavoritesPanel")) {
      openCorpusPage();
      if (QTest::currentTestFailed())
        return;
      const QString path = m_dir.filePath(QStringLiteral("tracemonkey.pdf"));
      auto* view = m_window->property("view").value<PdfView*>();
      QCOMPARE(view->zoomMode(), 1);  // fit width
      QTRY_VERIFY_WITH_TIMEOUT(view->renderComplete(), 30000);
      QTRY_VERIFY_WITH_TIMEOUT(thumbnailsReady(), 30000);
      if (shot == QLatin1String("FavoritesPanel")) {
        // Two pages of this file, the one in view among them, and a page of
        // another file.
        m_shell->controller.addFavorite(m_dir.filePath(QStringLiteral("report.pdf")), 11);
        m_shell->controller.addFavorite(path, 4, ko ? QStringLiteral("실험 결과") : QStringLiteral("Results"));
        m_shell->controller.addFavorite(path, 0);
        m_window->setProperty("leftPanel", QStringLiteral("favorites"));
      }
      // The bubble of the opening has faded.
      QTRY_VERIFY(!pageBubble()->property("visible").toBool());
      if (shot == QLatin1String("ModeBarToast")) {
        // Another mode active, and a notice with its action held on screen.
        QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("comment")));
        QMetaObject::invokeMethod(m_window, "toast",
                                  Q_ARG(QVariant, ko ? QStringLiteral("페이지를 회전했습니다") : QStringLiteral("Page rotated")),
                                  Q_ARG(QVariant, ko ? QStringLiteral("되돌리기") : QStringLiteral("Undo")),
                                  Q_ARG(QVariant, QVariant()));
        QObject* toast = named("toastItem");
        QMetaObject::invokeMethod(toast->findChild<QObject*>(QStringLiteral("toastTimer")), "stop");
        QTRY_COMPARE(toast->property("opacity").toDouble(), 1.0);
      }
    } else if (shot.startsWith(QLatin1String("PageMenu")) || shot.startsWith(QLatin1String("Editor"))) {
      preparePage(shot, ko);
    } else if (shot == QLatin1String("UpdateBanner")) {
      TestHttpServer::Reply reply;
      reply.body = ko ? R"({"latestVersion": "2.1.0", "updateAvailable": true,
                                               "notes": "쪽 번호 체계를 바꿀 수 있습니다.\n검색이 빨라졌습니다."})"
                                          : R"({"latestVersion": "2.1.0", "updateAvailable": true,
                                               "notes": "Page label styles can be changed.\nSearch is faster."})";
      m_updateServer.setReply(reply);
      m_shell->updater.setEndpoint(QUrl(QString::fromLatin1(m_updateServer.base() + "/update")));
      QSignalSpy finished(&m_shell->updater, &UpdateChecker::finished);
      m_shell->updater.check(false);
      QTRY_COMPARE(finished.count(), 1);
      QObject* card = named("updateBanner");
      QVERIFY(card->property("shown").toBool());
      QTRY_COMPARE(card->property("opacity").toDouble(), 1.0);
    } else if (shot == QLatin1String("DropHint")) {
      QMimeData* files = dragged();
      QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(m_window, &enter);
      QVERIFY(named("dropHint")->property("visible").toBool());
    } else if (shot == QLatin1String("AutoScrollPill")) {
      // Without a document the speed shows and nothing moves.
      m_window->setProperty("autoScrollSpeed", 3);
      QObject* pill = named("autoScrollPill");
      QTRY_COMPARE(pill->property("opacity").toDouble(), 1.0);
    } else if (shot == QLatin1String("Presentation")) {
      openCorpusPage();
      if (QTest::currentTestFailed())
        return;
      QMetaObject::invokeMethod(named("presentationMode"), "start");
      auto* view = m_window->property("view").value<PdfView*>();
      QCOMPARE(view->layoutMode(), 1);
      QTRY_VERIFY_WITH_TIMEOUT(!view->animating() && view->renderComplete() && thumbnailsReady(), 30000);
      QTRY_VERIFY(!pageBubble()->property("visible").toBool());
    } else if (shot.startsWith(QLatin1String("DocumentPage"))) {
      // Both scroll bars and the bubble of page 3, held; normal or night pages.
      openCorpusPage();
      if (QTest::currentTestFailed())
        return;
      auto* view = m_window->property("view").value<PdfView*>();
      m_window->setProperty("darkPages", shot.endsWith(QLatin1String("Night")));
      QTRY_VERIFY_WITH_TIMEOUT(view->width() > 0 && view->renderComplete(), 30000);
      view->zoomTo(view->zoom() * 1.3, false);
      view->goToPage(2, -1, false);
      view->setContentX((view->contentWidth() - view->width()) / 2);
      QObject* bubble = pageBubble();
      QMetaObject::invokeMethod(bubble->findChild<QObject*>(QStringLiteral("bubbleHide")), "stop");
      QTRY_COMPARE(bubble->property("opacity").toDouble(), 1.0);
      QTRY_VERIFY_WITH_TIMEOUT(!view->animating() && view->renderComplete(), 30000);
    }
    if (shot.endsWith(QLatin1String("Dialog"))) {
      const QByteArray name = shot.left(1).toLower().toLatin1() + shot.mid(1).toLatin1();
      QObject* dialog = named(name);
      if (!dialog)
        dialog = m_window->property(name).value<QObject*>();
      QVERIFY(dialog);
      QTRY_VERIFY(dialog->property("opened").toBool());
    }
  }

  // A scanned page (a picture, no text) open in the window, with the banner
  // that offers to read it.
  void prepareScanPage() {
    const QString path = m_dir.filePath(QStringLiteral("scan.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pdfWithScans({{true, QStringLiteral("Quarterly report\nScanned on the office copier"), {}}}));
    file.close();
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_window->property("view").value<PdfView*>());
    auto* view = m_window->property("view").value<PdfView*>();
    QTRY_VERIFY_WITH_TIMEOUT(view->renderComplete() && thumbnailsReady(), 30000);
    auto* page = m_window->property("docPage").value<QObject*>();
    QObject* banner = page ? page->findChild<QObject*>(QStringLiteral("ocrBanner")) : nullptr;
    QVERIFY(banner);
    QTRY_VERIFY(banner->property("visible").toBool());
    QTRY_VERIFY(!pageBubble()->property("visible").toBool());
  }

  // A copy of the corpus file open in the window, its view made.
  void openCorpusPage() {
    const QString path = m_dir.filePath(QStringLiteral("tracemonkey.pdf"));
    QFile::remove(path);
    QVERIFY(QFile::copy(corpusFile(QString::fromLatin1(kCorpusPage)), path));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_window->property("view").value<PdfView*>());
  }

  // The corpus page with its right-click menu open, or with a box being
  // typed in: a text box in place (on a normal or a night page), or a
  // note's card.
  void preparePage(const QString& shot, bool ko) {
    openCorpusPage();
    if (QTest::currentTestFailed())
      return;
    auto* view = m_window->property("view").value<PdfView*>();
    if (shot == QLatin1String("EditorNightPage"))
      m_window->setProperty("darkPages", true);
    QTRY_VERIFY_WITH_TIMEOUT(view->renderComplete(), 30000);
    const QPoint at = view->mapToScene(view->pageRectToView(0, QRectF(330, 330, 1, 1)).topLeft()).toPoint();
    // The menu and the box are the page's own.
    auto* page = m_window->property("docPage").value<QObject*>();
    QVERIFY(page);
    if (shot == QLatin1String("PageMenu")) {
      // Higher up, so the whole menu opens below the press.
      QTest::mouseClick(m_window, Qt::RightButton, {}, at - QPoint(0, 200));
      QObject* menu = page->findChild<QObject*>(QStringLiteral("pageContextMenu"));
      QVERIFY(menu);
      QTRY_VERIFY(menu->property("opened").toBool());
      QTRY_COMPARE(menu->property("opacity").toDouble(), 1.0);
      QTRY_COMPARE(menu->property("scale").toDouble(), 1.0);
      QTRY_VERIFY_WITH_TIMEOUT(thumbnailsReady(), 30000);
      return;
    }
    QMetaObject::invokeMethod(m_window, "useTool",
                              Q_ARG(QVariant, shot == QLatin1String("EditorFloating") ? QStringLiteral("note")
                                                                                      : QStringLiteral("freetext")));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    QObject* editor = page->findChild<QObject*>(QStringLiteral("textEditor"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->property("visible").toBool());
    // The words as typed, with the cursor after them.
    QObject* area = page->findChild<QObject*>(QStringLiteral("textEditorArea"));
    QVERIFY(area);
    const QString words = ko ? QStringLiteral("검토 의견") : QStringLiteral("Review notes");
    area->setProperty("text", words);
    area->setProperty("cursorPosition", int(words.size()));
    // The pointer off the box, so no tool tip shows; the page drawn anew
    // where the box scrolled it clear of the properties panel.
    QTest::mouseMove(m_window, at - QPoint(300, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!view->animating() && view->renderComplete() && thumbnailsReady(), 30000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
  }

  void cleanupTestCase() {
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    m_shell.reset();
  }

  // A drag of one file, as a file manager offers it.
  QMimeData* dragged() {
    m_dragged.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("report.pdf")))});
    return &m_dragged;
  }

  // Each shot leaves the window empty, with no dialog open.
  void cleanup() {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_window, &leave);
    m_window->setProperty("autoScrollSpeed", 0);
    if (m_window->property("presentation").toBool()) {
      QMetaObject::invokeMethod(named("presentationMode"), "stop");
      QTRY_COMPARE(m_window->size(), QSize(1024, 640));
    }
    for (const char* id : {"toastItem", "updateBanner"}) {
      QObject* overlay = named(id);
      overlay->setProperty("shown", false);
      QTRY_VERIFY(!overlay->property("visible").toBool());
    }
    if (auto* page = m_window->property("docPage").value<QObject*>()) {
      QMetaObject::invokeMethod(page->findChild<QObject*>(QStringLiteral("textEditor")), "cancel");
      QObject* menu = page->findChild<QObject*>(QStringLiteral("pageContextMenu"));
      QMetaObject::invokeMethod(menu, "close");
      QTRY_VERIFY(!menu->property("visible").toBool());
    }
    m_window->setProperty("tool", QStringLiteral("select"));
    m_window->setProperty("darkPages", false);
    m_window->setProperty("mode", QStringLiteral("view"));
    m_window->setProperty("leftPanel", QStringLiteral("thumbs"));
    for (int i = int(m_shell->controller.favorites().size()) - 1; i >= 0; --i)
      m_shell->controller.removeFavorite(i);
    m_window->setProperty("darkPages", false);
    for (const char* id : kDialogs) {
      QObject* dialog = named(id);
      QMetaObject::invokeMethod(dialog, "close");
      QTRY_VERIFY(!dialog->property("visible").toBool());
    }
    for (const char* name : kDeferredDialogs) {
      if (QObject* dialog = deferred(name)) {
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
      }
    }
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    // The start page of the next shot lists no file and no favourite, and
    // shows its top.
    RecentFilesModel* recent = m_shell->controller.recentFiles();
    for (int row = recent->count() - 1; row >= 0; --row)
      recent->remove(recent->data(recent->index(row), recent->roleNames().key("path")).toString());
    while (!m_shell->controller.favorites().isEmpty())
      m_shell->controller.removeFavorite(0);
    if (QObject* scroll = m_window->findChild<QObject*>(QStringLiteral("startScroll")))
      scroll->setProperty("contentY", 0);
  }

  void shots_data() {
    QTest::addColumn<QString>("shot");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    // The document comes last: it joins the recent files the start page
    // shows under the dialogs.
    for (const char* shot : {"MainWindow", "PasswordDialog", "ConfirmCloseDialog", "InputDialog", "ErrorDialog",
                             "ProgressDialog", "OcrResultDialog", "BatchOptions",
                             "StartPageFull", "SettingsDialog", "AboutDialog", "ShortcutsDialog",
                             "MainWindowDocument", "ModeBarToast", "FavoritesPanel", "UpdateBanner", "DropHint",
                             "AutoScrollPill", "Presentation", "DocumentPage", "DocumentPageNight", "PageMenu",
                             "EditorInPlace", "EditorNightPage", "EditorFloating", "SaveOptionsDialog",
                             "SaveOptionsEncryptDialog", "MetadataDialog", "WatermarkDialog", "PageNumberDialog",
                             "PageLabelsDialog", "HeaderFooterDialog", "MeasureScaleDialog", "PictureBanner",
                             "ImageTextDialog"})
      for (const char* theme : {"light", "dark"})
        for (const char* language : {"ko", "en"})
          QTest::addRow("%s %s %s", shot, theme, language)
              << QString::fromLatin1(shot) << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void shots() {
    QFETCH(QString, shot);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    m_shell->controller.setThemeMode(theme);
    m_shell->controller.setLanguage(language);
    QCOMPARE(m_window->size(), QSize(1024, 640));
    prepare(shot, language);
    if (QTest::currentTestFailed())
      return;
    // An edit made while preparing may reload the thumbnails late (a new
    // revision): a shot during which one was loading is taken again.
    QStringList before = thumbnailSources();
    QImage whole = screenshot::settled(m_window);
    for (int again = 0; again < 3 && !whole.isNull() && (!thumbnailsReady() || thumbnailSources() != before);
         ++again) {
      QTRY_VERIFY_WITH_TIMEOUT(thumbnailsReady(), 30000);
      before = thumbnailSources();
      whole = screenshot::settled(m_window);
    }
    QVERIFY(!whole.isNull());
    QVERIFY(thumbnailsReady() && thumbnailSources() == before);
    screenshot::compareWithReference(whole, TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("%1_%2_%3.png").arg(shot, theme, language));
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  TestHttpServer m_updateServer;
  QQuickWindow* m_window = nullptr;
  QMimeData m_dragged;
};

QTEST_MAIN(MainWindowShotsTest)
#include "main_window_shots_test.moc"
