// Pages laid onto new sheets: one form per placed page and one per visible
// annotation appearance, named X0, X1, ... per sheet in order of placement,
// and the sheet's content drawing them where they belong.

#include "imposition.h"

#include <QCoreApplication>
#include <algorithm>

#include "document/annotations.h"
#include "base/content_operators.h"
#include "base/engine_handles.h"

namespace {

// Boxes this thin draw nothing and would make the fitting matrix blow up.
constexpr float kThinnest = 0.01f;

bool wideEnough(const KxRect& box) { return box.x1 - box.x0 > kThinnest && box.y1 - box.y0 > kThinnest; }

// One sheet being written: its XObject names and its content.
class SheetWriter {
public:
  SheetWriter(KxDocument* source, KxDocument* target, KxGraftMap* map, const SheetGrid& grid)
      : m_source(source), m_target(target), m_map(map), m_grid(grid) {}

  // False with the reason in *error.
  bool write(const QList<int>& pages, QString* error) {
    const KxObjPtr resources(kx_obj_new_dict());
    m_xobjects.reset(resources ? kx_dict_put_dict(resources.get(), "XObject") : nullptr);
    if (!m_xobjects)
      return fail(error);
    const int count = kx_doc_page_count(m_source);
    for (qsizetype slot = 0; slot < pages.size(); ++slot) {
      const int page = pages[slot];
      if (page >= 0 && page < count && !place(page, int(slot), error))
        return false;
    }
    if (!m_frames.isEmpty())
      m_content += "q 0.5 w 0.78 0.8 0.84 RG\n" + m_frames + "S Q\n";
    const KxObjPtr sheet(kx_doc_new_page(m_target, m_grid.width, m_grid.height, resources.get(),
                                         reinterpret_cast<const uint8_t*>(m_content.constData()),
                                         size_t(m_content.size())));
    if (!sheet || kx_doc_insert_page(m_target, -1, sheet.get()) != KX_OK)
      return fail(error);
    return true;
  }

private:
  bool fail(QString* error) const {
    if (error)
      *error = engineErrorText();
    return false;
  }

  // Draws the page and its annotations into its cell.
  bool place(int page, int slot, QString* error) {
    float width = 0, height = 0;
    // A page without a size shows nothing; its cell stays empty.
    if (kx_doc_page_size(m_source, page, &width, &height) != KX_OK || width <= kThinnest || height <= kThinnest)
      return true;
    const KxRect cell = slotRect(m_grid, slot, width, height);
    // Margins and gaps that leave the cell no room leave it empty (a
    // negative fit would mirror the page).
    if (!wideEnough(cell))
      return true;
    const KxObjPtr form(kx_doc_page_as_xobject(m_target, m_source, page, m_map));
    KxMatrix formMatrix{};
    KxRect formBox{};
    if (!form)
      return fail(error);
    if (!formBounds(form.get(), &formMatrix, &formBox)) {
      if (error)
        *error = QCoreApplication::translate("DocumentPages", "%1쪽을 그릴 수 없습니다.").arg(page + 1);
      return false;
    }
    const KxMatrix placed = rectToRectMatrix(formBox, cell);
    if (!draw(form.get(), placed, error))
      return false;
    // Annotation rectangles are in the page's space, which the form's own
    // matrix turns upright before the placement.
    const KxMatrix pageToSheet = kx_matrix_concat(&formMatrix, &placed);
    for (const unsigned id : pageAnnotIds(m_source, page))
      if (!drawAnnotation(page, int(id), pageToSheet, error))
        return false;
    if (m_grid.frames)
      m_frames += pdfNumber(cell.x0) + ' ' + pdfNumber(cell.y0) + ' ' + pdfNumber(cell.x1 - cell.x0) + ' ' +
                  pdfNumber(cell.y1 - cell.y0) + " re\n";
    return true;
  }

