#pragma once
// What the stamp-swap steps hand on to each other, and how each of them is
// added: a step finds the group's own document or fails "(no document)".

#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

#include "editor/editor_document.h"
#include "runner.h"

namespace SelfTest {

// The name on the new seals, not the old seal's.
inline const QString kSecondSealName = QStringLiteral("박서연");
inline const QString kSealLabel = QStringLiteral("도장");
inline const QString kMark = QStringLiteral("(인)");

struct StampSwap {
  // The blank document the first step made; null when it was not made, or
  // once it is gone, so that no step works on another group's document.
  QPointer<EditorDocument> document;
  // The erased spot on page 0 (page points): the old "(인)" box and seal
  // square, widened by 3 points.
  QRectF spot;
  // The new seal's rectangle before it was moved, which the undos of the
  // move and the resize must give back.
  QRectF beforeMove;
};
using SwapState = std::shared_ptr<StampSwap>;

// A step's work on the group's document; its delay before the next step.
using SwapBody = std::function<int(Runner& run, StampSwap& swap, EditorDocument& doc)>;
// Adds a step that runs body on the group's document; without it the step
// writes "[FAIL] <what> (no document)" and returns afterMs.
void addSwapStep(Runner& run, const SwapState& state, const QString& what, int afterMs, SwapBody body);
// A step that saves a screenshot of the window once the document is there.
void addSwapShot(Runner& run, const SwapState& state, const QString& name, int afterMs);

// Positions 269–275: the blank document, the old seal line, the erase and
// the retyped "(인)".
void appendSwapErase(Runner& run, const SwapState& state);
// Positions 276–284: the new seal turned, moved, resized, saved and
// reopened, and a seal on the turned page.
void appendSwapSeal(Runner& run, const SwapState& state);
// Positions 285–289: the photo's paper, the blend fill, coloured boxes and
// ruled lines, the settings' update switch.
void appendSwapSurroundings(Runner& run, const SwapState& state);

}  // namespace SelfTest
