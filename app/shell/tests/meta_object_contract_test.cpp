// The members QML binds to, read from each class's meta-object and held
// against the contract: base class, properties (type, access, change signal
// or constant, value on a new object), signals and invokable methods with
// their arguments, in declaration order. Nothing more may be declared.

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "editor/editor_document.h"
#include "kestrel_version.h"
#include "models/annotation_model.h"
#include "editor/multi_search_model.h"
#include "models/search_model.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "tools/pdf_tools.h"
#include "view/ink_overlay.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

// Turns the meta-object of a live object into lines of text and compares them, in order, with a
// list written by hand. contract_data() makes the objects, contractOf() and the two describe()
// functions produce the lines, and contract() compares; the remaining slots try the module itself
// in short-lived QML engines. The objects travel through the test table as
// std::shared_ptr<QObject>, which this declaration makes usable as a column type. Some of them
// belong to a larger object, and then the shared pointer keeps that owner alive instead of
// deleting the part alone.
Q_DECLARE_METATYPE(std::shared_ptr<QObject>)

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// Gives one line per property, such as "property int captionHeight read/write captionHeightChanged
// = 40". The value comes from calling the getter on the given object, so the line holds both the
// declaration and the state the object has at that moment.
QString describe(const QMetaProperty& p, const QObject* object) {
  // Constant is asked first because a constant property is not writable either and would otherwise
  // be reported as read-only, hiding that its value is promised not to change.
  QString access = p.isConstant()   ? QStringLiteral("constant")
                   : p.isWritable() ? QStringLiteral("read/write")
                                    : QStringLiteral("read-only");
  // No line of the contract carries this suffix, so a property that gains RESET, REQUIRED,
  // BINDABLE or FINAL makes its row fail even if its type, access and value stay the same.
  if (p.isResettable() || p.isRequired() || p.isBindable() || p.isFinal())
    access += QStringLiteral(" (with extra flags)");
  // A dash stands for no change signal. It goes with constant properties, but also with a
  // read-only one such as readingPage, whose line reads "read-only - = -1": a binding to it is not
  // told of changes.
  const QString notify = p.hasNotifySignal() ? QString::fromLatin1(p.notifySignal().name()) : QStringLiteral("-");
  // QVariant::toString() gives empty text for types it cannot convert, such as QRectF, QVariantMap
  // and QVariantList, so for those an empty end of line does not prove an empty value. An opaque
  // colour prints as #rrggbb and one with alpha as #aarrggbb, hence #00000000 for toolFill.
  // Passing all the strings to one arg() call fills them in a single pass, so a percent sign
  // inside a value is left alone.
  return QStringLiteral("property %1 %2 %3 %4 = %5")
      .arg(QString::fromLatin1(p.typeName()), QString::fromLatin1(p.name()), access, notify, p.read(object).toString());
}

// Gives one line per signal or method, such as "signal void finished(bool manual)". The return
// type is part of the text, so changing it breaks the contract just as a changed argument does.
QString describe(const QMetaMethod& m) {
  QStringList args;
  // Parameter names are read from the meta-object along with the types, so renaming an argument in
  // a header fails the row too. QML handlers can depend on the names of signal arguments.
  for (int i = 0; i < m.parameterCount(); ++i)
    args << QString::fromLatin1(m.parameterTypeName(i) + ' ' + m.parameterNames().at(i));
  // A function marked Q_INVOKABLE is reported as a method and one in a slots section as a slot.
  // QML can call both, but the expected lists hold no slot, so moving a function between the two
  // forms shows up as a difference.
  const QString kind = m.methodType() == QMetaMethod::Signal   ? QStringLiteral("signal")
                       : m.methodType() == QMetaMethod::Method ? QStringLiteral("method")
                                                               : QStringLiteral("slot");
  QString text =
      QStringLiteral("%1 %2 %3(%4)")
          .arg(kind, QString::fromLatin1(m.typeName()), QString::fromLatin1(m.name()), args.join(QStringLiteral(", ")));
  // A private or protected member that is invokable is still in the meta-object. No expected line
  // has this suffix, so such a member cannot slip in unseen.
  if (m.access() != QMetaMethod::Public)
    text += QStringLiteral(" not public");
  // The meta-object holds an additional entry for each trailing argument with a default.
  // goToPage(int page, double pageY, bool smooth) with two defaults gives three lines: the full
  // one, one without smooth and one without pageY, the last two marked. An overload written out by
  // hand has no mark, as with restore(QString id) in RecoveryManager.
  if (m.attributes() & QMetaMethod::Cloned)
    text += QStringLiteral(" (defaults)");
  return text;
}

