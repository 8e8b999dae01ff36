// Clean copies on the real engine, read back by qpdf and pdfdetach: what
// goes and what stays by the options, unsafe actions cut out of their
// chains, open actions, loops in hostile files, the refusal while Redact
// marks wait, and a failed save that leaves the document and its history
// alone.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

#include "annotations/tests/with_annots.h"
#include "redaction/tests/redaction_document.h"
#include "base/engine_handles.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "redaction/document_redaction.h"

namespace {

// Gives the body of a stream object. /Length is counted from `data`, so "hello" gets 5; the line
// break before endstream is not part of it. An empty `dict` leaves /Length as the only entry.
QByteArray stream(const QByteArray& dict, const QByteArray& data) {
  return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Hidden information everywhere it can hide. Object 4 is the page; its
// annotations: 14 a text field's widget (parent 13 with a keystroke
// script) with a submit action, 15 a script link, 16 a go-to link followed
// by [launch, URI], 17 a file attachment with its pop-up 25, 18 a square
// comment, and, with a mark, 24 a Redact mark. The outline: "Run script" (a script) and
// "Chapter", a go-to chained to a script chained to a second go-to.
QByteArray hiddenInformationPdf(bool redactMark = false) {
  const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:title>Secret title</dc:title></x:xmpmeta>";
  // An object's number is its place in this list, counted from 1, and the references are written
  // by hand. A new object goes at the end; one put in the middle would shift every number behind
  // it. Object 24, the Redact mark, is always in the list, but the page names it only when
  // `redactMark` is set.
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R /OpenAction 7 0 R /Outlines 8 0 R "
      "/AcroForm << /Fields [13 0 R] >> /AA << /WC 12 0 R >> /PieceInfo << /App << /LastModified (D:2024) >> >> "
      "/Names << /JavaScript << /Names [(init) 12 0 R] >> /EmbeddedFiles << /Names [(notes.txt) 10 0 R] >> >> >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      stream({}, "0 0 1 rg 10 10 20 20 re f"),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R /AA << /O 12 0 R >> "
      "/Annots [14 0 R 15 0 R 16 0 R 17 0 R 25 0 R 18 0 R" +
          QByteArray(redactMark ? " 24 0 R" : "") + "] >>",
      "<< /Title (Secret title) /Author (Kim) >>",
      stream("/Type /Metadata /Subtype /XML", xmp),
      "<< /S /JavaScript /JS (app.alert(1)) >>",
      "<< /Type /Outlines /First 9 0 R /Last 19 0 R /Count 2 >>",
      "<< /Title (Run script) /Parent 8 0 R /Next 19 0 R /A << /S /JavaScript /JS (run()) >> >>",
      "<< /F (notes.txt) /UF (notes.txt) /EF << /F 11 0 R >> >>",
      stream("/Type /EmbeddedFile", "hello"),
      "<< /S /JavaScript /JS (init()) >>",
      "<< /FT /Tx /T (name) /Kids [14 0 R] /AA << /K << /S /JavaScript /JS (keystroke()) >> >> >>",
      "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /P 4 0 R /Rect [20 340 200 360] /F 4 "
      "/AA << /E << /S /JavaScript /JS (enter()) >> >> "
      "/A << /S /SubmitForm /F << /FS /URL /F (https://example.com/submit) >> >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [20 300 120 320] /A << /S /JavaScript /JS (link()) >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [20 260 120 280] /A << /S /GoTo /D [4 0 R /Fit] "
      "/Next [<< /S /Launch /F (calc.exe) >> << /S /URI /URI (https://example.com/) >>] >> >>",
      "<< /Type /Annot /Subtype /FileAttachment /Rect [20 220 40 240] /FS 20 0 R /Contents (Attached) "
      "/Popup 25 0 R >>",
      "<< /Type /Annot /Subtype /Square /Rect [60 220 100 240] /C [1 0 0] /Contents (Comment) >>",
      "<< /Title (Chapter) /Parent 8 0 R /Prev 9 0 R /A 21 0 R >>",
      "<< /F (photo.txt) /UF (photo.txt) /EF << /F 23 0 R >> >>",
      "<< /S /GoTo /D [4 0 R /XYZ 0 400 0] /Next 22 0 R >>",
      "<< /S /JavaScript /JS (between()) /Next << /S /GoTo /D [4 0 R /Fit] >> >>",
      stream("/Type /EmbeddedFile", "world"),
      "<< /Type /Annot /Subtype /Redact /Rect [20 100 120 120] >>",
      "<< /Type /Annot /Subtype /Popup /Parent 17 0 R /Rect [40 180 140 220] >>"};
  QByteArray bytes = pdfFromObjects(objects);
  // The document information, object 5, is hung into the trailer by text replacement. No object
  // above contains "/Root 1 0 R", so only what pdfFromObjects writes itself is changed.
  return bytes.replace("/Root 1 0 R", "/Root 1 0 R /Info 5 0 R");
}

// One page (object 3) with extra catalog entries and objects 4 on.
QByteArray onePage(const QByteArray& catalogExtra, const QList<QByteArray>& extraObjects = {}) {
  // The fixed objects take the numbers 1 to 3, so the first of `extraObjects` is object 4. The
  // rows below count on this when they write 3 0 R for the page and 4 0 R for their own first
  // object.
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  return pdfFromObjects(objects + extraObjects);
}

// A file's objects as qpdf reads them, followed through references.
class QpdfObjects {
public:
  // In this JSON form the "qpdf" entry is an array whose second element maps object names to
  // objects. Output of another shape leaves `m_objects` empty, and then every lookup gives an
  // empty or undefined value instead of failing. Tests that look for absent things therefore check
  // `text` first.
  explicit QpdfObjects(const QString& path) {
    text = runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", path});
    m_objects = QJsonDocument::fromJson(text).object().value("qpdf").toArray().at(1).toObject();
  }