  // The annotation's normal appearance over its /Rect; annotations hidden,
  // not for viewing or without an appearance to draw are passed over.
  bool drawAnnotation(int page, int id, const KxMatrix& pageToSheet, QString* error) {
    const int flags = kx_annot_flags(m_source, page, id);
    if (flags < 0 || hiddenFromView(flags))
      return true;
    const KxObjPtr appearance(kx_annot_appearance(m_source, page, id));
    const KxObjPtr annot(kx_annot_obj(m_source, page, id));
    if (!appearance || !annot || !kx_obj_is_stream(appearance.get()))
      return true;
    KxRect rect{};
    const KxObjPtr rectValue(kx_dict_get(annot.get(), "Rect"));
    if (!rectValue || kx_obj_to_rect(rectValue.get(), &rect) != KX_OK || !wideEnough(rect))
      return true;
    KxMatrix apMatrix{};
    KxRect apBox{};
    if (!formBounds(appearance.get(), &apMatrix, &apBox))
      return true;
    const KxObjPtr copy(kx_graft_object(m_map, appearance.get()));
    if (!copy)
      return fail(error);
    const KxMatrix onRect = rectToRectMatrix(apBox, rect);
    return draw(copy.get(), kx_matrix_concat(&onRect, &pageToSheet), error);
  }

  // "q <matrix> cm /Xn Do Q" for a form of the target.
  bool draw(KxObj* form, const KxMatrix& matrix, QString* error) {
    const QByteArray name = "X" + QByteArray::number(m_counter++);
    // A stream is an object of its own: the entry must refer to it, never
    // hold a copy.
    if (kx_obj_num(form) <= 0 || kx_dict_put(m_xobjects.get(), name.constData(), form) != KX_OK)
      return fail(error);
    m_content += "q " + matrixOp(matrix, "cm /" + name + " Do Q");
    return true;
  }

  KxDocument* m_source;
  KxDocument* m_target;
  KxGraftMap* m_map;
  const SheetGrid& m_grid;
  KxObjPtr m_xobjects;
  int m_counter = 0;
  QByteArray m_content;
  QByteArray m_frames;
};

}  // namespace

KxMatrix rectToRectMatrix(const KxRect& from, const KxRect& to) {
  const float sx = (to.x1 - to.x0) / (from.x1 - from.x0);
  const float sy = (to.y1 - to.y0) / (from.y1 - from.y0);
  return KxMatrix{sx, 0, 0, sy, to.x0 - from.x0 * sx, to.y0 - from.y0 * sy};
}

bool formBounds(KxObj* form, KxMatrix* matrix, KxRect* box) {
  KxRect bbox{};
  const KxObjPtr bboxValue(kx_dict_get(form, "BBox"));
  if (!bboxValue || kx_obj_to_rect(bboxValue.get(), &bbox) != KX_OK)
    return false;
  KxMatrix m = kx_matrix_identity();
  const KxObjPtr matrixValue(kx_dict_get(form, "Matrix"));
  if (matrixValue && kx_obj_is_array(matrixValue.get()) && kx_obj_to_matrix(matrixValue.get(), &m) != KX_OK)
    m = kx_matrix_identity();
  const KxRect mapped = kx_transform_rect(&m, &bbox);
  if (!wideEnough(mapped))
    return false;
  *matrix = m;
  *box = mapped;
  return true;
}

KxRect slotRect(const SheetGrid& grid, int slot, float width, float height) {
  const int columns = std::max(grid.columns, 1);
  const int rows = std::max(grid.rows, 1);
  const float cellWidth = (grid.width - 2 * grid.margin - float(columns - 1) * grid.gap) / float(columns);
  const float cellHeight = (grid.height - 2 * grid.margin - float(rows - 1) * grid.gap) / float(rows);
  const float scale = std::min(cellWidth / width, cellHeight / height);
  const float column = float(slot % columns);
  const float row = float(slot / columns);
  const float left = (cellWidth + grid.gap) * column + grid.margin + (cellWidth - scale * width) * 0.5f;
  const float top = grid.height - ((cellHeight + grid.gap) * row + grid.margin + (cellHeight - scale * height) * 0.5f);
  return KxRect{left, top - scale * height, left + scale * width, top};
}

Imposed imposeSheets(KxDocument* source, KxDocument* target, KxGraftMap* map, const QList<QList<int>>& sheets,
                     const SheetGrid& grid, const std::function<bool(int done, int total)>& keepGoing, QString* error) {
  const int total = int(sheets.size());
  for (int i = 0; i < total; ++i) {
    if (keepGoing && !keepGoing(i, total))
      return Imposed::Stopped;
    SheetWriter writer(source, target, map, grid);
    if (!writer.write(sheets[i], error))
      return Imposed::Failed;
  }
  return Imposed::All;
}