// Lists what the object's own class declares. metaObject() is virtual, so the real class is found
// through the QObject pointer, and starting at the offsets leaves out inherited members such as
// objectName or the signals of QAbstractListModel.
QStringList contractOf(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  // The direct base class comes first. Since inherited members are not listed, this line is what
  // notices a class that has moved to another base and gained or lost members that way.
  QStringList members{QStringLiteral("base %1").arg(QString::fromLatin1(meta->superClass()->className()))};
  // QML_ELEMENT leaves a class info entry named QML.Element, so this shows which classes register
  // themselves under their own name. Only the entry's name is printed, not its value.
  for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i)
    members << QStringLiteral("class info %1").arg(QString::fromLatin1(meta->classInfo(i).name()));
  // No expected list names an enum, so the first Q_ENUM added to one of these classes fails its
  // row until the contract is extended.
  for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i)
    members << QStringLiteral("enum %1").arg(QString::fromLatin1(meta->enumerator(i).name()));
  // The count covers only constructors marked Q_INVOKABLE, and constructors are not inherited, so
  // there is no offset to start from. The lines are all alike, which makes the direction of the
  // loop irrelevant.
  for (int i = meta->constructorCount() - 1; i >= 0; --i)
    members << QStringLiteral("constructor");
  // Properties keep the order of their Q_PROPERTY lines in the header, so swapping two of them
  // changes the result.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
    members << describe(meta->property(i), object);
  // The meta-object numbers signals first, then slots, then invokable methods, whatever their
  // order in the header. The expected lists therefore put the signals of a class ahead of its
  // methods.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
    members << describe(meta->method(i));
  // The order of the whole list is fixed: base, class infos, enums, constructors, properties, then
  // methods. A new kind of line must take its place in the expected lists at the same point.
  return members;
}

}  // namespace

