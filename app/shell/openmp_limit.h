#pragma once
// Tesseract's OpenMP threads only contend with the engine's own line
// groups, and libgomp reads OMP_THREAD_LIMIT once, in its initialiser,
// which runs before main (Qt's core library loads it through libb2). The
// program's own getenv (openmp_default_limit.cpp, kestrel_limit_openmp in
// CMake) answers 1 for the variable while it is unset, so libgomp starts
// limited.

// At the very start of main: puts OMP_THREAD_LIMIT=1 into the environment
// unless the caller's names a limit, for what loads later and for child
// processes. Should libgomp hold another limit all the same (a program
// linked without that getenv), replaces the process with a fresh start of
// the same program and arguments, the variable set; returns when nothing
// is to be done or the restart fails.
void limitOpenMpThreads(char* argv[]);
