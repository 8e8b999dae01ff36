// Every object of real files compared with what qpdf reads from them.
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/hex.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace corpus_test {

// Just enough JSON for qpdf's output.
struct Json {
  // Tells which of the fields below holds the value; the others keep their defaults. A Json that
  // was never filled in reads as null.
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  // Numbers stay as written, so same() can compare integers digit by digit without rounding them
  // through a double.
  std::string text;  // number text or string value
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // Returns null for a missing key, and also for a value that is not an object, since its members
  // are empty. The pointer leads into this Json and lives only as long as it does.
  const Json* get(std::string_view key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

// A recursive descent reader with one cursor, p_, that only moves forward. After a false return
// the output may be partly filled and the cursor stands where reading stopped, so the result is
// not usable.
class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}
  // On success the cursor stands just past the value, with following blanks unread; that is why
  // both loops call ws() before they look for a comma or closing bracket.
  bool parse(Json& out) {
    ws();
    if (p_ >= s_.size()) return false;
    char c = s_[p_];
    if (c == '{') {
      out.kind = Json::Object;
      ++p_;
      ws();
      // The comma operator steps over the bracket and then yields true. An empty object has to be
      // caught here, because the loop demands a key first.
      if (peek('}')) return ++p_, true;
      for (;;) {
        Json key;
        ws();
        if (!string(key.text)) return false;
        ws();
        if (!peek(':')) return false;
        ++p_;
        Json value;
        if (!parse(value)) return false;
        out.members.emplace_back(std::move(key.text), std::move(value));
        ws();
        if (peek(',')) {
          ++p_;
          continue;
        }
        if (peek('}')) return ++p_, true;
        return false;
      }
    }
    if (c == '[') {
      out.kind = Json::Array;
      ++p_;
      ws();
      if (peek(']')) return ++p_, true;
      for (;;) {
        Json value;
        if (!parse(value)) return false;
        out.items.push_back(std::move(value));
        ws();
        if (peek(',')) {
          ++p_;
          continue;
        }
        if (peek(']')) return ++p_, true;
        return false;
      }
    }
    if (c == '"') {
      out.kind = Json::String;
      return string(out.text);
    }
    for (auto [word, kind, value] : {std::tuple{"null", Json::Null, false}, std::tuple{"true", Json::Bool, true},
                                     std::tuple{"false", Json::Bool, false}}) {
      // Near the end of the text substr returns a shorter piece, which simply compares unequal.
      if (s_.substr(p_, std::strlen(word)) == word) {
        p_ += std::strlen(word);
        out.kind = kind;
        out.b = value;
        return true;
      }
    }
    size_t start = p_;
    while (p_ < s_.size() && std::strchr("+-0123456789.eE", s_[p_])) ++p_;
    out.kind = Json::Number;
    out.text = std::string(s_.substr(start, p_ - start));
    // An empty run means that no known value starts here, which is how stray characters are
    // rejected.
    return p_ > start;
  }

 private:
  void ws() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
  }
  bool peek(char c) const { return p_ < s_.size() && s_[p_] == c; }
  // Appends one code point as one to four bytes. For example, 0xE9 takes the two-byte branch: 0xC0
  // | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
  void utf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 63));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 63));
      out += static_cast<char>(0x80 | (cp & 63));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 63));
      out += static_cast<char>(0x80 | ((cp >> 6) & 63));
      out += static_cast<char>(0x80 | (cp & 63));
    }
  }
  // Serves both keys and values. It appends to `out`, so callers pass an empty string, and it
  // steps past the closing quote.
  bool string(std::string& out) {
    if (!peek('"')) return false;
    ++p_;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= s_.size()) return false;
      char e = s_[p_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          uint32_t cp = std::stoul(std::string(s_.substr(p_, 4)), nullptr, 16);
          p_ += 4;
          // Characters above 0xFFFF arrive as two escapes that must be joined before encoding.
          // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The 6 skips the
          // second escape: backslash, u and four digits.
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(p_, 2) == "\\u") {
            uint32_t lo = std::stoul(std::string(s_.substr(p_ + 2, 4)), nullptr, 16);
            p_ += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          utf8(cp, out);
          break;
        }
        // Covers the quote, the backslash and the slash, which stand for themselves after a
        // backslash.
        default: out += e;
      }
    }
    ++p_;
    return true;
  }

  // A view, not a copy: the text given to the constructor must outlive the reader.
  std::string_view s_;
  size_t p_ = 0;
};

using testing::hex;

