#pragma once
// Qt's ibus input context hands each key to the daemon and, by default, goes
// on without the answer: a key ibus lets pass comes back to the window later,
// and on a busy GUI thread a key typed after it can arrive first ("oNte" for
// "Note"). Answered one key at a time, every key keeps its place.

// Before the application object is made (Qt reads the choice once, when its
// input context starts): asks ibus for its synchronous mode unless the
// caller's environment chose a mode (IBUS_ENABLE_SYNC_MODE).
void keepInputMethodKeysInOrder();
