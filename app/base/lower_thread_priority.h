#pragma once
// Linux ignores QThread priorities: a background thread lowers its own nice
// value instead. Another platform would map this to its thread priority.

// Lowers the calling thread's priority once to the nice value given (later
// calls on the same thread do nothing).
void lowerCurrentThreadPriorityOnce(int niceness = 10);