// contract() has one row per class and covers the declarations; the other slots cover what a
// meta-object cannot show, namely which names the module offers, when a setter signals, and which
// object a singleton name leads to.
class MetaObjectContractTest : public QObject {
  Q_OBJECT

private slots:
  // All rows are built before contract() runs for the first one, so the objects exist side by
  // side, and the table keeps them until the last row is done. The values in the lists are those
  // of an object just made, with nothing loaded, attached or started.
  void contract_data() {
    // The column type must match exactly what is streamed into a row. That is why the rows spell
    // out std::shared_ptr<QObject>(...) rather than passing a pointer to the derived class.
    QTest::addColumn<std::shared_ptr<QObject>>("object");
    QTest::addColumn<QStringList>("members");

    // The version is joined to the expected line by the preprocessor, as neighbouring string
    // literals are, so a new version number needs no change here. The six properties that can
    // change share the signal changed(), so a binding to one of them is evaluated again when
    // another changes. The class has no class info line although QML knows it as Updater.
    QTest::newRow("UpdateChecker") << std::shared_ptr<QObject>(new UpdateChecker(QStringLiteral(KESTREL_VERSION)))
                                   << QStringList{
                                          "base QObject",
                                          "property bool checking read-only changed = false",
                                          "property bool available read-only changed = false",
                                          "property QString currentVersion constant - = " KESTREL_VERSION,
                                          "property QString latestVersion read-only changed = ",
                                          "property QString notes read-only changed = ",
                                          "property QString error read-only changed = ",
                                          "property QString serverHost read-only changed = ",
                                          "signal void changed()",
                                          "signal void finished(bool manual)",
                                          "method void check(bool manual)",
                                          "method void check() (defaults)",
                                          "method void openDownloadPage()",
                                      };

    // App.recovery, owned by its controller.
    const auto app = std::make_shared<AppController>();
    // This shared_ptr constructor shares ownership of the controller but points at its recovery
    // manager. The controller thus lives as long as the row does, and the manager is never deleted
    // on its own, which would leave its owner with a dangling pointer. The three settings have one
    // signal between them, and the two restore() lines are separate overloads, as neither is
    // marked as a default.
    QTest::newRow("RecoveryManager") << std::shared_ptr<QObject>(app, app->recovery())
                                     << QStringList{
                                            "base QObject",
                                            "property bool enabled read/write settingsChanged = true",
                                            "property int minutes read/write settingsChanged = 3",
                                            "property int edits read/write settingsChanged = 20",
                                            "property QVariantList pending read-only pendingChanged = ",
                                            "signal void settingsChanged()",
                                            "signal void pendingChanged()",
                                            "signal void available()",
                                            "signal void written(EditorDocument* doc, bool ok, QString path)",
                                            "signal void restored(EditorDocument* doc, int page, double zoom)",
                                            "signal void errorMessage(QString message)",
                                            "method QString idOf(EditorDocument* doc)",
                                            "method bool autosaveNow(EditorDocument* doc)",
                                            "method bool writing(EditorDocument* doc)",
                                            "method QVariantList scan()",
                                            "method int restore(QString id, QString password)",
                                            "method int restore(QString id)",
                                            "method void discard(QString id)",
                                            "method void discardAll()",
                                        };

    // The 40 for captionHeight is also the starting point of captionHeightSignalsChangesOnly(), so
    // a new default has to be changed in both places. captionHeight is the one writable property;
    // full screen is changed through setFullScreen() and only reported by its property. The
    // hovered and pressed states of the button share maxButtonChanged.
    QTest::newRow("WindowChrome") << std::shared_ptr<QObject>(new WindowChrome)
                                  << QStringList{
                                         "base QObject",
                                         "property bool maximized read-only maximizedChanged = false",
                                         "property bool fullScreen read-only fullScreenChanged = false",
                                         "property bool maxButtonHovered read-only maxButtonChanged = false",
                                         "property bool maxButtonPressed read-only maxButtonChanged = false",
                                         "property int captionHeight read/write captionHeightChanged = 40",
                                         "signal void maximizedChanged()",
                                         "signal void fullScreenChanged()",
                                         "signal void maxButtonChanged()",
                                         "signal void captionHeightChanged()",
                                         "method void attach(QQuickWindow* window)",
                                         "method void minimize()",
                                         "method void toggleMaximize()",
                                         "method void close()",
                                         "method void setDarkFrame(bool dark)",
                                         "method void setFullScreen(bool on)",
                                         "method QString placement()",
                                     };

    // The page view's members built so far, in the contract's order.
    QTest::newRow("PdfView") << std::shared_ptr<QObject>(new PdfView)
                             << QStringList{
                                    "base QQuickItem",
                                    "class info QML.Element",
                                    "property EditorDocument* document read/write documentChanged = ",
                                    "property double zoom read/write zoomChanged = 1",
                                    "property int zoomMode read/write zoomChanged = 1",
                                    "property int layoutMode read/write layoutModeChanged = 0",
                                    "property int currentPage read-only currentPageChanged = 0",
                                    "property double contentX read/write viewportChanged = 0",
                                    "property double contentY read/write viewportChanged = 0",
                                    "property double contentWidth read-only contentSizeChanged = 48",
                                    "property double contentHeight read-only contentSizeChanged = 0",
                                    "property double coveredRight read/write coveredRightChanged = 0",
                                    "property int readingPage read-only - = -1",
                                    "property QString tool read/write toolChanged = select",
                                    "property QColor toolColor read/write toolStyleChanged = #ffd60a",
                                    "property QColor toolFill read/write toolStyleChanged = #00000000",
                                    "property double toolWidth read/write toolStyleChanged = 2",
                                    "property double toolOpacity read/write toolStyleChanged = 1",
                                    "property double fontSize read/write toolStyleChanged = 14",
                                    "property QString fontKey read/write toolStyleChanged = auto",
                                    "property bool darkPages read/write darkPagesChanged = false",
                                    "property QColor accentColor read/write toolStyleChanged = #3d5afe",
                                    "property bool hasSelection read-only selectionChanged = false",
                                    "property QString selectedText read-only selectionChanged = ",
                                    "property QRectF selectionBounds read-only overlayGeometryChanged = ",
                                    "property QRectF inputRect read-only overlayGeometryChanged = ",
                                    "property QString inputKind read-only inputStyleChanged = ",
                                    "property double inputFontSize read/write inputStyleChanged = 0",
                                    "property QColor inputColor read/write inputStyleChanged = #000000",
                                    "property QString inputFont read/write inputStyleChanged = ",
                                    "property bool inputReplaces read-only inputStyleChanged = false",
                                    "property QVariantMap selectedAnnot read-only annotSelectionChanged = ",
                                    "property QRectF selectedAnnotBounds read-only overlayGeometryChanged = ",
                                    "property bool animating read-only animatingChanged = false",
                                    "property double measureScale read/write toolStyleChanged = 1",
                                    "property QString measureUnit read/write toolStyleChanged = ",
                                    "property QString measureRatio read/write toolStyleChanged = ",
                                    "property int polyPointCount read-only overlayGeometryChanged = 0",
                                    "property bool canGoBack read-only navHistoryChanged = false",
                                    "property bool canGoForward read-only navHistoryChanged = false",
                                    "property QString hoverLink read-only hoverLinkChanged = ",
                                    "property int imageEditHintPage read-only imageEditHintChanged = -1",
                                    "property QRectF imageEditHintRect read-only imageEditHintChanged = ",
                                    "signal void documentChanged()",
                                    "signal void zoomChanged()",
                                    "signal void layoutModeChanged()",
                                    "signal void currentPageChanged()",
                                    "signal void viewportChanged()",
                                    "signal void contentSizeChanged()",
                                    "signal void coveredRightChanged()",
                                    "signal void toolChanged()",
                                    "signal void toolStyleChanged()",
                                    "signal void darkPagesChanged()",
                                    "signal void selectionChanged()",
                                    "signal void overlayGeometryChanged()",
                                    "signal void inputStyleChanged()",
                                    "signal void annotSelectionChanged()",
                                    "signal void animatingChanged()",
                                    "signal void navHistoryChanged()",
                                    "signal void hoverLinkChanged()",
                                    "signal void linkActivated(QString uri)",
                                    "signal void imageEditRequested(int page, QVariantMap edit)",
                                    "signal void imageEditHintChanged()",
                                    "signal void textInputRequested(QString kind, QString text, double "
                                    "fontPixelSize, QColor color, bool multiline, bool bold)",
                                    "signal void choiceRequested(QStringList options, QString current)",
                                    "signal void contextMenuRequested(double x, double y, bool onSelection, "
                                    "bool onAnnot)",
                                    "signal void notice(QString message)",
                                    "signal void toolFinished()",
                                    "signal void areaPicked(QString tool, int page, QRectF rect)",
                                    "signal void textWritten(int page, QRectF rect)",
                                    "method QRectF pageRectToView(int page, QRectF rect)",
                                    "method void goToPage(int page, double pageY, bool smooth)",
                                    "method void goToPage(int page, double pageY) (defaults)",
                                    "method void goToPage(int page) (defaults)",
                                    "method void jumpTo(int page, double pageY, double zoom)",
                                    "method void jumpTo(int page, double pageY) (defaults)",
                                    "method void jumpTo(int page) (defaults)",
                                    "method void recordHistory()",
                                    "method void goBack()",
                                    "method void goForward()",
                                    "method QVariantMap currentLocation()",
                                    "method void nextPage()",
                                    "method void previousPage()",
                                    "method void goToStart()",
                                    "method void goToEnd()",
                                    "method void zoomIn()",
                                    "method void zoomOut()",
                                    "method void zoomTo(double z, bool animate)",
                                    "method void zoomTo(double z) (defaults)",
                                    "method void holdZoom()",
                                    "method void releaseZoom()",
                                    "method void scrollBy(double dx, double dy, bool smooth)",
                                    "method void scrollBy(double dx, double dy) (defaults)",
                                    "method bool copySelection()",
                                    "method void clearSelection()",
                                    "method void selectAllOnPage(int page)",
                                    "method void selectAllOnPage() (defaults)",
                                    "method void commitTextInput(QString text)",
                                    "method void cancelTextInput()",
                                    "method void moveInputTo(double x, double y)",
                                    "method void setInputViewSize(double width, double height)",
                                    "method void commitChoice(QString value)",
                                    "method bool stepField(bool backward)",
                                    "method bool setPlacementImage(QString source, QString label)",
                                    "method bool setPlacementImage(QString source) (defaults)",
                                    "method bool placeClipboardImage()",
                                    "method bool placeImageIn(QString source, QString label, int page, QRectF area)",
                                    "method void beginTextAt(int page, QRectF area, QString text, double fontSize, "
                                    "QColor color)",
                                    "method void markSelection(QString type, QColor color)",
                                    "method void markSelection(QString type) (defaults)",
                                    "method void redactSelection()",
                                    "method void deselectAnnot()",
                                    "method void deleteSelectedAnnot()",
                                    "method bool setSelectedAnnotProperty(QString name, QVariant value)",
                                    "method void selectAnnot(int page, int id, bool scrollTo)",
                                    "method void selectAnnot(int page, int id) (defaults)",
                                    "method void setSelectedAnnotRotation(double degrees)",
                                    "method void rotateSelectedAnnot(double delta)",
                                    "method void showSearchResult()",
                                    "method void setReadingMark(int page, QVariantList rects)",
                                    "method void clearReadingMark()",
                                    "method QPointF pagePointAt(double x, double y)",
                                    "method int pageAtViewPoint(double x, double y)",
                                    "method void commitInk()",
                                    "method void finishPoly()",
                                    "method void cancelPoly()",
                                };

    // The view's own painted child, which lives and dies with its view.
    auto* view = new PdfView;
    // The overlay belongs to the view, so the deleter ignores the pointer it is given and deletes
    // the view, which takes its child with it. Deleting the overlay alone would leak the view. The
    // list is a single line: the class adds nothing for QML to bind to, and the missing class info
    // agrees with notRegistered().
    QTest::newRow("InkOverlay") << std::shared_ptr<QObject>(view->findChild<InkOverlay*>(),
                                                            [view](QObject*) { delete view; })
                                << QStringList{"base QQuickPaintedItem"};

    // A document's search, which lives and dies with its document.
    auto* document = new EditorDocument;
    // The deleter removes the document, and the model goes with it. The model's overrides of
    // data() or rowCount() do not appear, because only members declared to the meta-object by this
    // class are listed. Several properties share a signal: error is announced by queryChanged and
    // capped by countChanged. resultsChanged belongs to no property, so it has to be handled as an
    // event. With no search made, currentIndex is -1.
    QTest::newRow("SearchModel") << std::shared_ptr<QObject>(document->searchModel(), [document](QObject*) {
      delete document;
    }) << QStringList{
        "base QAbstractListModel",
        "property QString query read-only queryChanged = ",
        "property int count read-only countChanged = 0",
        "property bool searching read-only searchingChanged = false",
        "property double progress read-only progressChanged = 0",
        "property int currentIndex read/write currentChanged = -1",
        "property bool matchCase read/write optionsChanged = false",
        "property bool wholeWord read/write optionsChanged = false",
        "property bool regex read/write optionsChanged = false",
        "property bool highlightAll read/write optionsChanged = true",
        "property QString error read-only queryChanged = ",
        "property bool capped read-only countChanged = false",
        "signal void queryChanged()",
        "signal void countChanged()",
        "signal void searchingChanged()",
        "signal void progressChanged()",
        "signal void currentChanged()",
        "signal void resultsChanged()",
        "signal void optionsChanged()",
        "method void start(QString query, int fromPage)",
        "method void start(QString query) (defaults)",
        "method void cancel()",
        "method void clear()",
        "method void next()",
        "method void previous()",
    };

    // A document's comment list, which lives and dies with its document.
    auto* commented = new EditorDocument;
    // Built like the search row: the document owns the model, so the document is what the deleter
    // removes. authors and types have no signal of their own and are announced by countChanged,
    // which must therefore be emitted when either list changes even if the number of rows does
    // not. The draft methods take page, annotId and replyId together, and none of the three has a
    // default.
    QTest::newRow("AnnotationModel") << std::shared_ptr<QObject>(commented->annotationModel(), [commented](QObject*) {
      delete commented;
    }) << QStringList{
        "base QAbstractListModel",
        "property int count read-only countChanged = 0",
        "property bool active read/write activeChanged = false",
        "property bool loading read-only loadingChanged = false",
        "property QString filterAuthor read/write filterChanged = ",
        "property QString filterType read/write filterChanged = ",
        "property QString filterStatus read/write filterChanged = ",
        "property QStringList authors read-only countChanged = ",
        "property QStringList types read-only countChanged = ",
        "property int totalCount read-only countChanged = 0",
        "signal void countChanged()",
        "signal void rowsAboutToChange()",
        "signal void activeChanged()",
        "signal void loadingChanged()",
        "signal void filterChanged()",
        "method bool hasDraft(int page, int annotId, int replyId)",
        "method QString draft(int page, int annotId, int replyId)",
        "method void setDraft(int page, int annotId, int replyId, QString text)",
        "method void dropDraft(int page, int annotId, int replyId)",
    };

    // Made directly, with no owner, so the ordinary deleter is enough. The QML.Element line means
    // that QML can name this type, unlike AnnotationModel. start() has no "(defaults)" line, so a
    // caller has to give all five arguments. documentAt() and activated() pass a plain QObject*,
    // and that exact type is part of the contract. documentCount and capped change with
    // countChanged.
    QTest::newRow("MultiSearchModel") << std::shared_ptr<QObject>(new MultiSearchModel)
                                      << QStringList{
                                             "base QAbstractListModel",
                                             "class info QML.Element",
                                             "property QVariantList documents read/write documentsChanged = ",
                                             "property int count read-only countChanged = 0",
                                             "property int documentCount read-only countChanged = 0",
                                             "property bool searching read-only searchingChanged = false",
                                             "property int currentIndex read/write currentChanged = -1",
                                             "property QString query read-only queryChanged = ",
                                             "property bool capped read-only countChanged = false",
                                             "signal void documentsChanged()",
                                             "signal void queryChanged()",
                                             "signal void countChanged()",
                                             "signal void searchingChanged()",
                                             "signal void currentChanged()",
                                             "signal void activated(QObject* doc, int hit)",
                                             "method void start(QString query, bool matchCase, bool wholeWord, "
                                             "bool regex, bool highlightAll)",
                                             "method void clear()",
                                             "method void next()",
                                             "method void previous()",
                                             "method QObject* documentAt(int row)",
                                             "method QString snippet(QString context, int start, int length, "
                                             "QString query, QColor color)",
                                         };

    // Reached as App.tools. The export and recognition jobs join it with
    // their bodies.
    QTest::newRow("PdfTools") << std::shared_ptr<QObject>(new PdfTools)
                              << QStringList{
                                     "base QObject",
                                     "property bool busy read-only busyChanged = false",
                                     "property double progress read-only progressChanged = 0",
                                     "property QString status read-only progressChanged = ",
                                     "property bool recognizing read-only recognizingChanged = false",
                                     "signal void busyChanged()",
                                     "signal void progressChanged()",
                                     "signal void finished(bool ok, QString message, QString outputPath)",
                                     "signal void recognizingChanged()",
                                     "signal void busyRejected()",
                                     "signal void inspected(EditorDocument* doc, QVariantMap report)",
                                     "signal void areaRecognized(QString text, QString error)",
                                     "signal void imageTextAnalyzed(EditorDocument* doc, int page, QVariantMap result, "
                                     "QString error)",
                                     "method void mergeFiles(QList<QUrl> files, QUrl output)",
                                     "method void imagesToPdf(QList<QUrl> files, QUrl output)",
                                     "method void splitDocument(EditorDocument* doc, int everyPages, QUrl outputDir)",
                                     "method void extractImages(EditorDocument* doc, QUrl outputDir)",
                                     "method void inspectDocument(EditorDocument* doc)",
                                     "method void splitByBookmarks(EditorDocument* doc, QUrl outputDir)",
                                     "method void splitBySize(EditorDocument* doc, double maxMB, QUrl outputDir)",
                                     "method void batchProcess(QList<QUrl> files, QVariantMap options, QUrl outputDir)",
                                     "method void enhanceScans(EditorDocument* doc, QList<int> pages, bool deskew, bool clean, "
                                     "bool onlyScans)",
                                     "method void exportDocument(EditorDocument* doc, QString format, QUrl output, int dpi)",
                                     "method void exportDocument(EditorDocument* doc, QString format, QUrl output) (defaults)",
                                     "method void exportOffice(EditorDocument* doc, QString format, QUrl output)",
                                     "method void exportOutlined(EditorDocument* doc, QUrl output)",
                                     "method void exportPdfA(EditorDocument* doc, QUrl output)",
                                     "method void cancel()",
                                     "method void recognizeArea(EditorDocument* doc, int page, QRectF rect)",
                                     "method void analyzeImageArea(EditorDocument* doc, int page, QRectF rect)",
                                     "method void cancelRecognition()",
                                     "method bool ocrAvailable()",
                                 };

    // Reached from native code only: one signal.
    QTest::newRow("RenderQueue") << std::shared_ptr<QObject>(new RenderQueue(1024))
                                 << QStringList{
                                        "base QObject",
                                        "signal void tileReady(int docId, int page)",
                                    };
  }

