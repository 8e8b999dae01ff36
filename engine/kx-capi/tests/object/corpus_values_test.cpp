// Values of corpus objects read through handles, each compared with what
// qpdf reports for it in its JSON output (dictionaries by key, arrays item
// by item, references by number, strings by bytes or decoded text).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx/testing/json_value.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

// Gives two lower-case digits per byte, high half first, so byte 10 becomes "0a", the form
// compared with qpdf's "b:" strings. The loop variable is unsigned because a negative char would
// index outside the digits.
std::string hex_of(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Accepts text such as "12 0 R". The three conversions alone would also let "12 0 Rx" pass, so the
// last character is checked too. num and gen may be written even when the result is false.
bool is_ref_text(const std::string& text, int& num, int& gen) {
  char tail = 0;
  return std::sscanf(text.c_str(), "%d %d %c", &num, &gen, &tail) == 3 && tail == 'R' &&
         text.back() == 'R';
}

// Walks a handle and qpdf's JSON for the same object side by side and stops at the first
// difference. Both result fields build up over a run, so the test makes a new one for each object.
class Comparer {
 public:
  // Holds the path to the first difference and what was wrong there, for example "obj:5 0
  // R/Kids[2]: array length".
  std::string why;

  // `top`: the handle stands for the object itself (compare its value).
  bool same(KxObj* h, const JsonValue& j, const std::string& where, bool top) {
    int num = 0, gen = 0;
    // A reference is compared by its numbers and not followed. This keeps the walk finite, since a
    // page's /Parent leads back to the node that lists the page.
    if (!top && j.kind == JsonValue::String && is_ref_text(j.text, num, gen)) {
      if (kx_obj_is_indirect(h) != 1 || kx_obj_num(h) != num || kx_obj_gen(h) != gen) {
        return fail(where, "reference " + j.text + " read as " + text_of(h));
      }
      ++compared;
      return true;
    }
    if (!top && kx_obj_is_indirect(h)) return fail(where, "a reference where qpdf has a direct value");
    const int kind = kx_obj_kind(h);
    ++compared;
    switch (j.kind) {
      case JsonValue::Null:
        return kind == 0 || fail(where, "expected null");
      case JsonValue::Bool:
        return (kind == 1 && kx_obj_to_bool(h) == (j.flag ? 1 : 0)) || fail(where, "boolean");
      case JsonValue::Number: {
        // JSON has one number type, so the spelling decides: "1.0" must be a real in the engine
        // and "1" an integer.
        const bool real = j.text.find_first_of(".eE") != std::string::npos;
        if (!real) return (kind == 2 && kx_obj_to_int(h) == std::stoll(j.text)) || fail(where, "integer " + j.text);
        const double want = std::strtod(j.text.c_str(), nullptr);
        const double got = kx_obj_to_real(h);
        // The allowed error grows with the value but never falls below 1e-9: for 2000.5 it is
        // about 2e-6, for 0.25 it is 1e-9.
        return (kind == 3 && std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want))) ||
               fail(where, "real " + j.text + " read as " + text_of(h));
      }
      case JsonValue::String:
        return same_text(h, kind, j.text, where);
      case JsonValue::Array: {
        if (kind != 6 || kx_array_len(h) != static_cast<int>(j.items.size())) return fail(where, "array length");
        for (size_t i = 0; i < j.items.size(); ++i) {
          Obj item(kx_array_get(h, static_cast<int>(i)));
          if (!same(item.get(), j.items[i], where + "[" + std::to_string(i) + "]", false)) return false;
        }
        return true;
      }
      case JsonValue::Object: {
        // qpdf wraps a stream as an object with a "stream" member. Keys of a PDF dictionary start
        // with a slash there, so a dictionary cannot be taken for a stream. Only the stream's
        // dictionary is compared, not its data.
        if (const JsonValue* stream = j.get("stream")) {
          if (kind != 8) return fail(where, "expected a stream");
          Obj dict(kx_stream_dict(h));
          return same_dict(dict.get(), *stream->get("dict"), where);
        }
        if (kind != 7) return fail(where, "expected a dictionary, read " + text_of(h));
        return same_dict(h, j, where);
      }
    }
    return fail(where, "unknown JSON");
  }

  // Counts every node reached, containers included: the array [1 2] adds 3.
  int compared = 0;

 private:
  bool fail(const std::string& where, const std::string& what) {
    why = where + ": " + what;
    return false;
  }

  bool same_text(KxObj* h, int kind, const std::string& text, const std::string& where) {
    if (text.rfind("u:", 0) == 0) {
      return (kind == 4 && take_text(kx_obj_to_text_string(h)) == text.substr(2)) ||
             fail(where, "text string " + text);
    }
    if (text.rfind("b:", 0) == 0) {
      KxBuffer buf{};
      if (kind != 4 || kx_obj_string_bytes(h, &buf) != 0) return fail(where, "byte string");
      // The bytes are copied out because the buffer is released before the comparison.
      const std::string bytes(reinterpret_cast<const char*>(buf.data), buf.len);
      kx_free_buffer(&buf);
      return hex_of(bytes) == text.substr(2) || fail(where, "bytes " + text);
    }
    // For a name in the "n:" form only the kind is checked; the spelling is not compared.
    if (text.rfind("n:", 0) == 0) return kind == 5 || fail(where, "name " + text);
    if (text.rfind("/", 0) == 0) {
      return (kind == 5 && take_text(kx_obj_to_name(h)) == text.substr(1)) || fail(where, "name " + text);
    }
    return fail(where, "unknown string form " + text);
  }

  // qpdf lists keys sorted and leaves out null values; ours keep file order.
  bool same_dict(KxObj* h, const JsonValue& j, const std::string& where) {
    size_t matched = 0;
    const int len = kx_dict_len(h);
    for (int i = 0; i < len; ++i) {
      Obj key(kx_dict_key(h, i));
      const std::string name = "/" + take_text(kx_obj_to_name(key.get()));
      Obj val(kx_dict_val(h, i));
      const JsonValue* expected = j.get(name);
      if (!expected) {
        // In a PDF dictionary a null value means the same as a missing key, so its absence from
        // qpdf's output is no difference.
        if (kx_obj_raw_kind(val.get()) == 0) continue;
        // qpdf drops a reference to a missing object as null, too.
        if (kx_obj_is_indirect(val.get()) && kx_obj_is_null(val.get())) continue;
        // Names qpdf spells another way ("n:" keys) are left out.
        if (take_text(kx_obj_to_name(key.get())).find_first_of("# \t") != std::string::npos) continue;
        return fail(where, "key " + name + " missing in qpdf");
      }
      if (!same(val.get(), *expected, where + name, false)) return false;
      ++matched;
    }
    size_t theirs = 0;
    for (const auto& [k, v] : j.members) theirs += v.kind != JsonValue::Null;
    // Not a test for equality: a key that is null on both sides adds to matched but not to theirs.
    // Fewer matches than theirs means qpdf has a key that the loop never met.
    return matched >= theirs || fail(where, "qpdf has keys we do not");
  }
};

