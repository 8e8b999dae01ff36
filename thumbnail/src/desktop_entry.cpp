/*
 * Writes a program path as the Exec argument of a desktop entry and reads it back. Writing applies
 * three layers in turn: percent signs are doubled, reserved characters bring quotes with backslash
 * escapes, and the result is escaped as a string value. Reading finds the group's Exec line and
 * undoes the layers in the opposite order, so both sides must change together or a written path no
 * longer reads back as itself.
 */
#include "desktop_entry.h"


namespace kestrel::thumbnail {

namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Undoes the string escapes of a value: \s \n \t \r \\.
std::optional<std::string> unescape_string_value(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // A backslash at the very end, or before a character not listed below, makes the whole value
    // malformed instead of being kept as text.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first argument of an unescaped Exec value.
std::optional<std::string> first_argument(std::string_view exec) {
  std::string arg;
  size_t i = 0;
  if (!exec.empty() && exec.front() == '"') {
    for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\') {
        if (++i == exec.size()) return std::nullopt;
        const char c = exec[i];
        if (c != '"' && c != '`' && c != '$' && c != '\\') return std::nullopt;
      }
      arg += exec[i];
    }
    if (i == exec.size()) return std::nullopt;  // no closing quote
  } else {
    for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) arg += exec[i];
  }
  // Field codes: "%%" is a literal percent sign.
  std::string program;
  for (size_t k = 0; k < arg.size(); ++k) {
    program += arg[k];
    // Steps over the second sign of a pair, so "%%%%" gives "%%"; a lone percent sign is kept as
    // it stands.
    if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
  }
  if (program.empty()) return std::nullopt;
  return program;
}

}  // namespace

bool fits_entry_value(std::string_view text) {
  for (const char c : text) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string escape_string_value(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The text a$b is first quoted as "a\$b", and doubling the backslash then stores "a\\$b".
std::string exec_argument(std::string_view text) {
  std::string arg;
  for (const char c : text) {
    arg += c;
    if (c == '%') arg += '%';
  }
  if (arg.find_first_of(kReserved) != std::string::npos) {
    std::string quoted = "\"";
    for (const char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
    arg = quoted;
  }
  return escape_string_value(arg);
}

std::optional<std::string> exec_program(std::string_view entry, std::string_view group) {
  bool in_group = false;
  std::optional<std::string> exec;
  while (!entry.empty()) {
    // On a last line without a newline this is npos: substr takes all that is left and the entry
    // is emptied, which ends the loop.
    const size_t end = entry.find('\n');
    std::string_view line = trim(entry.substr(0, end));
    entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (in_group) break;  // the group ended
      in_group = line.size() == group.size() + 2 && line.back() == ']' && line.substr(1, group.size()) == group;
      continue;
    }
    if (!in_group) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "Exec") continue;
    // A later Exec line in the group replaces an earlier one, but one with a bad escape ends the
    // search with nothing.
    exec = unescape_string_value(trim(line.substr(eq + 1)));
    if (!exec) return std::nullopt;
  }
  if (!exec) return std::nullopt;
  return first_argument(*exec);
}

}  // namespace kestrel::thumbnail
