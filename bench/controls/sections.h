#pragma once
// The sections of the controls harness; each prints its own figures.

#include <QString>

// 300 IconButtons, ToolButton2s and plain Basic Buttons, each set in a fresh
// run of `program` (which calls runButtonSet): time to the first frame, the
// GUI thread's processor time in it, memory added, tool tips made before any
// hover; medians of `runs`.
void reportButtons(const QString& program, int runs);
// One set of one kind in this process: prints "<ms> <GUI CPU ms> <KiB>
// <tool tips>"; non-zero when it could not be drawn.
int runButtonSet(const QString& kind);
// AppDialog, AppMenu and ColorPickerPopup opened and closed with their
// shadows beside a Basic Popup and Menu: every frame while they animate.
void reportPopups(int cycles);
// An AppComboBox listing every installed font family, each row in its own,
// beside the Basic ComboBox: first open, scrolling, later opens.
void reportCombo();
