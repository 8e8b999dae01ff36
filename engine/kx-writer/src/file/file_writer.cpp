/*
 * Frames prepared objects into a PDF file. Output goes through emit, whose running position_
 * supplies the offsets kept in entries_, a table indexed by object number. With object streams on,
 * plain objects wait in pending_, move to finished_ as full groups and reach the sink at a flush;
 * until then their entries are provisional. finish closes the file with a cross-reference stream
 * or a classic table built from entries_, so it must come after the last object.
 */
#include "kx/writer/file_writer.h"

#include <algorithm>

#include "kx/writer/work_batch.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/text_format.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
namespace {

// Most significant byte first: 70000 at width 3 gives 01 11 70. Bytes above the width are dropped,
// so the width must come from the largest value of the column.
void append_big_endian(std::vector<uint8_t>& out, uint64_t value, uint32_t width) {
  for (uint32_t i = width; i-- > 0;) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

constexpr uint64_t kMaxClassicOffset = 9999999999ull;

Error too_many_objects() { return Error::limit("too many objects to write"); }

// Bytes after which the rest of a stream dictionary needs no space.
bool needs_space_before(char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case ' ': case '%': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']':
      return false;
    default:
      return true;
  }
}

}  // namespace

// The result borrows from the source or the file, so both must outlive it. A missing file, a
// reversed or overlong range and a short read all give nothing rather than partial data.
std::optional<Bytes> stream_source_bytes(const PreparedStreamData& source, const FileData* file) {
  if (const auto* owned = std::get_if<std::vector<uint8_t>>(&source)) return Bytes(*owned);
  if (const auto* shared = std::get_if<SharedBytes>(&source)) return shared->span();
  const FileByteRange range = std::get<FileByteRange>(source);
  if (file == nullptr || range.end < range.begin || range.end > file->size()) return std::nullopt;
  Result<Bytes> bytes = file->range(range.begin, range.end - range.begin);
  if (!bytes.ok() || bytes->size() != range.end - range.begin) return std::nullopt;
  return *bytes;
}

// Takes the size without reading the file or checking its bounds; a reversed range counts as 0
// here, while stream_source_bytes refuses it.
uint64_t stream_source_size(const PreparedStreamData& source) {
  if (const auto* owned = std::get_if<std::vector<uint8_t>>(&source)) return owned->size();
  if (const auto* shared = std::get_if<SharedBytes>(&source)) return shared->size();
  const FileByteRange range = std::get<FileByteRange>(source);
  return range.end >= range.begin ? range.end - range.begin : 0;
}

// Writes the keys alone, because the caller supplies the enclosing brackets and, for a
// cross-reference stream, further keys. size is one more than the highest object number in the
// table.
void TrailerPlan::write_keys(std::string& out, uint32_t size) const {
  out += "/Size ";
  append_decimal(out, size);
  out += "/Root ";
  append_decimal(out, root);
  out += " 0 R";
  if (info) {
    out += "/Info ";
    append_decimal(out, *info);
    out += " 0 R";
  }
  if (encrypt) {
    out += "/Encrypt ";
    append_decimal(out, *encrypt);
    out += " 0 R";
  }
  if (id) {
    out += "/ID[";
    write_hex_string(out, (*id)[0]);
    write_hex_string(out, (*id)[1]);
    out += ']';
  }
}

Result<std::unique_ptr<FileWriter>> FileWriter::create(OutputSink& sink, uint8_t major, uint8_t minor,
                                                       bool object_streams, bool compress, const FileData* file) {
  std::unique_ptr<FileWriter> w(new FileWriter(sink, object_streams, compress, file));
  // Object streams and cross-reference streams need PDF 1.5: 1.4 is raised to 1.5, while 1.7 and
  // 2.0 stay.
  if (object_streams && (major == 0 || (major == 1 && minor < 5))) {
    major = 1;
    minor = 5;
  }
  w->major_ = major;
  w->minor_ = minor;
  std::string header = "%PDF-";
  append_decimal(header, major);
  header += '.';
  append_decimal(header, minor);
  header += "\n%\xE2\xE3\xCF\xD3\n";
  KX_TRY(w->emit(header));
  return w;
}

// Has to run before object encrypt_num is written: stays_direct compares against this number to
// keep the encryption dictionary out of the object streams.
void FileWriter::set_encryption(std::shared_ptr<const Security> security, uint32_t encrypt_num) {
  security_ = std::move(security);
  encrypt_num_ = encrypt_num;
}