TEST(CorpusValuesTest, ObjectsReadThroughHandlesEqualQpdfJson) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  // A fixed share of the corpus (not a time box) keeps the verdict stable.
  constexpr int kFiles = 8;
  int files = 0, objects = 0, values = 0;
  bool saw_stream = false, saw_objstm = false;
  for (const auto& f : kx::testing::corpus_manifest()) {
    // Leaves out files larger than 2 MiB (2u << 20 = 2097152 bytes) and those where a repair or a
    // password could make the two readings differ.
    if (f.encrypted || f.has_tag("damaged") || f.has_tag("repaired") || f.bytes > (2u << 20)) continue;
    // files goes up only after a file has been compared in full, so one that qpdf cannot read does
    // not use up a place in the share.
    if (files == kFiles) break;
    auto run = kx::testing::run_tool(
        {"qpdf", "--json=2", "--json-key=qpdf", "--decode-level=none", f.full_path().string()});
    if (!run || run->exit_code != 0) continue;  // qpdf had trouble: no reference
    JsonValue root;
    ASSERT_TRUE(JsonParser(run->out).parse(root)) << f.path;
    const JsonValue* all = root.get("qpdf");
    // This qpdf output is a pair: facts about the file first, then the map of objects, which is
    // why the loop below reads items[1].
    ASSERT_TRUE(all && all->items.size() == 2) << f.path;
    OwnedDoc doc = open_corpus(f.path);
    ASSERT_TRUE(doc);
    for (const auto& [key, value] : all->items[1].members) {
      int num = 0, gen = 0;
      // Also passes over keys that are not objects, such as the trailer, because they do not match
      // the pattern.
      if (std::sscanf(key.c_str(), "obj:%d %d", &num, &gen) != 2 || gen != 0) continue;
      const JsonValue* expected = value.get("value");
      // A stream's entry has no "value". The whole entry is passed on, so that the comparer finds
      // the "stream" member in it.
      if (!expected && value.get("stream")) expected = &value;
      ASSERT_TRUE(expected) << f.path << " " << key;
      Obj obj(kx_doc_object(doc.get(), num, gen));
      // Cross-reference streams are the file's index, not content: qpdf
      // and the engine list them differently.
      Obj type(kx_dict_get(obj.get(), "Type"));
      if (kx_obj_name_eq(type.get(), "XRef")) continue;
      if (expected->kind == JsonValue::Null && kx_obj_is_stream(obj.get())) continue;
      Comparer cmp;
      EXPECT_TRUE(cmp.same(obj.get(), *expected, key, true)) << f.path << " " << cmp.why;
      values += cmp.compared;
      saw_stream = saw_stream || kx_obj_is_stream(obj.get());
      ++objects;
    }
    saw_objstm = saw_objstm || f.has_tag("objstm");
    ++files;
  }
  // Guards against a pass with little or nothing compared: the full share of files must have been
  // read, with at least one stream and one file tagged for object streams among them.
  EXPECT_EQ(files, kFiles);
  EXPECT_TRUE(saw_stream);
  EXPECT_TRUE(saw_objstm);
  std::printf("compared %d values of %d objects in %d files\n", values, objects, files);
}

}  // namespace
}  // namespace kx::capi_test