  // A string such as "4 0 R" is looked up as "obj:4 0 R"; names, arrays and direct dictionaries
  // come back as they are. A stream gives its dictionary, not its data, and an object that is not
  // in the file gives undefined. One reference is followed, so nested values need a call of their
  // own.
  QJsonValue resolve(const QJsonValue& value) const {
    if (!value.isString() || !value.toString().endsWith(" R"))
      return value;
    const QJsonObject entry = m_objects.value("obj:" + value.toString()).toObject();
    return entry.contains("stream") ? entry.value("stream").toObject().value("dict") : entry.value("value");
  }
  // The dictionary reached from the trailer through the keys.
  QJsonObject at(const QStringList& keys) const {
    // A missing key, or a value that is no dictionary, turns `dict` into an empty object, and the
    // remaining keys then find nothing. An empty result thus says only that the path broke
    // somewhere.
    QJsonObject dict = m_objects.value("trailer").toObject().value("value").toObject();
    for (const QString& key : keys)
      dict = resolve(dict.value(key)).toObject();
    return dict;
  }
  QJsonObject dict(const QJsonValue& value) const { return resolve(value).toObject(); }

  // The whole output, for searches that must cover every object in the file, also those no path
  // from the trailer reaches.
  QByteArray text;

private:
  QJsonObject m_objects;
};

// The list opens with its count, so the text before the first space is the number. Output that
// does not start with a number gives -1, which keeps a failed run apart from a file with 0
// attachments.
int attachmentCount(const QString& path) {
  const QByteArray out = runTool(QStringLiteral("pdfdetach"), {"-list", path});
  bool ok = false;
  const int count = out.left(out.indexOf(' ')).toInt(&ok);
  return ok ? count : -1;
}

// Asks the engine and not a saved file, so changes not yet saved count too. The lock is declared
// first and so is released last, after both object handles are gone.
int pageAnnotCount(WithAnnots<RedactionDocument>& doc) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr page(kx_doc_page_obj(doc.handle(), 0));
  const KxObjPtr annots(kx_dict_get(page.get(), "Annots"));
  return kx_array_len(annots.get());
}

