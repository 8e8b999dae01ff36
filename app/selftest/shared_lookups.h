#pragma once
// Lookups that steps of several groups share: the outline as its panel
// shows it, the command palette's best match, and the two filters the
// voice-archive step hands the pack's archive reader. None writes a report
// line.

#include <QString>

#include "runner.h"

class QAbstractItemModel;
class QObject;

// The outline functions read the rows of a document's outline model (its
// visible items, in display order) by the roles QML knows them by,
// "title", "depth" and "node", at the moment of the call.
//
// Every row's depth followed by its title's first character, joined by
// spaces: "0A 1B 0C"; empty for no rows or a null model.
QString outlineShape(const QAbstractItemModel* outline);
// The "node" (the item's place in the whole outline, which bookmark edits
// take) of the first row whose title is exactly title; -1 when none.
int outlineNodeByTitle(const QAbstractItemModel* outline, const QString& title);
// The first row whose title is exactly title; -1 when none.
int outlineRowByTitle(const QAbstractItemModel* outline, const QString& title);

// Opens the object named "palette" under root with the query, takes the
// name of its first item and closes it again; empty when nothing matches
// or root holds no palette.
QString paletteTopHit(QObject* root, const QString& query);
// The same on the runner's root object.
inline QString paletteTopHit(Runner* runner, const QString& query) {
  return paletteTopHit(runner ? runner->root() : nullptr, query);
}

// The members of the pack's archives that the voice-archive step counts,
// by their path less the archive's first folder: the speech library and
// its runtime; the model's top-level .onnx files, voice.bin and tts.json.
// Names are whole and case-sensitive. An installation keeps more
// (reader/pack_members.h).
bool keepEngineFile(const QString& member);
bool keepModelFile(const QString& member);
