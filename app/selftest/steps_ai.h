#pragma once
// The self-test's steps around the assistant: a new blank document in a
// tab of its own beside the others, shown in the side-by-side view; the
// assistant's service end to end against the run's mock server.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// "blank.pdf" made in the output folder and opened as one more tab, the
// first tab made current again and the side view opened on another
// document, checked once its pages are drawn (at most 5 s) and
// photographed, then closed: 2 steps.
void appendBlankAndSideBySide(Runner& run, SharedRecords& records);
// The mock started and every provider pointed at it with a fake key sealed
// in the settings; one question through each provider's wire format, a
// wrong key, the model lists, a retired model and a busy service; the real
// Gemini service when KESTREL_REAL_GEMINI_KEY gives a key (held in memory
// only), else one line saying it is skipped; last the Ollama list asked
// for: 29 steps. Every wait is bounded (30 s, the real service 200 s).
void appendAiServiceSteps(Runner& run, SharedRecords& records);
// The AI panel: the Ollama list and masking checked, a summary asked and
// its citations linked, the consent a cloud service asks for (closed, never
// given), the settings dialog, the explanation of page 1's selected text
// (only it sent) and a failed answer retried; each read once the panel's
// last message has finished (at most 30 s): 6 steps.
void appendAiPanelSteps(Runner& run, SharedRecords& records);
// The retried answer checked, a text field made, six proposed actions
// shown, applied as one step and read back from the document, then undone
// together; the clean-up (the field, the mock's default answer, the panel
// closed, the mock forgotten) runs whatever came before: 5 steps.
void appendAiActionSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