// Moves allocation past numbers already in use: after reserving 120, the next allocated number is
// at least 121. It never moves backwards.
void FileWriter::reserve_numbers(uint32_t highest) {
  if (highest >= next_number_) next_number_ = highest + 1;
}

Result<uint32_t> FileWriter::allocate_number() {
  if (next_number_ > kMaxOutputObjectNumber) return too_many_objects();
  return next_number_++;
}

Status FileWriter::emit(std::string_view bytes) {
  position_ += bytes.size();
  return sink_.write(as_bytes(bytes));
}

// Grows the table to reach num. The reference is good until a later call grows the table again.
FileWriter::Entry& FileWriter::entry(uint32_t num) {
  if (entries_.size() <= num) entries_.resize(size_t{num} + 1);
  return entries_[num];
}

bool FileWriter::stays_direct(uint32_t num) const {
  return (encrypt_num_ && *encrypt_num_ == num) ||
         std::find(keep_direct_.begin(), keep_direct_.end(), num) != keep_direct_.end();
}

Status FileWriter::frame_stream(uint32_t num, std::string_view dict, Bytes data) {
  // Recorded before anything is emitted, while position_ is still the offset of the object's first
  // byte.
  entry(num) = Entry{1, position_, 0};
  std::string& s = scratch_;
  s.clear();
  append_decimal(s, num);
  s += " 0 obj\n<</Length ";
  append_decimal(s, data.size());
  // Drops the opening brackets, which were already written ahead of /Length. For 12 bytes of data,
  // "<</Type/XObject>>" becomes "<</Length 12/Type/XObject>>"; a space is added only if the rest
  // would run into the number.
  const std::string_view rest = dict.size() >= 2 ? dict.substr(2) : std::string_view();
  if (!rest.empty() && needs_space_before(rest.front())) s += ' ';
  s += rest;
  s += "\nstream\n";
  KX_TRY(emit(s));
  KX_TRY(emit(data));
  return emit("\nendstream\nendobj\n");
}

Status FileWriter::write_object(uint32_t num, PreparedObject object) {
  if (num == 0 || num > kMaxOutputObjectNumber) {
    return Error::invalid_argument("bad output object number " + std::to_string(num));
  }
  if (auto* plain = std::get_if<PreparedObject::Plain>(&object.body)) {
    if (object_streams_ && !stays_direct(num)) {
      // Marks the number as used; write_groups fills in the stream number and index once the
      // container has a number.
      entry(num) = Entry{2, 0, 0};
      pending_.push_back(ObjStmMember{num, std::move(plain->text)});
      if (pending_.size() == kObjectStreamCapacity) {
        finished_.push_back(std::move(pending_));
        pending_.clear();
      }
      return {};
    }
    entry(num) = Entry{1, position_, 0};
    std::string& s = scratch_;
    s.clear();
    append_decimal(s, num);
    s += " 0 obj\n";
    KX_TRY(emit(s));
    KX_TRY(emit(plain->text));
    return emit("\nendobj\n");
  }
  auto& stream = std::get<PreparedObject::Stream>(object.body);
  const std::optional<Bytes> data = stream_source_bytes(stream.data, file_);
  // Written empty, the stream would lose its data without a word.
  if (!data) return Error::io("the data of output object " + std::to_string(num) + " cannot be read from the file");
  return frame_stream(num, stream.dict, *data);
}

Status FileWriter::write_groups(std::vector<std::vector<ObjStmMember>> groups) {
  if (groups.empty()) return {};
  const bool compress = compress_;
  uint64_t bytes = 0;
  for (const auto& group : groups) {
    for (const ObjStmMember& m : group) bytes += m.text.size();
  }
  // Building may run on the worker pool, but numbering, encryption and writing follow in group
  // order below, so the output does not depend on thread timing.
  auto built = map_work_batch(groups.size(), bytes, [&](size_t i) { return build_object_stream(groups[i], compress); });
  for (size_t g = 0; g < groups.size(); ++g) {
    KX_TRY_ASSIGN(uint32_t stream_num, allocate_number());
    for (size_t i = 0; i < groups[g].size(); ++i) {
      // For a packed object the fields are the containing stream and the index in it: the third
      // member of stream 41 gets {2, 41, 2}.
      entry(groups[g][i].num) = Entry{2, stream_num, static_cast<uint32_t>(i)};
    }
    StreamText& text = *built[g];
    if (security_) {
      // The container is encrypted as a whole, after compression and before framing, so that
      // /Length counts the encrypted bytes.
      KX_TRY_ASSIGN(text.data, security_->encrypt_stream(stream_num, 0, text.data, std::nullopt));
    }
    KX_TRY(frame_stream(stream_num, text.dict, text.data));
    text = StreamText{};
    groups[g].clear();
  }
  return {};
}