  // Runs once per row. The object is still as contract_data() left it, and since contractOf()
  // calls its getters, a getter that changed the object's state could affect the lines that
  // follow.
  void contract() {
    QFETCH(std::shared_ptr<QObject>, object);
    QFETCH(QStringList, members);
    // Comparing whole lists catches additions as well as losses. When a member is missing or
    // extra, the lines after it shift by one, so the first difference reported is the place to
    // look.
    QCOMPARE(contractOf(object.get()), members);
  }

  // Native-only classes are not in the module.
  void notRegistered_data() {
    // A class may be absent from the module by name and still be reached through a property:
    // PdfTools is used as App.tools. These rows forbid only writing the name as a type in QML.
    QTest::addColumn<QString>("name");
    QTest::newRow("RenderQueue") << "RenderQueue";
    QTest::newRow("AnnotationModel") << "AnnotationModel";
    QTest::newRow("InkOverlay") << "InkOverlay";
    QTest::newRow("PdfTools") << "PdfTools";
  }

  void notRegistered() {
    QFETCH(QString, name);
    // A new engine for each row, so that no type or error loaded for an earlier name can affect
    // this one.
    QQmlEngine engine;
    // The module is compiled into the program's resources. Without this path its import would not
    // be found, and the component would fail for the wrong reason.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // For the first row the source is the two imports followed by "RenderQueue {}". The empty URL
    // will do because the text refers to no file relative to itself.
    component.setData("import QtQml\nimport Kestrel\n" + name.toUtf8() + " {}\n", QUrl());
    QVERIFY(component.isError());
    // isError() alone would also be true for a failed import or a syntax error. The wording shows
    // that the name is unknown; a type that is registered but cannot be created gives a different
    // message.
    QVERIFY2(component.errorString().contains(QStringLiteral("is not a type")), qPrintable(component.errorString()));
  }

