#pragma once
// The bytes the process's allocator has handed out and not taken back, the
// figure the stress run's leak checks compare.

#include <QtGlobal>

// In whole MiB, rounded down. glibc's mallinfo2 (every arena, plus the
// blocks mapped on their own); under AddressSanitizer, which replaces
// malloc and leaves mallinfo2 blind, the sanitizer's own count.
qint64 heapInUseMB();
