/*
 * Manages the thumbnailer file that registers the program, in the user's folder or the machine's.
 * Installing builds the entry text and replaces the file; status and uninstalling read the file
 * back and classify it by the program its Exec line runs. The functions ending in "_in" take their
 * folders as arguments and do the work, while the others look up the real folders and call them. A
 * user's file of any kind takes precedence over the machine's.
 */
#include "registration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "desktop_entry.h"
#include "safe_file.h"

namespace kestrel::thumbnail {

namespace {

// A thumbnailer file is a few lines; anything far larger is not ours.
constexpr size_t kMaxEntryBytes = 64 * 1024;

// Unreadable is kept apart from Missing because a file that exists but cannot be judged must count
// as someone else's, not as free space.
enum class ReadState { Missing, Read, Unreadable };

struct EntryFile {
  ReadState state = ReadState::Missing;
  std::string text;
};

// The text may be partial when the state is Unreadable, so callers look at the state first.
EntryFile read_entry(const std::string& path) {
  EntryFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.state = errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
    return file;
  }
  // Assumed until the whole file has been read, so a folder, a pipe, an oversized file or a read
  // error all end up here.
  file.state = ReadState::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxEntryBytes) {
    char buffer[4096];
    bool failed = false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      file.text.append(buffer, static_cast<size_t>(n));
      // Checked again while reading, since the file can grow after fstat.
      if (file.text.size() > kMaxEntryBytes) {
        failed = true;
        break;
      }
    }
    if (!failed) file.state = ReadState::Read;
  }
  ::close(fd);
  return file;
}

std::string entry_path(const std::string& folder) { return folder + "/" + kThumbnailerFile; }

}  // namespace

Valued<std::string> thumbnailers_folder(Scope scope) {
  if (scope == Scope::System) return std::string(kSystemThumbnailers);
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is ignored and HOME decides instead.
  if (data_home && data_home[0] == '/') return std::string(data_home) + "/thumbnailers";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return Outcome::failure("HOME is not set to an absolute path");
  return std::string(home) + "/.local/share/thumbnailers";
}

Valued<std::string> thumbnailer_entry(const std::string& program_folder) {
  if (program_folder.empty() || program_folder.front() != '/') {
    return Outcome::failure("the program folder must be an absolute path");
  }
  // A newline in the folder would otherwise start a new line, and so a new key, in the entry.
  if (!fits_entry_value(program_folder)) {
    return Outcome::failure("the program folder holds characters a thumbnailer file cannot carry");
  }
  std::string program = program_folder;
  // Keeps the root folder "/" from giving a path with two slashes.
  if (program.back() != '/') program += '/';
  program += kProgramName;
  // TryExec is a plain string value, so it gets only the backslash escapes; Exec is split into
  // arguments and needs the quoting too.
  return std::string("[") + kThumbnailerGroup + "]\n" + "TryExec=" + escape_string_value(program) + "\n" +
         "Exec=" + exec_argument(program) + " -s %s %i %o\n" + "MimeType=application/pdf;\n";
}

Registration classify_entry(const std::string& text) {
  const std::optional<std::string> program = exec_program(text, kThumbnailerGroup);
  // The folder in the entry is not compared with the running program's, so an entry for a copy
  // elsewhere also counts as ours.
  return program && name_of(*program) == kProgramName ? Registration::Ours : Registration::Other;
}

Outcome install_in(const std::string& folder, const std::string& program_folder, mode_t folder_mode) {
  // Built first, so that a program folder that cannot be written down fails before any folder is
  // made.
  Valued<std::string> entry = thumbnailer_entry(program_folder);
  if (!entry) return entry.outcome();
  if (Outcome made = make_folders(folder, folder_mode); !made) return made;
  return replace_file(entry_path(folder), text_bytes(entry.value()), 0644);
}

Outcome uninstall_in(const std::string& folder) {
  const std::string path = entry_path(folder);
  const EntryFile file = read_entry(path);
  // Nothing of ours to remove is a success, and a file that is another program's or cannot be read
  // is left in place.
  if (file.state != ReadState::Read || classify_entry(file.text) != Registration::Ours) return Outcome::success();
  // ENOENT means the file went away since it was read, which is the result wanted.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Outcome::failure("cannot remove " + path + ": " + std::strerror(errno));
  }
  return Outcome::success();
}

Registration status_in(const std::string& folder) {
  const EntryFile file = read_entry(entry_path(folder));
  switch (file.state) {
    case ReadState::Missing: return Registration::Off;
    case ReadState::Unreadable: return Registration::Other;
    case ReadState::Read: break;
  }
  return classify_entry(file.text);
}

Outcome install(Scope scope, const std::string& program_folder) {
  Valued<std::string> folder = thumbnailers_folder(scope);
  if (!folder) return folder.outcome();
  // The user's folders are private, as the base directory rules ask; the
  // machine's must be readable by every user.
  return install_in(folder.value(), program_folder, scope == Scope::User ? 0700 : 0755);
}

Outcome uninstall(Scope scope) {
  Valued<std::string> folder = thumbnailers_folder(scope);
  if (!folder) return folder.outcome();
  return uninstall_in(folder.value());
}

Registration status(Scope scope) {
  Valued<std::string> folder = thumbnailers_folder(scope);
  // Without a usable folder there is no place where a registration could be.
  if (!folder) return Registration::Off;
  return status_in(folder.value());
}

Registration effective_status_in(const std::string& user_folder, const std::string& system_folder) {
  const Registration user = status_in(user_folder);
  // Only a missing user file lets the machine's count: with "other" for the user and "on" for the
  // machine the answer is "other".
  return user != Registration::Off ? user : status_in(system_folder);
}

Registration effective_status() {
  Valued<std::string> user = thumbnailers_folder(Scope::User);
  return user ? effective_status_in(user.value(), kSystemThumbnailers) : status_in(kSystemThumbnailers);
}

bool on_for_every_user_in(const std::string& user_folder, const std::string& system_folder) {
  // Even our own entry in the user's folder makes this false, because then the machine's file is
  // not the one in effect.
  return status_in(user_folder) == Registration::Off && status_in(system_folder) == Registration::Ours;
}

bool on_for_every_user() {
  Valued<std::string> user = thumbnailers_folder(Scope::User);
  return user ? on_for_every_user_in(user.value(), kSystemThumbnailers)
              : status_in(kSystemThumbnailers) == Registration::Ours;
}

const char* registration_text(Registration registration) {
  switch (registration) {
    case Registration::Off: return "off";
    case Registration::Ours: return "on";
    case Registration::Other: return "other";
  }
  return "other";
}

}  // namespace kestrel::thumbnail