  // A setter signals only a change.
  void captionHeightSignalsChangesOnly() {
    WindowChrome chrome;
    // The spy counts from here on, so it has to be connected before the first call to the setter.
    QSignalSpy changed(&chrome, &WindowChrome::captionHeightChanged);
    // 40 is the value a new object already has, as the contract row states, so setting it must
    // stay silent. A signal here would make each binding to captionHeight run again for nothing.
    chrome.setCaptionHeight(40);
    QCOMPARE(changed.count(), 0);
    chrome.setCaptionHeight(48);
    // The second 48 repeats the first, so the count after both calls is 1. Signalling on every
    // call would give 2, and a setter that never signalled would give 0.
    chrome.setCaptionHeight(48);
    QCOMPARE(changed.count(), 1);
    // Read by name through the property system, as QML does, to show that the setter stored the
    // value which the property returns.
    QCOMPARE(chrome.property("captionHeight").toInt(), 48);
  }

  // QML reaches the objects the program made through the module's singletons.
  void singletons() {
    // Both objects are on the stack and declared before the engine. Locals are destroyed in
    // reverse order, so the engine and the QML object bound to them are gone before they are.
    UpdateChecker updater(QStringLiteral(KESTREL_VERSION));
    WindowChrome chrome;
    // Set before the component is created, because creating it evaluates Updater and Chrome, and
    // by then the module must have these objects to hand out.
    ProgramObject<UpdateChecker>::set(&updater);
    ProgramObject<WindowChrome>::set(&chrome);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // Each property is a binding to one singleton: version reads a constant, while caption reads a
    // property with a change signal and so can follow later changes.
    component.setData(
        "import QtQml\nimport Kestrel\nQtObject {\n"
        "  property string version: Updater.currentVersion\n"
        "  property int caption: Chrome.captionHeight\n}\n",
        QUrl());
    // The caller owns what create() returns. The unique_ptr is declared last, so it deletes the
    // object before the component and the engine go.
    std::unique_ptr<QObject> object(component.create());
    // create() returns null if the import or a name cannot be resolved, and the component's error
    // text then says which one.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("version").toString(), QStringLiteral(KESTREL_VERSION));
    // Changed after the binding was first evaluated at 40. Seeing 52 on the next line needs both
    // the same WindowChrome object behind Chrome and a change signal that reaches QML; a copy or a
    // silent setter would leave 40. The binding is updated during this call, so no event loop has
    // to run.
    chrome.setCaptionHeight(52);
    QCOMPARE(object->property("caption").toInt(), 52);
    // Compares addresses. The version check above would also pass with a second UpdateChecker made
    // from the same version text, so only this line shows that the engine uses the very object set
    // at the start.
    QCOMPARE(engine.singletonInstance<UpdateChecker*>(qmlTypeId("Kestrel", 1, 0, "Updater")), &updater);
  }
};

QTEST_MAIN(MetaObjectContractTest)
#include "meta_object_contract_test.moc"
