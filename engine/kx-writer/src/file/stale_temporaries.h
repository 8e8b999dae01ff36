// The temporary files of replace_file: their names, and the removal of the
// ones a save left when its process died mid-write (a killed save of a
// large document leaves one as large as the document, which nothing else
// would ever remove).
#pragma once

#include <string>
#include <string_view>

namespace kx {

// How many random bytes a temporary's name holds, as lowercase hex.
inline constexpr size_t kTemporaryRandomBytes = 16;

// ".<target's file name>.<random hex>.tmp"
std::string temporary_name(std::string_view target_name, std::string_view random_hex);

// True for a name temporary_name gives for target_name with some random part.
bool is_temporary_name(std::string_view name, std::string_view target_name);

// Removes the temporaries of `target` in its folder that no live save
// holds: regular files of exactly that name, owned by this user, that
// nobody has locked (a writer locks its temporary while it writes; the
// kernel drops the lock of a killed process). Links and every other name
// are left alone; what cannot be checked stays.
void remove_stale_temporaries(const std::string& target);

}  // namespace kx
