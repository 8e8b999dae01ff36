// PdfView's tools: choosing one, which of them draw, and the cursor each
// shows.

#include "pdf_view.h"

#include <QCursor>
#include <QSet>

namespace {

// The tools that make something with a press on a page; they show the cross.
const QSet<QString>& drawingTools() {
  static const QSet<QString> names{
      "ink",        "square",     "circle",          "line",       "arrow",       "redact",     "freetext",
      "place",      "highlight",  "underline",       "strikeout",  "squiggly",    "note",       "addtext",
      "measure",    "area",       "perimeter",       "cloud",      "link",        "field-text", "field-multiline",
      "field-check", "field-combo", "field-sign",    "field-props", "signfield",  "attach",     "snapshot",
      "ocrarea",    "imgtext",    "erase"};
  return names;
}

}  // namespace

bool PdfView::isDrawingTool() const { return drawingTools().contains(m_tool); }

bool PdfView::isMarkupTool() const {
  return m_tool == QLatin1String("highlight") || m_tool == QLatin1String("underline") ||
         m_tool == QLatin1String("strikeout") || m_tool == QLatin1String("squiggly");
}

void PdfView::setToolCursor() {
  if (m_tool == QLatin1String("hand"))
    setCursor(QCursor(Qt::OpenHandCursor));
  else if (m_tool == QLatin1String("edittext") || m_tool == QLatin1String("addtext"))
    setCursor(QCursor(Qt::IBeamCursor));
  else if (isDrawingTool())
    setCursor(QCursor(Qt::CrossCursor));
  else
    setCursor(QCursor(Qt::ArrowCursor));
}

void PdfView::setTool(const QString& tool) {
  if (tool == m_tool)
    return;
  // Strokes drawn so far are written before the pen goes away.
  commitInk();
  cancelPoly();
  dragMode = DragMode::None;
  m_tool = tool;
  forgetHoveredLine();
  dropFieldFocus();
  // Only the select tool follows links.
  if (m_tool != QLatin1String("select")) {
    deselectAnnot();
    setHoverLink({});
  }
  setToolCursor();
  emit toolChanged();
  update();
  repaintOverlay();
}
