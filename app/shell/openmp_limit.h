#pragma once
// Tesseract's OpenMP threads only contend with the engine's own line
// groups, and libgomp reads OMP_THREAD_LIMIT once, when it is loaded. Qt's
// core library loads it here (through libb2) before main runs, so setting
// the variable in main comes too late: the program starts itself again
// with it set.

// At the very start of main: sets OMP_THREAD_LIMIT=1 unless the caller's
// environment names a limit, and when libgomp is already loaded replaces
// the process with a fresh start of the same program and arguments. Returns
// (without restarting) when the variable was set already or the restart
// fails.
void limitOpenMpThreads(char* argv[]);
