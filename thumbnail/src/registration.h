// Switching file-browser thumbnails on and off: a freedesktop thumbnailer
// file, "kestrel.thumbnailer", in the user's or the machine's thumbnailers
// folder, which names KestrelThumb as the program that draws thumbnails of
// PDF files. The main program switches thumbnails through install and
// uninstall in the user's folder and shows the switch from effective_status.
// Nothing is remembered here: every call reads or rewrites the file.
#pragma once

#include <sys/types.h>

#include <string>

#include "outcome.h"

namespace kestrel::thumbnail {

inline constexpr const char* kThumbnailerFile = "kestrel.thumbnailer";
inline constexpr const char* kThumbnailerGroup = "Thumbnailer Entry";
// The file name the thumbnailer file runs, whatever the running copy is called.
inline constexpr const char* kProgramName = "KestrelThumb";
inline constexpr const char* kSystemThumbnailers = "/usr/share/thumbnailers";

enum class Scope { User, System };

enum class Registration {
  Off,    // no thumbnailer file of this name
  Ours,   // the file runs a program named KestrelThumb
  Other,  // a file of another program (or one that cannot be read)
};

// $XDG_DATA_HOME/thumbnailers when that variable holds an absolute path,
// else $HOME/.local/share/thumbnailers; /usr/share/thumbnailers for System.
Valued<std::string> thumbnailers_folder(Scope scope);

// The thumbnailer file's text for KestrelThumb in `program_folder` (an
// absolute path without control characters).
Valued<std::string> thumbnailer_entry(const std::string& program_folder);

// What a thumbnailer file's text names.
Registration classify_entry(const std::string& text);

// The same steps in an explicit thumbnailers folder.
// Writes the file (replacing any file of that name), creating the folder
// when missing (with `folder_mode`).
Outcome install_in(const std::string& folder, const std::string& program_folder, mode_t folder_mode = 0700);
// Removes the file only when it is ours; succeeds when there is none or it
// is another program's (which stays); fails when ours cannot be removed.
Outcome uninstall_in(const std::string& folder);
Registration status_in(const std::string& folder);
// The user's file of this name hides the machine's.
Registration effective_status_in(const std::string& user_folder, const std::string& system_folder);
// The machine's file is ours and the user has none: thumbnails are on for
// every user, and the user's switch cannot turn them off.
bool on_for_every_user_in(const std::string& user_folder, const std::string& system_folder);

Outcome install(Scope scope, const std::string& program_folder);
Outcome uninstall(Scope scope);
Registration status(Scope scope);
// The switch as the file browser sees it, from both folders.
Registration effective_status();
bool on_for_every_user();

// "on", "off" or "other".
const char* registration_text(Registration registration);

}  // namespace kestrel::thumbnail
