// Attached files: those the /EmbeddedFiles name tree lists and those that
// FileAttachment annotations carry, their decoded bytes, and attaching a
// new one. A file's name is text to show, never a path to open or create.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

// One listed file.
struct EmbeddedFileInfo {
  // False: an entry of the name tree; true: a FileAttachment annotation's.
  bool from_annotation = false;
  // The annotation's page index (only for annotations).
  uint64_t page = 0;
  // /UF, else /F, else /Desc of the file dictionary as text; "" when none.
  std::string name;
  // The embedded-file stream's /Subtype; "" when absent or not a name.
  std::string mime;
  // The file dictionary, resolved (a stream's dictionary).
  Dict file_dict;
  // /Params /Size (an integer, a finite real truncated toward zero), else
  // the stream's stored length; 0 without a stream.
  int64_t size = 0;
  // /Params /ModDate in seconds since 1970 UTC; 0 when absent or unreadable.
  int64_t modified = 0;
  // The annotation's object number; 0 for name-tree entries.
  uint32_t annotation = 0;
  // The file dictionary's object number when reached through a reference.
  uint32_t object = 0;
};

// Where a file dictionary was found.
struct FileOrigin {
  bool from_annotation = false;
  uint64_t page = 0;
  uint32_t annotation = 0;
};

// The name tree's files in tree order, then the FileAttachment annotations'
// page by page in /Annots order, stopping once `max_rows` are listed (the
// pages after that are not read). Never fails: what cannot be read is left
// out.
std::vector<EmbeddedFileInfo> list_embedded_files(const DocProvider& provider, size_t max_rows = SIZE_MAX);

// The file dictionary value (as stored) read as one row; none when it
// does not resolve to a dictionary or a stream.
std::optional<EmbeddedFileInfo> read_file_entry(const DocProvider& provider, const Object& value,
                                                const FileOrigin& origin);

// /EF /UF, else /EF /F (as stored): the first of the two that resolves to a
// stream, else the first present; none when /EF is no dictionary or has
// neither.
std::optional<Object> embedded_file_stream_ref(const DocProvider& provider, const Dict& file_dict);

// A buffer of the caller's that decoded bytes are written into, grown on
// request, so that a file is decoded once, straight into what the caller
// keeps.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Makes the buffer `capacity` bytes long (larger or smaller), its first
  // `keep` bytes kept; its start, or nullptr when there is no memory for it
  // (the buffer then stays as it was). A capacity of 0 may give nullptr.
  virtual uint8_t* reallocate(size_t capacity, size_t keep) = 0;
};

// The most of a file's bytes held while its length is unknown: a file that
// decodes past it, or declares a larger plausible /Params /Size, is counted
// to its end first (a lone deflate filter by its codes, without making its
// bytes), then decoded into a buffer of its exact length when it fits the
// document's limit.
inline constexpr uint64_t kEmbeddedFileHeldBytes = uint64_t{64} << 20;

// The decoded bytes of file `index` of list_embedded_files into `out`, with
// exactly their length as its capacity; the length. Errors: invalid argument
// "embedded file {index} out of range"; not found "file specification has no
// /EF", "embedded file stream missing"; limit exceeded "embedded file larger
// than {byte_limit} bytes" (the document's largest decoded stream), given
// with `out` never larger than kEmbeddedFileHeldBytes; a codec error for data
// that does not decode to its end. Never a shortened file.
Result<size_t> embedded_file_data(const DocProvider& provider, size_t index, ByteOutput& out);

// The stream's data decoded into `out` as embedded_file_data does, with
// `size_hint` (the file's declared size) as the first capacity when it is
// plausible for the stored length.
Result<size_t> decode_embedded_stream(const DocProvider& provider, const Stream& stream,
                                      std::optional<int64_t> size_hint, ByteOutput& out);

// The keys tried for a file name: the name, then "name (2)" up to this.
inline constexpr int kMaxAttachmentKeyCounter = 10000;

// Attaches `data` as a new embedded-file stream (compressed, /Params /Size
// and /ModDate, /Subtype when `mime` is given) and a file dictionary
// (/F and /UF the name, /EF to the stream), one compound edit "Attach
// file". With `add_to_name_tree` the file dictionary is also listed in the
// /EmbeddedFiles name tree under the name, or "name (2)" ... "name (10000)"
// when taken: a tree read whole is written back as one sorted leaf; any
// other gets a leaf of its own beside its nodes, which stay as they are.
// The reference of the file dictionary. Errors: invalid argument
// "filename must be a file name, not a path" (empty, ".", "..", or holding
// "/" or a control character), "no free name for the attachment"; the
// provider's errors.
Result<ObjRef> add_embedded_file(const DocProvider& provider, std::string_view filename,
                                 std::optional<std::string_view> mime, Bytes data, bool add_to_name_tree);

}  // namespace kx
