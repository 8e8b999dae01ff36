/*
 * Reads a thumbnailer file with GLib and builds the argument list its Exec line asks for.
 * thumbnailer_command takes the line from entry_key, splits it by shell quoting rules and expands
 * the percent codes; a step that fails yields an empty optional.
 */
#include "glib_entry.h"

#include <glib.h>

namespace kestrel::thumbnail::test {

std::optional<std::string> entry_key(const std::string& file, const std::string& key) {
  GKeyFile* keys = g_key_file_new();
  std::optional<std::string> value;
  if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    if (gchar* text = g_key_file_get_string(keys, "Thumbnailer Entry", key.c_str(), nullptr)) {
      // Copies the text, so GLib's own string can be freed next.
      value = text;
      g_free(text);
    }
  }
  g_key_file_free(keys);
  return value;
}

std::optional<std::vector<std::string>> thumbnailer_command(const std::string& file, int size, const std::string& input,
                                                            const std::string& output) {
  const std::optional<std::string> exec = entry_key(file, "Exec");
  if (!exec) return std::nullopt;
  // Split first, then substitute within each argument, as GNOME's
  // thumbnail factory does.
  gint argc = 0;
  gchar** argv = nullptr;
  // Because the split comes first, an input such as "/tmp/a b.pdf" stays one argument despite its
  // space.
  if (!g_shell_parse_argv(exec->c_str(), &argc, &argv, nullptr)) return std::nullopt;
  std::vector<std::string> out;
  bool known = true;
  for (gint a = 0; a < argc; ++a) {
    const std::string elem = argv[a];
    std::string arg;
    for (size_t i = 0; i < elem.size(); ++i) {
      // A percent sign that ends an argument has no code after it and is kept literally.
      if (elem[i] != '%' || i + 1 == elem.size()) {
        arg += elem[i];
        continue;
      }
      switch (elem[++i]) {
        case 's': arg += std::to_string(size); break;
        case 'i':
        case 'u': arg += input; break;
        case 'o': arg += output; break;
        case '%': arg += '%'; break;
        // Only noted here, so that argv is still freed before the whole command is refused.
        default: known = false;
      }
    }
    out.push_back(arg);
  }
  g_strfreev(argv);
  if (!known) return std::nullopt;
  return out;
}

}  // namespace kestrel::thumbnail::test