bool catalogHas(WithAnnots<RedactionDocument>& doc, const char* key) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr catalog(kx_doc_catalog(doc.handle()));
  const KxObjPtr value(kx_dict_get(catalog.get(), key));
  // A key holding a null object counts as absent. Only a positive answer means null; zero or a
  // negative answer leaves the key counted as present.
  return value && kx_obj_is_null(value.get()) <= 0;
}

// A folder nobody may create files in, root included: root passes over
// file modes but not over the immutable attribute.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString& path) : m_path(path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Remembered only when chattr succeeded, so the destructor takes back just what was really
    // set. Whether the folder does refuse files is left to refusesFiles().
    if (geteuid() == 0)
      m_immutable = QProcess::execute(QStringLiteral("chattr"), {"+i", path}) == 0;
  }
  ~ReadOnlyFolder() {
    // The attribute has to go first: while a folder is immutable, its permissions cannot be
    // changed either. Without both steps the folder could not be cleaned away after the test.
    if (m_immutable)
      QProcess::execute(QStringLiteral("chattr"), {"-i", m_path});
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // A copy's destructor would open the folder again while the other object still counts on it
  // being closed.
  Q_DISABLE_COPY_MOVE(ReadOnlyFolder)

  bool refusesFiles() const {
    // Tries it out instead of reading modes, which say nothing for root. Opening for writing
    // creates the file, so a probe that succeeds is removed and the folder stays empty.
    QFile probe(QDir(m_path).filePath("probe"));
    if (!probe.open(QIODevice::WriteOnly))
      return true;
    probe.remove();
    return false;
  }

private:
  QString m_path;
  bool m_immutable = false;
};

}  // namespace

class CleanCopyTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before every test and every data row. The rows write to the same name,
  // clean.pdf, so a copy left by one row must not be there to be taken for the next one's.
  void init() { QVERIFY(m_files.reset()); }

  void removesHiddenInformation_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("annots");
    QTest::addColumn<int>("attachments");
    // The full fixture holds two embedded files: notes.txt in the catalog's name tree and
    // photo.txt behind the attachment annotation. Keeping attachments but dropping comments takes
    // the annotation and its pop-up away, which leaves 1. Widgets and links stay in every row.
    const QString widget = "/Widget", link = "/Link", file = "/FileAttachment", popup = "/Popup",
                  square = "/Square";
    QTest::newRow("defaults: attachments go, comments stay")
        << QVariantMap{} << QStringList{widget, link, link, square} << 0;
    QTest::newRow("comments and attachments")
        << QVariantMap{{"comments", true}} << QStringList{widget, link, link} << 0;
    QTest::newRow("attachments kept") << QVariantMap{{"attachments", false}}
                                      << QStringList{widget, link, link, file, popup, square} << 2;
    // The attachment annotation is a comment; the embedded files stay.
    QTest::newRow("comments only") << QVariantMap{{"comments", true}, {"attachments", false}}
                                   << QStringList{widget, link, link} << 1;
  }
  void removesHiddenInformation() {
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, annots);
    QFETCH(int, attachments);
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(hiddenInformationPdf()), {}), PdfDocument::Opened);
    const QString copy = m_files.dir->filePath("clean.pdf");
    QVERIFY2(doc.redaction()->sanitizeTo(copy, options), qPrintable(doc.lastError()));
    // A successful copy becomes the document's own file, with nothing left to save.
    QCOMPARE(doc.filePath(), QFileInfo(copy).absoluteFilePath());
    QVERIFY(!doc.modified());
    QVERIFY(qpdfChecks(copy));

    const QpdfObjects objects(copy);
    // An empty text would pass every check for absence below.
    QVERIFY(!objects.text.isEmpty());
    // Names in quotes match a whole JSON string, so "/AA" or "/JS" is not found inside a longer
    // name. The others match anywhere in the output.
    for (const char* hidden : {"Secret title", "\"/Info\"", "\"/Metadata\"", "\"/PieceInfo\"", "\"/AA\"",
                               "\"/JS\"", "/JavaScript", "/Launch", "/SubmitForm"})
      QVERIFY2(!objects.text.contains(hidden), hidden);
    QCOMPARE(attachmentCount(copy), attachments);

    const QList<QJsonObject> kept = qpdfAnnots(copy);
    // Also guards the indexing below: each row expects the widget and the two links first, and a
    // mismatch ends the test here.
    QCOMPARE(subtypes(kept), annots);
    QVERIFY(!kept[0].contains("/A"));
    QVERIFY(!kept[1].contains("/A"));
    const QJsonObject goTo = objects.dict(kept[2].value("/A"));
    QCOMPARE(goTo.value("/S").toString(), "/GoTo");
    // The go-to was followed by [launch, URI]. The launch is cut out of the array and the address
    // stays, so one entry is left.
    const QJsonArray after = objects.resolve(goTo.value("/Next")).toArray();
    QCOMPARE(after.size(), 1);
    QCOMPARE(objects.dict(after[0]).value("/S").toString(), "/URI");

    // The script bookmark keeps its place without its action; the chain
    // of the other goes from one go-to straight to the next.
    const QJsonObject run = objects.at({"/Root", "/Outlines", "/First"});
    // qpdf puts a prefix such as "u:" before text strings, hence the comparison of the end only.
    QVERIFY(run.value("/Title").toString().endsWith("Run script"));
    QVERIFY(!run.contains("/A"));
    const QJsonObject chapter = objects.dict(run.value("/Next"));
    QVERIFY(chapter.value("/Title").toString().endsWith("Chapter"));
    const QJsonObject first = objects.dict(chapter.value("/A"));
    // The fixture chains object 21, a go-to, to script 22 and that to a second go-to. With the
    // script gone, the first /Next must lead to the second go-to, and the chain must end there.
    const QJsonObject second = objects.dict(first.value("/Next"));
    QCOMPARE(first.value("/S").toString(), "/GoTo");
    QCOMPARE(second.value("/S").toString(), "/GoTo");
    QVERIFY(!second.contains("/Next"));
  }

  // Over the document's own file, of which the engine had read only some:
  // the document reads the clean copy anew, as its own handle did not write
  // it.
  void overItsOwnFile() {
    WithAnnots<RedactionDocument> doc;
    const QString path = m_files.fixture(pdfWithDistantInfo());
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY2(doc.redaction()->sanitizeTo(path, {}), qPrintable(doc.lastError()));
    QVERIFY(!doc.modified());
    QVERIFY(doc.metadata().value("title").toString().isEmpty());
    // An empty title alone does not show that the document can go on working with the new file. A
    // further edit and an ordinary save, checked by qpdf, do.
    QVERIFY(doc.setMetadata({{"title", "After"}}));
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QVERIFY(qpdfChecks(path));
    QCOMPARE(QpdfObjects(path).at({"/Info"}).value("/Title").toString(), "u:After");
  }

  void openAction_data() {
    QTest::addColumn<QByteArray>("openAction");
    // Empty means that no open action may be left, "array" a plain destination, anything else the
    // /S of the action that stays. An address is dropped here, though the same kind of action
    // survives behind a link in the test above.
    QTest::addColumn<QString>("kept");
    QTest::newRow("script") << QByteArray("<< /S /JavaScript /JS (x()) >>") << QString();
    QTest::newRow("address") << QByteArray("<< /S /URI /URI (https://example.com/) >>") << QString();
    QTest::newRow("go-to") << QByteArray("<< /S /GoTo /D [3 0 R /Fit] >>") << "/GoTo";
    QTest::newRow("destination") << QByteArray("[3 0 R /Fit]") << "array";
    QTest::newRow("go-to, then a script") << QByteArray("<< /S /GoTo /D [3 0 R /Fit] /Next << /S /JavaScript "
                                                        "/JS (x()) >> >>")
                                          << "/GoTo";
  }
  void openAction() {
    QFETCH(QByteArray, openAction);
    QFETCH(QString, kept);
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(onePage("/OpenAction " + openAction)), {}), PdfDocument::Opened);
    const QString copy = m_files.dir->filePath("clean.pdf");
    QVERIFY2(doc.redaction()->sanitizeTo(copy, {}), qPrintable(doc.lastError()));
    const QpdfObjects objects(copy);
    // at() gives dictionaries only and would turn a destination array into an empty object, so the
    // value is taken from the catalog and resolved by itself.
    const QJsonValue open = objects.resolve(objects.at({"/Root"}).value("/OpenAction"));
    if (kept.isEmpty())
      QVERIFY(open.isUndefined());
    else if (kept == "array")
      QCOMPARE(open.toArray().size(), 2);
    else
      QCOMPARE(open.toObject().value("/S").toString(), kept);
    // Counts for the go-to chained to a script; for an array or a missing value toObject() is
    // empty and this holds anyway.
    QVERIFY(!open.toObject().contains("/Next"));
  }

  // Loops the walks must leave: each copy is written, without scripts,
  // keeping the go-to actions.
  void hostileChains_data() {
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QList<QByteArray>>("objects");
    // The rows' objects are numbered from 4. In the first row 4 leads to 5, 5 to 6 and 6 back to
    // 5: a walk that skips scripts to find the next action to keep never meets one, and has to
    // notice that it was at 5 before.
    const QByteArray script = "/S /JavaScript /JS (x()) ";
    QTest::newRow("scripts chained in a loop")
        << QByteArray("/OpenAction 4 0 R")
        << QList<QByteArray>{"<< /S /GoTo /D [3 0 R /Fit] /Next 5 0 R >>", "<< " + script + "/Next 6 0 R >>",
                             "<< " + script + "/Next 5 0 R >>"};
    QTest::newRow("go-to actions in a loop")
        << QByteArray("/OpenAction 4 0 R")
        << QList<QByteArray>{"<< /S /GoTo /D [3 0 R /Fit] /Next 5 0 R >>",
                             "<< /S /GoTo /D [3 0 R /Fit] /Next [4 0 R 6 0 R] >>", "<< " + script + ">>"};
    QTest::newRow("a script listing itself as its successor")
        << QByteArray("/OpenAction 4 0 R")
        << QList<QByteArray>{"<< /S /GoTo /D [3 0 R /Fit] /Next [5 0 R 5 0 R] >>",
                             "<< " + script + "/Next [5 0 R] >>"};
    QTest::newRow("bookmarks in a loop") << QByteArray("/Outlines 4 0 R")
                                         << QList<QByteArray>{"<< /First 5 0 R >>",
                                                              "<< /Title (a) /A << " + script + ">> /Next 6 0 R >>",
                                                              "<< /Title (b) /A << " + script + ">> /Next 5 0 R >>"};
    QTest::newRow("fields in a loop") << QByteArray("/AcroForm << /Fields [4 0 R] >>")
                                      << QList<QByteArray>{"<< /T (a) /Kids [5 0 R] /AA << /K << " + script +
                                                               ">> >> >>",
                                                           "<< /T (b) /Kids [4 0 R] /AA << /K << " + script +
                                                               ">> >> >>"};
  }
  void hostileChains() {
    QFETCH(QByteArray, catalog);
    QFETCH(QList<QByteArray>, objects);
    WithAnnots<RedactionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(onePage(catalog, objects)), {}), PdfDocument::Opened);
    const QString copy = m_files.dir->filePath("clean.pdf");
    QVERIFY2(doc.redaction()->sanitizeTo(copy, {}), qPrintable(doc.lastError()));
    QVERIFY(qpdfChecks(copy));
    const QpdfObjects read(copy);
    QVERIFY(!read.text.isEmpty());
    QVERIFY(!read.text.contains("/JavaScript"));
    // The rows for bookmarks and fields have no go-to in their first object, and then none may
    // appear in the copy.
    QCOMPARE(read.text.contains("/GoTo"), objects[0].contains("/GoTo"));
  }

  // Removing the marks as comments would keep what they cover as text.
  void pendingRedactionIsRefused_data() {
    QTest::addColumn<bool>("drawn");
    QTest::newRow("mark in the file") << false;
    QTest::newRow("mark just drawn") << true;
  }
  void pendingRedactionIsRefused() {
    QFETCH(bool, drawn);
    WithAnnots<RedactionDocument> doc;
    // The mark comes either from the file or from the session, never from both: the fixture lists
    // its Redact mark only when none is drawn below.
    QCOMPARE(doc.open(m_files.fixture(hiddenInformationPdf(!drawn)), {}), PdfDocument::Opened);
    if (drawn)
      QVERIFY2(doc.annots()->createRedaction(0, QRectF(20, 20, 100, 20), {}) > 0, qPrintable(doc.lastError()));
    // Counted after the drawing, so that the mark's own step belongs to the state the refusal must
    // keep.
    const int steps = historyCount(doc);
    const int annots = pageAnnotCount(doc);
    const QString copy = m_files.dir->filePath("clean.pdf");
    QVERIFY(!doc.redaction()->sanitizeTo(copy, {{"comments", true}}));
    QCOMPARE(doc.lastError(), QStringLiteral("적용하지 않은 가리기 표시가 있습니다. 먼저 가리기를 적용하세요."));
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(pageAnnotCount(doc), annots);
    // Only the drawn mark is an unsaved change; the refusal itself adds none.
    QCOMPARE(doc.modified(), drawn);
  }

  void failedSaveLeavesTheDocument() {
    WithAnnots<RedactionDocument> doc;
    const QString original = m_files.fixture(hiddenInformationPdf());
    QCOMPARE(doc.open(original, {}), PdfDocument::Opened);
    // Gives the history a step of its own, so that the checks below can tell a kept history from
    // an emptied one.
    QVERIFY(doc.setMetadata({{"title", "Edited"}}));
    const int steps = historyCount(doc);
    const int position = doc.undoPosition();
    const QString label = doc.undoLabel();
    const ReadOnlyFolder folder(m_files.dir->filePath("locked"));
    if (!folder.refusesFiles())
      QSKIP("no folder that refuses new files here (chattr unavailable)");

    QVERIFY(!doc.redaction()->sanitizeTo(m_files.dir->filePath("locked/clean.pdf"), {{"comments", true}}));
    QVERIFY2(doc.lastError().startsWith("I/O error"), qPrintable(doc.lastError()));
    QCOMPARE(QDir(m_files.dir->filePath("locked")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(doc.filePath(), original);
    QVERIFY(doc.modified());
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.undoPosition(), position);
    QCOMPARE(doc.undoLabel(), label);
    // A cleaning taken back by an ordinary undo would leave a step to redo; none may show.
    QVERIFY(!doc.canRedo());
    QCOMPARE(doc.metadata().value("title").toString(), "Edited");
    QVERIFY(catalogHas(doc, "OpenAction") && catalogHas(doc, "Metadata"));
    // The widget, two links, the file attachment, its pop-up and the square: even with comments
    // asked for, none is lost when the save fails.
    QCOMPARE(pageAnnotCount(doc), 6);
    // The newest step must still be the title edit, and it must still work: undoing it brings back
    // the title from the file.
    doc.undo();
    QCOMPARE(doc.metadata().value("title").toString(), "Secret title");
  }

private:
  AnnotFiles m_files;
};

QTEST_GUILESS_MAIN(CleanCopyTest)
#include "clean_copy_test.moc"
