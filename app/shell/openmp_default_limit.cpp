// The program's getenv, in place of the C library's for every library it
// loads: libgomp reads OMP_THREAD_LIMIT once, in its initialiser, which
// runs before main (Qt's core library loads it through libb2), so an unset
// variable reads as the program's default of one thread. Linked into the
// program itself, where the loader looks first.
#include <unistd.h>

#include <cstring>

extern "C" char* getenv(const char* name) {
  if (!name)
    return nullptr;
  const size_t length = std::strlen(name);
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  static char oneThread[] = "1";
  return std::strcmp(name, "OMP_THREAD_LIMIT") == 0 ? oneThread : nullptr;
}
