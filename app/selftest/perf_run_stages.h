#pragma once
// The timing run's stages, shared by perf_run.cpp (the frame and the stages
// up to the scrolling) and perf_run_close.cpp (thumbnails, exports and the
// closing). Each stage starts the next itself when its measurement is done;
// everything runs on the GUI thread.

#include <QString>
#include <QtGlobal>
#include <functional>

class EditorDocument;
class PdfView;
class Runner;

namespace SelfTest::Perf {

// Every wait, batch and pool job of the run is bounded by this.
inline constexpr int kBoundMs = 60000;
// The pause before each memory figure, so freed memory has gone back.
inline constexpr int kSettleMs = 3000;
inline constexpr int kFailedExitCode = 2;

// Appended to a line whose wait, batch or job hit its bound.
QString timedOutMark(bool timedOut);

// Waits (at most kBoundMs) for condition, then calls then with the
// milliseconds waited and whether the bound was hit.
void waitThen(Runner& run, std::function<bool()> condition, std::function<void(qint64 ms, bool timedOut)> then);

// The current document and the view showing it, or null for both when
// there is none.
struct Target {
  EditorDocument* document = nullptr;
  PdfView* view = nullptr;
};
// The target, or, without a document or a view, the line ("open failed:
// <reason>" or "no document: <when>"), "DONE" and the event loop told to
// end with kFailedExitCode (the target then holds nulls and the caller
// returns).
Target targetOrEnd(Runner& run, const QString& line);
// Opens the document through the controller; empty when it opened, else
// the reason the controller gave (or that it was not opened).
QString openDocument(Runner& run, const QString& path);
// Whether the document is open with its view and has rendered what is
// visible.
bool viewRendered(Runner& run);
// "  <render queue statistics>; engine: <engine cache statistics>".
void statsLine(Runner& run);

// The open and close stages, run from perf_run.cpp.
void thumbsAndClose(Runner& run);

}  // namespace SelfTest::Perf
