#pragma once
// The page view's frame is built anew each time; this carries it over onto
// the nodes the last frame left, one by one in order: a node that draws the
// same as before is kept untouched, one of the same kind takes the new
// rectangle, colour or texture, and only what differs is added or removed.
// The software scene graph repaints every node that is removed, added or
// changed, so a frame rebuilt for a change elsewhere (a tile of another
// page, a job's progress) no longer repaints the whole page area (render
// thread).

class QSGNode;

namespace framenodes {

// Moves the drawing of fresh's children onto old's, leaving fresh empty;
// both are plain containers of rectangle and image nodes.
void carryOver(QSGNode* old, QSGNode* fresh);

}  // namespace framenodes