// True for an empty string. The loop variable is unsigned so that bytes from 0x80 up count as
// large values, not negative ones.
bool printable_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Structural comparison; `why` names the first difference.
bool same(const Source& src, const Object& ours, const Json& theirs, std::string& why, const std::string& path) {
  // Returns false so that it can end a `condition || fail(...)` expression. Nested calls pass
  // their false straight up, so `why` keeps the path of the innermost difference.
  auto fail = [&](const std::string& what) {
    why = path + ": " + what;
    return false;
  };
  switch (ours.kind()) {
    case ObjKind::Null:
      return theirs.kind == Json::Null || fail("expected null");
    case ObjKind::Bool:
      return (theirs.kind == Json::Bool && theirs.b == *ours.as_bool()) || fail("bool");
    case ObjKind::Integer:
      return (theirs.kind == Json::Number && theirs.text == std::to_string(*ours.as_int())) ||
             fail("integer " + std::to_string(*ours.as_int()) + " vs " + theirs.text);
    case ObjKind::Real: {
      if (theirs.kind != Json::Number) return fail("real");
      double a = *ours.as_real(), b = std::strtod(theirs.text.c_str(), nullptr);
      // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.0001 for 0.5,
      // but 0.0612 for 612.
      return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)) || fail("real " + theirs.text);
    }
    case ObjKind::Name: {
      if (theirs.kind != Json::String || theirs.text.empty() || theirs.text[0] != '/') return fail("name");
      std::string_view n = *ours.as_name();
      // qpdf writes some bytes of names in #xx form; compare the plain ones.
      if (theirs.text.find('#') != std::string::npos || !printable_ascii(n)) return true;
      return theirs.text.substr(1) == n || fail("name /" + std::string(n) + " vs " + theirs.text);
    }
    case ObjKind::String: {
      if (theirs.kind != Json::String) return fail("string");
      std::string_view s = *ours.as_string();
      // The form is chosen by prefix: "b:" is followed by the bytes in hex, "u:" by text. Calling
      // rfind with position 0 tests the start of the string only.
      if (theirs.text.rfind("b:", 0) == 0) return theirs.text.substr(2) == hex(s) || fail("binary string");
      if (theirs.text.rfind("u:", 0) == 0) {
        if (!printable_ascii(s)) return true;  // text decoded from PDFDoc or UTF-16
        return theirs.text.substr(2) == s || fail("string (" + std::string(s) + ") vs " + theirs.text);
      }
      return fail("string form");
    }
    case ObjKind::Ref: {
      ObjRef r = *ours.as_ref();
      return (theirs.kind == Json::String &&
              theirs.text == std::to_string(r.num) + " " + std::to_string(r.gen) + " R") ||
             fail("reference");
    }
    case ObjKind::Array: {
      const Array& a = *ours.as_array();
      // The sizes must agree before the loop, which indexes both arrays with the same i.
      if (theirs.kind != Json::Array || theirs.items.size() != a.size()) return fail("array size");
      for (size_t i = 0; i < a.size(); ++i) {
        if (!same(src, a[i], theirs.items[i], why, path + "[" + std::to_string(i) + "]")) return false;
      }
      return true;
    }
    case ObjKind::Dict:
    case ObjKind::Stream: {
      if (theirs.kind != Json::Object) return fail("dictionary");
      // For a stream only the dictionary is compared, never its data; the caller hands over the
      // matching "dict" from qpdf.
      const Dict& d = *ours.dict_like();
      size_t compared = 0;
      for (const auto& e : d) {
        // In PDF a key with a null value means the same as an absent key, so it need not appear on
        // the other side.
        if (e.value.is_null()) continue;
        const Json* v = nullptr;
        for (const auto& [k, val] : theirs.members) {
          // qpdf's keys carry the leading slash and ours do not, hence the extra character in the
          // length and the substr.
          if (k.size() == e.key.size() + 1 && std::string_view(k).substr(1) == e.key.view()) v = &val;
        }
        if (!v) {
          if (!printable_ascii(e.key.view())) continue;
          // qpdf drops keys whose reference names no object.
          if (auto r = e.value.as_ref(); r && src.load_object(r->num).value_or(Object()).is_null()) continue;
          return fail("key /" + std::string(e.key.view()) + " missing in qpdf");
        }
        if (!same(src, e.value, *v, why, path + "/" + std::string(e.key.view()))) return false;
        ++compared;
      }
      size_t theirs_non_null = 0;
      for (const auto& [k, val] : theirs.members) theirs_non_null += val.kind != Json::Null;
      // A bound rather than an equality, because entries skipped above are missing from `compared`
      // while qpdf may still list them.
      return compared <= theirs_non_null || fail("key count");
    }
  }
  return fail("kind");
}

// Shared limits of the qpdf comparison: a file of exactly 8 MiB is still taken, one byte more is
// not.
bool skip_file(const testing::CorpusFile& f) {
  return f.encrypted || f.has_tag("damaged") || f.has_tag("repaired") || f.bytes > (8u << 20);
}

