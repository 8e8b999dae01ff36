/* Renders the first pages of each listed PDF at 150 dpi, each file in a
 * child process of its own, so that every child starts as a fresh program's
 * first renders do: the page count asked, then up to KX_PAGES pages (default
 * 3, as the corpus benchmark renders). Under callgrind each child writes its own profile, counted
 * from the fork (the parent's start-up is zeroed away).
 * Input (stdin): one file a line, optionally followed by a tab and its
 * password ("-" for none). KX_THREADS sets kx_set_threads (default 1).
 * With KX_TOUCHED set, each child instead writes to stdout the offsets of the
 * pages of the library's read-only data that its renders read ("touched"
 * and the offsets in hex, one line a render): the data mapping is made
 * inaccessible and each first read of a page faults, is noted and unlocks
 * the page. (A system call handed a pointer into a locked page fails instead
 * of faulting, so the list is a guide to the layout, not an exact record.) */
#include <signal.h>
#include <stdint.h>
#include <sys/mman.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <valgrind/callgrind.h>

#include "kxengine.h"

enum { kTimeoutSeconds = 300, kMaxPages = 4096 };

/* The library's read-only data mapping (from /proc/self/maps) and the pages
 * of it read so far, as offsets in the file. */
static uintptr_t data_start, data_end, data_offset;
static uintptr_t touched[kMaxPages];
static volatile int touched_count;

static void on_fault(int signal_number, siginfo_t* info, void* context) {
  (void)context;
  const uintptr_t page = (uintptr_t)info->si_addr & ~(uintptr_t)4095;
  if (page < data_start || page >= data_end || touched_count >= kMaxPages) {
    signal(signal_number, SIG_DFL);  /* a real fault: crash as it would have */
    return;
  }
  mprotect((void*)page, 4096, PROT_READ);
  touched[touched_count++] = page - data_start + data_offset;
}

/* Locks the library's read-only data; 0 when no such mapping was found. */
static int lock_library_data(void) {
  FILE* maps = fopen("/proc/self/maps", "r");
  if (maps == NULL) return 0;
  char line[4096];
  while (fgets(line, sizeof line, maps) != NULL) {
    unsigned long start, end, offset;
    char perms[8];
    if (strstr(line, "libkxengine") == NULL) continue;
    if (sscanf(line, "%lx-%lx %7s %lx", &start, &end, perms, &offset) != 4) continue;
    if (strcmp(perms, "r--p") != 0) continue;
    data_start = start, data_end = end, data_offset = offset;
    break;
  }
  fclose(maps);
  if (data_end == 0) return 0;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSEGV, &action, NULL);
  return mprotect((void*)data_start, data_end - data_start, PROT_NONE) == 0;
}

static void print_touched(void) {
  mprotect((void*)data_start, data_end - data_start, PROT_READ);
  printf("touched");
  for (int i = 0; i < touched_count; ++i) printf(" %lx", (unsigned long)touched[i]);
  printf("\n");
  fflush(stdout);
}

static void render_first_pages(const char* path, const char* password, int pages) {
  CALLGRIND_ZERO_STATS;
  alarm(kTimeoutSeconds);
  const int trace = getenv("KX_TOUCHED") != NULL && lock_library_data();
  KxDocument* doc = NULL;
  if (kx_open(path, password, &doc) != 0) _exit(1);
  const int count = kx_doc_page_count(doc);
  int status = count > 0 ? 0 : 1;
  for (int i = 0; i < count && i < pages; ++i) {
    KxPixmap pix;
    memset(&pix, 0, sizeof pix);
    if (kx_render_page(doc, i, 150.0f / 72.0f, 0, &pix) != 0) status = 1;
    kx_free_pixmap(&pix);
  }
  kx_close(doc);
  if (trace) print_touched();
  _exit(status);
}

int main(void) {
  const char* threads = getenv("KX_THREADS");
  kx_set_threads(threads != NULL && *threads != '\0' ? atoi(threads) : 1);
  const char* pages_text = getenv("KX_PAGES");
  const int pages = pages_text != NULL && atoi(pages_text) > 0 ? atoi(pages_text) : 3;
  char line[4096];
  int failed = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0') continue;
    char* password = strchr(line, '\t');
    if (password != NULL) *password++ = '\0';
    if (password != NULL && strcmp(password, "-") == 0) password = NULL;
    fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) render_first_pages(line, password, pages);
    int ws = 0;
    waitpid(pid, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
      fprintf(stderr, "opening-pages-render: %s did not render\n", line);
      ++failed;
    }
  }
  return failed > 0 ? 1 : 0;
}
