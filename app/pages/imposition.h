#pragma once
// The one writer of pages laid onto new sheets (N-up, booklet and resized
// copies): each sheet a new page of the target on which source pages stand
// in a grid of cells, each drawn as a form made from its page, scaled to fit
// its cell and centred in it, with the page's visible annotations drawn over
// it from their normal appearances, and optionally a thin frame around each
// placed page, drawn over all of them.

#include <kxengine.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The sheets' geometry in points: width x height, `margin` around the grid,
// `gap` between cells.
struct SheetGrid {
  int columns = 1;
  int rows = 1;
  float width = 0;
  float height = 0;
  float margin = 0;
  float gap = 0;
  bool frames = false;
};

// The matrix mapping `from` onto `to`, each axis scaled on its own.
KxMatrix rectToRectMatrix(const KxRect& from, const KxRect& to);

// A form's /Matrix (identity when absent or unreadable) and its /BBox mapped
// through it: false when the box cannot be read or is not wider and taller
// than 0.01 once mapped.
bool formBounds(KxObj* form, KxMatrix* matrix, KxRect* box);

// The place of cell `slot` (row slot / columns from the top, column slot %
// columns from the left) for a page of width x height, in the sheet's PDF
// space: the page scaled uniformly to fit the cell and centred in it.
KxRect slotRect(const SheetGrid& grid, int slot, float width, float height);

enum class Imposed { All, Stopped, Failed };

// Appends one page of the target per sheet: each sheet lists source page
// indexes in slot order, an index outside the source leaving its slot
// empty. keepGoing (may be empty) is asked before each sheet with the sheets
// done and their total; a no stops there (Stopped). On a failure *error (may
// be null) gets the engine's reason (Failed). Sheets already appended stay:
// the caller discards the target or abandons its operation. The map copies
// from source into target.
Imposed imposeSheets(KxDocument* source, KxDocument* target, KxGraftMap* map, const QList<QList<int>>& sheets,
                     const SheetGrid& grid, const std::function<bool(int done, int total)>& keepGoing,
                     QString* error = nullptr);