TEST(Corpus, EveryObjectMatchesQpdf) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  // A fixed share of the corpus keeps the run short; a time box would make the
  // count, and so the verdict, depend on how busy the machine is.
  constexpr int kFiles = 24;
  int files = 0, objects = 0, objstm = 0, xrefstm = 0, mixed = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (skip_file(f)) continue;
    if (files == kFiles) break;
    auto run = testing::run_tool({"qpdf", "--json=2", "--json-key=qpdf", "--decode-level=none", f.full_path().string()});
    // Leaves `files` unchanged, so a later file of the manifest takes this one's place.
    if (!run || run->exit_code != 0) continue;  // qpdf itself had trouble: not a reference
    Json root;
    ASSERT_TRUE(JsonReader(run->out).parse(root)) << f.path;
    const Json* all = root.get("qpdf");
    // The second of the two elements holds the objects, keyed like "obj:12 0 R"; keys without that
    // prefix are passed over below.
    ASSERT_TRUE(all && all->items.size() == 2) << f.path;
    auto data = FileData::open(f.full_path().string());
    ASSERT_TRUE(data.ok()) << f.path;
    // The last argument refuses locked sources, so a file that needs a password fails here instead
    // of opening without its contents.
    auto src = Source::open(std::move(data).value(), "", Limits{}, false);
    ASSERT_TRUE(src.ok()) << f.path << ": " << src.error().to_string();
    for (const auto& [key, value] : all->items[1].members) {
      if (key.rfind("obj:", 0) != 0) continue;
      uint32_t num = 0, gen = 0;
      std::sscanf(key.c_str(), "obj:%u %u", &num, &gen);
      // Older generations of a number are not reachable by number alone.
      XrefEntry entry = (*src)->xref().get(num);
      if (entry.kind == XrefEntry::kInUse && entry.generation != gen) continue;
      auto obj = (*src)->load_object(num);
      ASSERT_TRUE(obj.ok()) << f.path << " " << key;
      const Json* expected = value.get("value");
      // Ordinary objects sit under "value"; streams sit under "stream", with their dictionary one
      // level deeper.
      if (!expected && value.get("stream")) expected = value.get("stream")->get("dict");
      ASSERT_TRUE(expected) << f.path << " " << key;
      // Cross-reference streams: qpdf hides some and lists some that the
      // file's own index leaves out.
      if (expected->kind == Json::Null && obj->is_stream() && obj->as_stream()->dict.get_type() == "XRef") continue;
      if (const Json* type = expected->get("/Type"); type && type->text == "/XRef" && obj->is_null()) continue;
      std::string why;
      // An expectation, not an assertion, so one difference is reported and the remaining objects
      // are still compared.
      EXPECT_TRUE(same(**src, *obj, *expected, why, key)) << f.path << " " << why;
      ++objects;
    }
    ++files;
    objstm += f.has_tag("objstm");
    xrefstm += f.has_tag("xrefstm");
    mixed += f.has_tag("mixed-xref");
  }
  // Fails too when the manifest runs out before enough files were compared. The checks after it
  // make sure the sample really contained each kind of cross-reference layout.
  EXPECT_EQ(files, kFiles);
  EXPECT_GT(objstm, 0);
  EXPECT_GT(xrefstm, 0);
  EXPECT_GT(mixed, 0);
  std::printf("compared %d objects of %d files (%d with object streams, %d hybrid)\n", objects, files, objstm, mixed);
}

// Opening may fail for some files, but once a file is open each number up to the maximum must load
// or stop at a limit; any other error is a failure.
TEST(Corpus, DamagedFilesOpenAndLoadEveryObject) {
  const auto start = std::chrono::steady_clock::now();
  int opened = 0, tried = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (!(f.has_tag("damaged") || f.has_tag("repaired")) || f.encrypted || f.bytes > (8u << 20)) continue;
    // The time is checked between files only, so a file once begun is finished.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(8)) break;
    auto data = FileData::open(f.full_path().string());
    ASSERT_TRUE(data.ok()) << f.path;
    ++tried;
    auto src = Source::open(std::move(data).value(), "", Limits{}, false);
    if (!src.ok()) continue;
    ++opened;
    for (uint32_t n = 0; n <= (*src)->max_object_number(); ++n) {
      auto obj = (*src)->load_object(n);
      EXPECT_TRUE(obj.ok() || obj.error().kind() == ErrorKind::LimitExceeded) << f.path << " " << n;
    }
  }
  // More than half must open, rounded down: with 9 tried, at least 5. With none tried the check
  // fails, since 0 is not greater than 0.
  EXPECT_GT(opened, tried / 2);
}

}  // namespace corpus_test
}  // namespace
}  // namespace kx
