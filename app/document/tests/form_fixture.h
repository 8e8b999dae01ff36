#pragma once
// Small forms written from their fields: pages of 300 x 300 points whose
// widgets are merged fields, for tests that need a field of a certain kind,
// size, flag or action; and a widget's field name.

#include <QByteArray>
#include <QList>
#include <QMutexLocker>

#include "base/engine_handles.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

// Each page holds the merged field widgets given for it (their entries
// besides /Type, /Subtype and /P). Pages are objects 4 on and the widgets
// follow them in order, so the first widget of a two-page form is object 6.
// formExtra goes into the AcroForm dictionary, pageExtra into every page's.
inline QByteArray formPdf(const QList<QList<QByteArray>>& pages, const QByteArray& formExtra = {},
                          const QByteArray& pageExtra = {}) {
  const int firstWidget = 4 + int(pages.size());
  QByteArray kids, fields;
  QList<QByteArray> pageObjects, widgetObjects;
  for (qsizetype p = 0; p < pages.size(); ++p) {
    const QByteArray pageRef = QByteArray::number(4 + p) + " 0 R";
    kids += pageRef + ' ';
    QByteArray annots;
    for (const QByteArray& entries : pages[p]) {
      const QByteArray ref = QByteArray::number(firstWidget + widgetObjects.size()) + " 0 R";
      annots += ref + ' ';
      fields += ref + ' ';
      widgetObjects.append("<< /Type /Annot /Subtype /Widget /P " + pageRef + ' ' + entries + " >>");
    }
    pageObjects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [" + annots + "] " + pageExtra +
                       " >>");
  }
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>",
      "<< /Fields [" + fields + "] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 "
      "/BaseFont /Helvetica >> >> >> " + formExtra + " >>"};
  return pdfFromObjects(objects + pageObjects + widgetObjects);
}

// A text field's entries: its name, rectangle (PDF user space) and more.
inline QByteArray textField(const QByteArray& name, const QByteArray& rect, const QByteArray& extra = {}) {
  return "/FT /Tx /T (" + name + ") /Rect [" + rect + "] " + extra;
}

// An additional-actions entry running one script on the trigger (K
// keystroke, V validate, C calculate); the script is written as a PDF
// string, so its parentheses come escaped.
inline QByteArray script(const QByteArray& trigger, const QByteArray& js) {
  return "/AA << /" + trigger + " << /S /JavaScript /JS (" + js + ") >> >>";
}

inline QString fieldName(PdfDocument& doc, int page, int id) {
  QMutexLocker lock(&doc.engineMutex());
  return takeEngineText(kx_widget_field_name(doc.handle(), page, id));
}
