// The layout of a file written whole: the header, indirect objects framed
// one by one or packed 200 at a time into object streams, and at the end
// the cross-reference section (a classic table or a cross-reference
// stream), the trailer keys, "startxref" and "%%EOF".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/core/security.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/stream_output.h"

namespace kx {

inline constexpr uint32_t kMaxOutputObjectNumber = (uint32_t{1} << 30) - 1;
inline constexpr size_t kObjectStreamCapacity = 200;

// Raw bytes [begin, end) of the source file, read when the object is written.
struct FileByteRange {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// The data of a prepared stream: owned, shared with the document, or a
// range of the source file.
using PreparedStreamData = std::variant<std::vector<uint8_t>, SharedBytes, FileByteRange>;

// The bytes of a stream source; a file range that does not lie inside the
// file gives nothing.
std::optional<Bytes> stream_source_bytes(const PreparedStreamData& source, const FileData* file);
uint64_t stream_source_size(const PreparedStreamData& source);

// One object ready to be framed: a plain object's text, or a stream's
// dictionary text (starting "<<", without /Length) and its final data.
struct PreparedObject {
  struct Plain {
    std::string text;
  };
  struct Stream {
    std::string dict;
    PreparedStreamData data;
  };
  std::variant<Plain, Stream> body;

  static PreparedObject plain(std::string text) { return {Plain{std::move(text)}}; }
  static PreparedObject stream(std::string dict, PreparedStreamData data) { return {Stream{std::move(dict), std::move(data)}}; }
};

// The trailer keys of the written file.
struct TrailerPlan {
  std::optional<std::array<std::string, 2>> id;
  std::optional<uint32_t> info;
  std::optional<uint32_t> encrypt;
  uint32_t root = 0;

  // Appends /Size, /Root, /Info, /Encrypt and /ID (hexadecimal strings),
  // with no separators beyond those the syntax needs.
  void write_keys(std::string& out, uint32_t size) const;
};

class FileWriter {
 public:
  // Writes the header at once; object streams raise the version to 1.5.
  // `file` is the source whose byte ranges stream data may name.
  static Result<std::unique_ptr<FileWriter>> create(OutputSink& sink, uint8_t major, uint8_t minor,
                                                    bool object_streams, bool compress,
                                                    const FileData* file = nullptr);

  // Object-stream data is encrypted with `security` from now on, and the
  // object `encrypt_num` (the Encrypt dictionary) stays out of object streams.
  void set_encryption(std::shared_ptr<const Security> security, uint32_t encrypt_num);
  // Keeps `num` out of object streams (readers look for the catalog of an
  // encrypted file before they can decrypt one).
  void keep_direct(uint32_t num) { keep_direct_.push_back(num); }
  // The next number handed out becomes at least highest + 1.
  void reserve_numbers(uint32_t highest);
  Result<uint32_t> allocate_number();

  // Writes (or queues for an object stream) object `num`, generation 0.
  Status write_object(uint32_t num, PreparedObject object);
  // Writes the object streams of the groups that reached 200 members.
  Status flush_object_streams();
  // The remaining object streams, the cross-reference section, the trailer,
  // startxref and %%EOF; then flushes the sink.
  Status finish(const TrailerPlan& trailer);

  uint64_t position() const { return position_; }
  uint8_t version_major() const { return major_; }
  uint8_t version_minor() const { return minor_; }

 private:
  struct Entry {
    uint8_t kind = 0;     // 0 free, 1 in use, 2 in an object stream
    uint64_t second = 0;  // offset, or the object stream's number
    uint32_t third = 0;   // generation, or the index in the object stream
  };

  FileWriter(OutputSink& sink, bool object_streams, bool compress, const FileData* file)
      : sink_(sink), object_streams_(object_streams), compress_(compress), file_(file) {}
  Status emit(std::string_view bytes);
  Status emit(Bytes bytes) { return emit(as_chars(bytes)); }
  Entry& entry(uint32_t num);
  bool stays_direct(uint32_t num) const;
  Status frame_stream(uint32_t num, std::string_view dict, Bytes data);
  Status write_groups(std::vector<std::vector<ObjStmMember>> groups);
  Status finish_stream_form(const TrailerPlan& trailer);
  Status finish_classic_form(const TrailerPlan& trailer);

  OutputSink& sink_;
  bool object_streams_;
  bool compress_;
  const FileData* file_;
  uint8_t major_ = 1;
  uint8_t minor_ = 4;
  std::vector<Entry> entries_{Entry{0, 0, 65535}};
  std::vector<ObjStmMember> pending_;
  std::vector<std::vector<ObjStmMember>> finished_;
  std::shared_ptr<const Security> security_;
  std::optional<uint32_t> encrypt_num_;
  std::vector<uint32_t> keep_direct_;
  uint64_t position_ = 0;
  uint32_t next_number_ = 1;
  std::string scratch_;
};

}  // namespace kx
