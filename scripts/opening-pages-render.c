/* Renders the first pages of each listed PDF at 150 dpi, each file in a
 * child process of its own, so that every child starts as a fresh program's
 * first renders do: the page count asked, then up to KX_PAGES pages (default
 * 3, as the corpus benchmark renders). Under callgrind each child writes its own profile, counted
 * from the fork (the parent's start-up is zeroed away).
 * Input (stdin): one file a line, optionally followed by a tab and its
 * password ("-" for none). KX_THREADS sets kx_set_threads (default 1). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <valgrind/callgrind.h>

#include "kxengine.h"

enum { kTimeoutSeconds = 300 };

static void render_first_pages(const char* path, const char* password, int pages) {
  CALLGRIND_ZERO_STATS;
  alarm(kTimeoutSeconds);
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
