/*
 * Builds small PDF files from templates and then damages them in chosen ways. from_template copies
 * the text, expands each {{...}} placeholder and records where objects and the xref table land, so
 * that the table, trailer and startxref agree with the bytes. The other methods edit the finished
 * bytes in place and return the fixture for chaining; they leave the recorded offsets alone. A
 * malformed template or a missing edit target aborts the process with a message.
 */
#include "kx/testing/pdf_fixture.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kx::testing {
namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "pdf fixture: %s\n", why.c_str());
  std::abort();
}

// Length of the data of the first stream that starts at or after `from`.
size_t next_stream_length(std::string_view text, size_t from) {
  size_t kw = text.find("stream", from);
  // The keyword is also the tail of "endstream", so those hits are passed over.
  while (kw != std::string_view::npos && kw >= 3 && text.substr(kw - 3, 3) == "end") {
    kw = text.find("stream", kw + 6);
  }
  if (kw == std::string_view::npos) fail("{{streamlen}} without a following stream");
  size_t data = kw + 6;
  // A CR LF pair is one line end and must be tried before the single characters. For
  // "stream\r\nabc\nendstream" the length comes out as 3.
  if (text.substr(data, 2) == "\r\n") data += 2;
  else if (data < text.size() && (text[data] == '\n' || text[data] == '\r')) data += 1;
  size_t end = text.find("endstream", data);
  if (end == std::string_view::npos) fail("stream without endstream");
  // The end-of-line before endstream belongs to the syntax, not the data.
  if (end > data && text[end - 1] == '\n') --end;
  if (end > data && text[end - 1] == '\r') --end;
  return end - data;
}

std::string xref_table(const std::map<uint32_t, uint64_t>& offsets) {
  // The table runs from 0 to the highest object number, and gaps become free entries. Objects 1
  // and 3 give size 4, with 0 and 2 free. Each entry is exactly 20 bytes, which shift_xref_offsets
  // relies on.
  uint32_t size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
  std::string out = "xref\n0 " + std::to_string(size) + "\n";
  char line[32];
  for (uint32_t n = 0; n < size; ++n) {
    auto it = offsets.find(n);
    if (it == offsets.end()) {
      out += n == 0 ? "0000000000 65535 f \n" : "0000000000 00000 f \n";
    } else {
      std::snprintf(line, sizeof line, "%010" PRIu64 " 00000 n \n", it->second);
      out += line;
    }
  }
  return out;
}

// Finds the classic xref table's entry lines: [begin, end) of the entries.
std::pair<size_t, size_t> xref_entries(const PdfFixture& f) {
  // "startxref\n" ends in the same text, so a hit preceded by "start" is skipped and the search
  // goes on backwards.
  size_t at = f.bytes.rfind("xref\n");
  while (at != std::string::npos && at >= 5 && f.bytes.compare(at - 5, 5, "start") == 0) {
    at = f.bytes.rfind("xref\n", at - 1);
  }
  if (at == std::string::npos) fail("no xref table to damage");
  size_t begin = f.bytes.find('\n', at + 5) + 1;  // skip the subsection header
  size_t end = f.bytes.find("trailer", begin);
  if (end == std::string::npos) fail("xref table without trailer");
  return {begin, end};
}

}  // namespace