// Writes full groups; a partly filled pending_ stays behind to collect more members until finish.
Status FileWriter::flush_object_streams() {
  std::vector<std::vector<ObjStmMember>> groups = std::move(finished_);
  finished_.clear();
  return write_groups(std::move(groups));
}

Status FileWriter::finish(const TrailerPlan& trailer) {
  if (trailer.root == 0 || trailer.root >= entries_.size() || entries_[trailer.root].kind == 0) {
    return Error::invalid_argument("output has no valid document catalog");
  }
  KX_TRY(object_streams_ ? finish_stream_form(trailer) : finish_classic_form(trailer));
  return sink_.flush();
}

Status FileWriter::finish_stream_form(const TrailerPlan& trailer) {
  if (!pending_.empty()) {
    finished_.push_back(std::move(pending_));
    pending_.clear();
  }
  KX_TRY(flush_object_streams());
  // Allocated after the flush, which takes numbers for its own streams. The entry is set before
  // the widths and rows are computed, because the table also lists this stream itself.
  KX_TRY_ASSIGN(uint32_t xref_num, allocate_number());
  const uint64_t xref_offset = position_;
  entry(xref_num) = Entry{1, xref_offset, 0};
  uint64_t max_second = 0;
  uint64_t max_third = 0;
  for (const Entry& e : entries_) {
    max_second = std::max(max_second, e.second);
    max_third = std::max<uint64_t>(max_third, e.third);
  }
  const uint32_t w2 = xref_field_width(max_second);
  const uint32_t w3 = xref_field_width(max_third);
  std::vector<uint8_t> rows;
  rows.reserve(entries_.size() * (1 + w2 + w3));
  for (const Entry& e : entries_) {
    rows.push_back(e.kind);
    append_big_endian(rows, e.second, w2);
    append_big_endian(rows, e.third, w3);
  }
  std::string dict = "<</Type/XRef/W[1 ";
  append_decimal(dict, w2);
  dict += ' ';
  append_decimal(dict, w3);
  dict += ']';
  trailer.write_keys(dict, static_cast<uint32_t>(entries_.size()));
  if (compress_) {
    dict += "/Filter/FlateDecode";
    rows = zlib_compress(rows, 6);
  }
  dict += ">>";
  // Framed without encryption, since a reader needs this table before it can find the encryption
  // dictionary.
  KX_TRY(frame_stream(xref_num, dict, rows));
  std::string tail = "startxref\n";
  append_decimal(tail, xref_offset);
  tail += "\n%%EOF\n";
  return emit(tail);
}

Status FileWriter::finish_classic_form(const TrailerPlan& trailer) {
  const uint64_t xref_offset = position_;
  const size_t count = entries_.size();
  // Free entries chain upwards: each names the next free number, the last 0.
  std::vector<uint32_t> next_free(count, 0);
  uint32_t following = 0;
  // Walks down from the highest number, carrying the nearest free one above. With 0, 3 and 5 free
  // among six entries, 0 names 3, 3 names 5 and 5 names 0.
  for (size_t n = count; n-- > 0;) {
    next_free[n] = following;
    if (entries_[n].kind == 0) following = static_cast<uint32_t>(n);
  }
  std::string table;
  table.reserve(count * 20 + 32);
  table += "xref\n0 ";
  append_decimal(table, count);
  table += '\n';
  for (size_t n = 0; n < count; ++n) {
    const Entry& e = entries_[n];
    if (e.kind == 0) {
      append_padded_decimal(table, next_free[n], 10);
      table += ' ';
      // Entry 0 heads the free list with generation 65535; write_object refuses that number, so it
      // stays free.
      append_padded_decimal(table, n == 0 ? 65535 : 1, 5);
      table += " f\r\n";
      continue;
    }
    // The offset field has ten digits; a larger value would lose its leading digit in the padding
    // and point elsewhere. Each row is exactly 20 bytes, which lets readers seek to an entry by
    // number.
    if (e.second > kMaxClassicOffset) return Error::limit("file too large for a classic xref table");
    append_padded_decimal(table, e.second, 10);
    table += " 00000 n\r\n";
  }
  table += "trailer\n<<";
  trailer.write_keys(table, static_cast<uint32_t>(count));
  table += ">>\nstartxref\n";
  append_decimal(table, xref_offset);
  table += "\n%%EOF\n";
  return emit(table);
}

}  // namespace kx
