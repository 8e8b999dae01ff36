#pragma once
// The document's forms: filling in the widgets of a page, fields and links
// the user draws or the page proposes, field properties and the tab order.
// Made and owned by its PdfDocument, which QML reaches as `doc.forms`; it
// reaches the engine only through the document's public members, each edit
// one undo step of the document. Failures leave their reason in the
// document's lastError.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

#include "document/pdf_document.h"

class DocumentForms : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Forms belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentForms)

public:
  explicit DocumentForms(PdfDocument* document);

  // ---- Filling in forms (forms_fill.cpp) ----
  // One form widget of a page as the view and the fill members see it.
  // type: 1 push button, 2 check box, 3 combo box, 4 list box, 5 radio
  // button, 6 signature, 7 text, 0 any other kind. rect is in page points.
  struct Widget {
    int id = -1;
    int type = 0;
    QRectF rect;
    QString value;
    QStringList options;  // combo and list boxes only
    bool readOnly = false;
    bool multiline = false;
    bool checked = false;
    bool hidden = false;  // kept off the screen by its flags
    // A list box's rows as the engine draws them: the option in the top row,
    // the row pitch (0 when the rows do not run down the shown page, the box
    // being turned) and the frame's width inside rect, in points.
    int topIndex = 0;
    double rowHeight = 0;
    double rowInset = 0;
  };
  // Every widget of the page in the page's widget order (takes the document's
  // engineMutex).
  QList<Widget> widgets(int page) const;
  // The option of the list box row under a page point; -1 off the rows, for
  // any other kind and when the rows are not known.
  static int listRowAt(const Widget& widget, const QPointF& point);
  // The id of the first widget of that order holding the point, signatures
  // left out, copied into *out when given; -1 for none.
  int widgetAt(int page, const QPointF& point, Widget* out = nullptr) const;
  // Each one undoable step ("양식 입력" for text, "양식 선택" for choices and
  // toggles); false with lastError, the form as before.
  bool setWidgetText(int page, int id, const QString& text);
  bool setWidgetChoice(int page, int id, const QString& value);
  bool toggleWidget(int page, int id);
  // The page's widgets when they were read at its current stamp, else
  // nothing; never reaches the engine, so a view polishing its pages does
  // not wait for it (any thread).
  std::optional<QList<Widget>> readyWidgets(int page) const;
  // Reads the page's widgets on the document's link thread unless they are
  // at hand or already being read; widgetsRead(page) follows the read.
  void prepareWidgets(int page);
  // The engine's format and range refusals in the user's words; any other
  // message unchanged.
  static QString translateFormError(const QString& message);

  // ---- Form fields and links (forms_fields.cpp, forms_detect.cpp) ----
  // Each edit one undoable step; rectangles in page points. createField's
  // type is "text", "multiline", "checkbox", "combo", "list" or
  // "signature": the widget id, or -1 with lastError.
  Q_INVOKABLE int createField(int page, const QString& type, const QRectF& rect, const QString& name,
                              const QStringList& options);
  Q_INVOKABLE bool createLink(int page, const QRectF& rect, const QString& target);
  Q_INVOKABLE bool flattenForms();
  Q_INVOKABLE bool resetForm();
  Q_INVOKABLE int fieldCount() const;
  // Proposed fields of a flat page ("rect", "kind", "label", "name",
  // "selected"), and the creation of the chosen ones in one step: their
  // number, or -1 with lastError.
  Q_INVOKABLE QVariantList detectFormFields(int page) const;
  Q_INVOKABLE int createDetectedFields(int page, const QVariantList& items);
  // A field name made from a label, kept out of used and added to it.
  static QString fieldNameFromLabel(const QString& label, QSet<QString>& used);
  // A name typed by the user made fit for a field (no periods or name
  // delimiters); "" stays "", so the engine chooses one.
  Q_INVOKABLE QString cleanFieldName(const QString& typed) const;
  // The page's widget order, which the Tab key follows.
  Q_INVOKABLE bool setTabOrder(int page, const QList<int>& ids);
  Q_INVOKABLE bool sortTabOrderByPosition(int page);

  // ---- Field properties (forms_field_props.cpp) ----
  // "button", "checkbox", "combo", "list", "radio", "signature", "text", or
  // "unknown" for an engine widget kind.
  static QString fieldTypeName(int kind);
  Q_INVOKABLE QVariantMap fieldProperties(int page, int id) const;
  Q_INVOKABLE bool setFieldProperties(int page, int id, const QVariantMap& props);
  // The page's fields in tab order: "id", "order" (from 1), "name", "type",
  // "rect".
  Q_INVOKABLE QVariantList pageFields(int page) const;
  // The fields an assistant may read and fill: "name" (full), "label"
  // (tooltip), "type" ("text", "checkbox", "radio", "choice", "signature",
  // or "button" for anything else), "value", "page", "id", "readOnly", and
  // "onState" for check boxes and radio buttons, "options" for choices. Page
  // order, the engine's widget order within a page; the first 500 pages, no
  // page begun once 300 entries are listed. Any thread.
  Q_INVOKABLE QVariantList formFields() const;
  // The widget under a point (page points), signatures left out; 0 for none.
  Q_INVOKABLE int fieldAt(int page, double x, double y) const;
  // Further widgets of the field on the pages given, one step: their
  // number, or -1 with lastError.
  Q_INVOKABLE int duplicateField(int page, int id, const QList<int>& pages);

signals:
  // A page's widgets read by prepareWidgets are at hand (emitted on the
  // reading thread).
  void widgetsRead(int page);

private:
  PdfDocument* const m_document;
  // The widgets read per page at its stamp by prepareWidgets, and the pages
  // whose read is queued or running; under widgetMutex, which never waits
  // for the engine.
  mutable QMutex m_widgetMutex;
  mutable QHash<int, std::pair<qint64, QList<Widget>>> m_widgetLists;
  QSet<int> m_widgetReads;
};