// Works in a single pass from left to right, so order in the template matters: {{xref}} and
// {{trailer}} know only the objects placed before them, and {{startxref}} needs {{xref}} first.
PdfFixture PdfFixture::from_template(std::string_view text) {
  PdfFixture f;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find("{{", pos);
    if (open == std::string_view::npos) {
      f.bytes.append(text.substr(pos));
      break;
    }
    f.bytes.append(text.substr(pos, open - pos));
    size_t close = text.find("}}", open);
    if (close == std::string_view::npos) fail("unclosed placeholder");
    std::string_view tag = text.substr(open + 2, close - open - 2);
    std::string_view word = tag.substr(0, tag.find(' '));
    std::string_view arg = word.size() < tag.size() ? tag.substr(word.size() + 1) : std::string_view{};
    pos = close + 2;

    if (word == "header") {
      f.bytes += "%PDF-" + std::string(arg.empty() ? "1.7" : arg) + "\n%\xE2\xE3\xCF\xD3\n";
    } else if (word == "object") {
      unsigned num = 0, gen = 0;
      if (std::sscanf(std::string(arg).c_str(), "%u %u", &num, &gen) != 2) fail("bad {{object}}");
      // Taken before the header is appended, so the offset points at the first digit of the object
      // number. A repeated number keeps the later offset.
      f.offsets[num] = f.bytes.size();
      f.bytes += std::to_string(num) + " " + std::to_string(gen) + " obj";
    } else if (word == "streamlen") {
      f.bytes += std::to_string(next_stream_length(text, pos));
    } else if (word == "xref") {
      f.xref_offset = f.bytes.size();
      f.bytes += xref_table(f.offsets);
    } else if (word == "trailer") {
      uint32_t size = f.offsets.empty() ? 1 : f.offsets.rbegin()->first + 1;
      f.bytes += "trailer\n<< /Size " + std::to_string(size) + " " +
                 std::string(arg.empty() ? "/Root 1 0 R" : arg) + " >>\n";
    } else if (word == "startxref") {
      f.bytes += "startxref\n" + std::to_string(f.xref_offset) + "\n%%EOF\n";
    } else {
      fail("unknown placeholder {{" + std::string(tag) + "}}");
    }
  }
  return f;
}

PdfFixture& PdfFixture::truncate(size_t size) {
  // The guard matters because resize would pad with zero bytes if size were larger.
  if (size < bytes.size()) bytes.resize(size);
  return *this;
}

PdfFixture& PdfFixture::set_startxref(uint64_t value) {
  // The last startxref is the one changed. A new number with more or fewer digits moves only what
  // follows it.
  size_t at = bytes.rfind("startxref");
  if (at == std::string::npos) fail("no startxref");
  size_t begin = bytes.find_first_of("0123456789", at);
  size_t end = bytes.find_first_not_of("0123456789", begin);
  bytes.replace(begin, end - begin, std::to_string(value));
  return *this;
}

PdfFixture& PdfFixture::shift_xref_offsets(int64_t delta) {
  auto [begin, end] = xref_entries(*this);
  for (size_t line = begin; line + 20 <= end; line += 20) {
    // In a 20-byte entry the offset fills columns 0 to 9 and the type letter is column 17; free
    // entries stay as they are.
    if (bytes[line + 17] != 'n') continue;
    int64_t value = std::strtoll(bytes.substr(line, 10).c_str(), nullptr, 10) + delta;
    // Offsets stop at zero: 15 shifted by -20 becomes 0, since a minus sign has no place in the
    // field.
    if (value < 0) value = 0;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%010" PRId64, value);
    bytes.replace(line, 10, digits, 10);
  }
  return *this;
}

PdfFixture& PdfFixture::zero_xref() {
  auto [begin, end] = xref_entries(*this);
  for (size_t i = begin; i < end; ++i) {
    // Only digits change, so the line layout and the n and f letters survive.
    if (bytes[i] >= '0' && bytes[i] <= '9') bytes[i] = '0';
  }
  return *this;
}

PdfFixture& PdfFixture::prepend(std::string_view junk) {
  // Offsets written in the file still count from the old start, so 10 bytes of junk leave each of
  // them 10 short.
  bytes.insert(0, junk);
  return *this;
}

PdfFixture& PdfFixture::replace(std::string_view from, std::string_view to) {
  // Only the first occurrence is replaced. Text of another length moves the bytes behind it
  // without updating any offset.
  size_t at = bytes.find(from);
  if (at == std::string::npos) fail("replace: text not found: " + std::string(from));
  bytes.replace(at, from.size(), to);
  return *this;
}

}  // namespace kx::testing
