// Decodes real stream data from corpus files (and from a file written here
// with the less common filters) and compares the bytes with what qpdf
// decodes from the same streams.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filter_test_util.h"
#include "kx/core/filters.h"
#include "kx/core/object.h"
#include "kx/core/parser.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace qpdf_compare_test {

namespace fs = std::filesystem;
using kx::testing::read_file;
using kx::testing::run_tool;

// --- reading qpdf's JSON just far enough ---

// The end of the JSON value (object, array or string) that starts at `pos`.
size_t json_value_end(const std::string& s, size_t pos) {
  // Counts braces and brackets together without checking that they pair up, which is enough for
  // well-formed JSON. The result is one past the last character, so end minus start is the value's
  // length.
  int depth = 0;
  bool in_string = false;
  for (size_t i = pos; i < s.size(); ++i) {
    const char c = s[i];
    if (in_string) {
      // Skips the escaped character, so \" does not end the string and a brace inside a string is
      // never counted.
      if (c == '\\') ++i;
      else if (c == '"') {
        in_string = false;
        // At depth 0 the value itself was a string; deeper down, the closing quote ends just a key
        // or a member.
        if (depth == 0) return i + 1;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return i + 1;
    }
  }
  // An unclosed value runs to the end of the text, so callers still get a valid range.
  return s.size();
}

// qpdf's JSON form of a PDF value back into PDF syntax: "/Name" and
// "5 0 R" lose their quotes, "b:hex" and "u:text" become strings.
std::string json_to_pdf(const std::string& json) {
  // Works character by character without building a tree. For example {"/Length":5,"/F":"6 0 R"}
  // becomes << /Length 5 /F 6 0 R >>, apart from extra spaces.
  std::string pdf;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      std::string text;
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        // Steps over the backslash, so that an escaped quote stays in the text and does not end
        // it.
        if (json[i] == '\\' && i + 1 < json.size()) ++i;
        text += json[i];
      }
      if (text.rfind("b:", 0) == 0) {
        // "b:0aff" becomes <0aff>, a PDF hex string with the same digits.
        pdf += "<" + text.substr(2) + ">";
      } else if (text.rfind("u:", 0) == 0) {
        pdf += "<FEFF>";  // text content plays no part in filtering
      } else {
        pdf += text;
      }
      // Keeps neighbouring tokens apart, since the quotes that separated them are gone.
      pdf += ' ';
    } else if (c == '{') {
      pdf += "<< ";
    } else if (c == '}') {
      pdf += ">> ";
    } else if (c == ',' || c == ':' || c == '\n') {
      pdf += ' ';
    } else {
      pdf += c;
    }
  }
  return pdf;
}

// One stream as qpdf lists it: the dictionary still as JSON text, and the path of the file that
// holds its data.
struct JsonStream {
  std::string dict_json;
  std::string datafile;
};

// Stream objects by "N G" from qpdf's JSON written with --json-stream-data=file.
std::map<std::string, JsonStream> json_streams(const std::string& json) {
  std::map<std::string, JsonStream> streams;
  const std::string marker = "\"obj:";
  for (size_t at = json.find(marker); at != std::string::npos; at = json.find(marker, at + 1)) {
    // A key such as "obj:5 0 R" gives the id "5 0", the text between the marker and the closing R.
    // Both listings use this id, which is how their streams are matched.
    const size_t id_end = json.find(" R\"", at);
    if (id_end == std::string::npos) break;
    const std::string id = json.substr(at + marker.size(), id_end - at - marker.size());
    const size_t body = json.find('{', id_end);
    const size_t body_end = json_value_end(json, body);
    const std::string block = json.substr(body, body_end - body);
    // In a stream object the key "stream" comes right after the opening brace. Found further in
    // than 20 characters, the word belongs to the contents of some other object.
    if (block.find("\"stream\"") == std::string::npos || block.find("\"stream\"") > 20) continue;
    JsonStream s;
    const size_t dict = block.find("\"dict\":");
    const size_t file = block.find("\"datafile\":");
    if (dict == std::string::npos || file == std::string::npos) continue;
    const size_t dict_start = block.find('{', dict);
    s.dict_json = block.substr(dict_start, json_value_end(block, dict_start) - dict_start);
    // 11 is the length of "datafile": with its quotes and colon, so the search begins after the
    // key and finds the opening quote of the path.
    const size_t file_start = block.find('"', file + 11);
    // The end lies one past the closing quote, so taking off 2 drops both quotes: for "ab" the end
    // is 4 from the start, and 2 characters remain.
    s.datafile = block.substr(file_start + 1, json_value_end(block, file_start) - file_start - 2);
    streams[id] = s;
  }
  return streams;
}

// One filter of a chain, with its name as spelled in the file, possibly abbreviated. `parms` stays
// unset when the filter has no parameters or null.
struct Step {
  std::string filter;
  std::optional<Dict> parms;
};

// The filter chain of a stream dictionary, when it holds only direct names
// and parameter dictionaries without references.
std::optional<std::vector<Step>> filter_chain(const Dict& dict) {
  const Object* filter = dict.get("Filter");
  // An empty result means that the stream is left out of the comparison, not that something
  // failed. The same goes for the other early returns below.
  if (!filter) return std::nullopt;
  std::vector<Step> chain;
  if (std::optional<std::string_view> name = filter->as_name()) {
    chain.push_back({std::string(*name), std::nullopt});
  } else if (const Array* names = filter->as_array()) {
    for (const Object& n : *names) {
      if (!n.as_name()) return std::nullopt;
      chain.push_back({std::string(*n.as_name()), std::nullopt});
    }
  } else {
    return std::nullopt;
  }
  if (chain.empty()) return std::nullopt;
  // Returns false when the parameters cannot be used, which drops the whole stream. Null is fine
  // and leaves `into` unset, as PDF allows null for a filter without parameters.
  auto take = [](const Object& value, std::optional<Dict>& into) {
    if (value.is_null()) return true;
    const Dict* d = value.as_dict();
    if (!d) return false;
    for (const DictEntry& e : *d) {
      // The parser is given the text of this one dictionary, so there is no object here that a
      // reference could be looked up in.
      if (e.value.is_ref()) return false;
    }
    into = *d;
    return true;
  };
  if (const Object* parms = dict.get("DecodeParms")) {
    if (const Array* list = parms->as_array()) {
      // Parameters pair with filters by position. A shorter list leaves the remaining filters
      // without any, and surplus entries are ignored.
      for (size_t i = 0; i < list->size() && i < chain.size(); ++i) {
        if (!take((*list)[i], chain[i].parms)) return std::nullopt;
      }
    } else if (!take(*parms, chain[0].parms)) {
      return std::nullopt;
    }
  }
  for (const Step& s : chain) {
    // One filter of these kinds is enough to skip the stream, because the chain is run to its end
    // and compared as a whole.
    const FilterKind k = filter_kind(s.filter);
    if (k == FilterKind::Unknown || k == FilterKind::Crypt || is_image_filter(s.filter)) return std::nullopt;
  }
  return chain;
}

// Gives labels such as "ASCIIHexDecode,FlateDecode+PNG". Abbreviated names are expanded, so /AHx
// and /ASCIIHexDecode are counted under one name.
std::string chain_label(const std::vector<Step>& chain) {
  std::string label;
  for (const Step& step : chain) {
    if (!label.empty()) label += ",";
    label += expand_filter_abbreviation(step.filter);
    std::optional<int64_t> predictor = step.parms ? step.parms->get_int("Predictor") : std::nullopt;
    if (predictor && *predictor == 2) label += "+TIFF";
    if (predictor && *predictor >= 10) label += "+PNG";
  }
  return label;
}

// Decodes every fully filterable stream of `pdf` as qpdf does and as we do;
// counts the comparisons by filter chain.
void compare_file(const fs::path& pdf, const fs::path& work, std::map<std::string, int>& compared,
                  size_t max_streams = 40) {
  // The two runs need different prefixes, or the decoded files would overwrite the stored ones.
  const std::string raw_prefix = (work / "raw").string();
  const std::string decoded_prefix = (work / "decoded").string();
  // Level none makes qpdf write the stored bytes, which are our input. The second run, at level
  // specialized, writes the bytes we should arrive at.
  auto raw = run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-stream-data=file", "--json-stream-prefix=" + raw_prefix,
                       "--decode-level=none", pdf.string()});
  auto decoded = run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-stream-data=file",
                           "--json-stream-prefix=" + decoded_prefix, "--decode-level=specialized", pdf.string()});
  // Exit code 3: warnings. A stream qpdf could not decode cleanly keeps its
  // /Filter in the decoded listing and is not compared.
  auto usable = [](const auto& run) { return run && (run->exit_code == 0 || run->exit_code == 3); };
  // Returns without a failure, so a file that qpdf cannot read shows up just as missing counts,
  // which the tests check afterwards.
  if (!usable(raw) || !usable(decoded)) return;
  const std::map<std::string, JsonStream> raw_streams = json_streams(raw->out);
  const std::map<std::string, JsonStream> decoded_streams = json_streams(decoded->out);
  size_t done = 0;
  for (const auto& [id, stream] : raw_streams) {
    // `done` goes up after a comparison, so skipped streams do not use up the allowance of
    // max_streams.
    if (done >= max_streams) break;
    auto it = decoded_streams.find(id);
    // qpdf drops /Filter from the dictionary of a stream it decoded completely.
    if (it == decoded_streams.end() || it->second.dict_json.find("\"/Filter\"") != std::string::npos) continue;
    const std::string dict_text = json_to_pdf(stream.dict_json);
    Parser parser(std::string_view(dict_text), 0);
    Result<Object> dict = parser.parse_object();
    // A failed ASSERT leaves this function but not the test that called it, so the caller still
    // goes on to its counts.
    ASSERT_TRUE(dict.ok() && dict->as_dict()) << pdf << " object " << id << ": " << dict_text;
    std::optional<std::vector<Step>> chain = filter_chain(*dict->as_dict());
    if (!chain) continue;

    const std::string stored = read_file(stream.datafile);
    std::vector<uint8_t> data(stored.begin(), stored.end());
    // The output of each filter is the input of the next, in the order of the /Filter array. No
    // cap applies, so the result can be compared in full.
    for (const Step& s : *chain) {
      Result<FilterOutput> out = run_filter(s.filter, s.parms ? &*s.parms : nullptr, data, Limits{}, UINT64_MAX);
      ASSERT_TRUE(out.ok()) << pdf << " object " << id << ": " << out.error().to_string();
      data = std::move(out->data);
    }
    const std::string expected = read_file(it->second.datafile);
    const std::string ours(data.begin(), data.end());
    EXPECT_TRUE(ours == expected) << pdf << " object " << id << " [" << chain_label(*chain) << "]: " << ours.size()
                                  << " bytes, qpdf " << expected.size();
    ++compared[chain_label(*chain)];
    ++done;
  }
}

// Matches any part of a label, so "+PNG" counts predictor streams whatever their filter, and an
// empty string counts every comparison. A chain of several filters is counted under each of them.
int count_with(const std::map<std::string, int>& compared, const std::string& part) {
  int n = 0;
  for (const auto& [label, count] : compared) {
    if (label.find(part) != std::string::npos) n += count;
  }
  return n;
}

TEST(QpdfCompareTest, CorpusStreamsDecodeAsQpdfDecodesThem) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  // LZW, ASCII85, run-length, TIFF and PNG predictor streams, and plain deflate.
  const char* files[] = {
      "pdfcpu/testdata/T6.pdf",
      "pdfjs/SimFang-variant.pdf",
      "qpdf/lin5.pdf",
      "qpdf/tiff-predictor.pdf",
      "pdfjs/S2.pdf",
      "pdfjs/issue19326.pdf",
      "pdfcpu/testdata/VectorApple.pdf",
      "verapdf/PDF_UA-1/7.21.7-t01-pass-a.pdf",
      "pdf20examples/pdf20-utf8-test.pdf",
      "py-pdf-samples/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf",
      "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
  };
  kx::testing::TempDir work;
  std::map<std::string, int> compared;
  for (const char* file : files) {
    const fs::path dir = work.path() / std::to_string(&file - files);
    fs::create_directories(dir);
    compare_file(kx::testing::corpus_dir() / file, dir, compared);
  }
  std::string summary;
  for (const auto& [label, count] : compared) summary += label + " x" + std::to_string(count) + "  ";
  std::cout << "compared: " << summary << "\n";
  // Streams that cannot be compared are skipped silently, so this is what shows that each kind was
  // really exercised at least once.
  for (const char* kind : {"FlateDecode", "LZWDecode", "ASCII85Decode", "RunLengthDecode", "+PNG", "+TIFF"}) {
    EXPECT_GT(count_with(compared, kind), 0) << "no stream compared with " << kind;
  }
}

// The corpus has no clean ASCIIHex stream; this file carries the less common
// filters, encoded here, with the awkward but valid spellings they allow.
TEST(QpdfCompareTest, WrittenStreamsDecodeAsQpdfDecodesThem) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  using filter_test::ByteVec;
  const ByteVec text = filter_test::sample_text(5000, 3);
  auto as_text = [](const ByteVec& v) { return std::string(v.begin(), v.end()); };
  std::string hex_text;
  for (size_t i = 0; i < text.size(); ++i) {
    // Indexes 10 to 15 are the lower-case digits and 16 to 21 the upper-case ones, so adding 6 to
    // a value of 10 or more switches case: 10 + 6 is 'A'.
    static const char digits[] = "0123456789abcdefABCDEF";
    hex_text += digits[text[i] >> 4];
    // The low digit of every third byte is upper case where it is a letter, so both cases occur
    // within one stream.
    hex_text += (i % 3 == 0) ? digits[(text[i] & 15) < 10 ? (text[i] & 15) : (text[i] & 15) + 6] : digits[text[i] & 15];
    if (i % 37 == 0) hex_text += "\r\n";
  }
  // A missing second digit counts as 0, so this last byte reads as 70.
  hex_text += "7>";  // an odd last digit
  // Zeros both ways, white space, a short last group (qpdf takes no leading "<~").
  const std::string a85_text = "z!!!!!9jqo^\n9jqo^z9jq~>";
  // Must agree with the /EarlyChange 0 in the dictionary below. The 20000 bytes of noise take the
  // codes past 9 bits, where the two settings begin to differ.
  filter_test::LzwEncodeOptions early0;
  early0.early_change = 0;
  struct Written {
    const char* dict;
    std::string data;
  };
  // The run-length data reads: 02 copies three bytes, FE repeats 44 257 - 254 = 3 times, 00 copies
  // one byte, 81 repeats 20 128 times and 80 ends the data, 135 bytes in all. The second row is a
  // chain, hex digits around deflate data, with both names abbreviated.
  const Written streams[] = {
      {"/Filter /ASCIIHexDecode", hex_text},
      {"/Filter [/AHx /Fl]", [&] {
         std::string h;
         for (uint8_t b : filter_test::deflate_bytes(text)) {
           static const char d[] = "0123456789ABCDEF";
           h += d[b >> 4];
           h += d[b & 15];
         }
         return h + ">";
       }()},
      {"/Filter /ASCII85Decode", a85_text},
      {"/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", as_text(filter_test::lzw_encode(filter_test::sample_noise(20000), early0))},
      {"/Filter /RunLengthDecode", as_text(filter_test::hex("02 41 42 43 FE 44 00 0A 81 20 80"))},
  };
  // The catalog and the empty page tree are there to make a complete PDF; the streams hang on no
  // page and are found by listing the objects.
  std::string pdf = "{{header}}\n{{object 1 0}}\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                    "{{object 2 0}}\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  // Objects 1 and 2 are the catalog and the page tree.
  uint32_t num = 3;
  for (const Written& w : streams) {
    pdf += "{{object " + std::to_string(num++) + " 0}}\n<< " + w.dict + " /Length {{streamlen}} >>\nstream\n" + w.data +
           "\nendstream\nendobj\n";
  }
  pdf += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  kx::testing::TempDir work;
  const fs::path path = work.file("written.pdf");
  kx::testing::write_file(path, kx::testing::PdfFixture::from_template(pdf).bytes);
  std::map<std::string, int> compared;
  compare_file(path, work.path(), compared);
  // An empty part matches each label, so this proves that none of the five streams was skipped.
  EXPECT_EQ(count_with(compared, ""), 5);
  // The plain hex stream and the /AHx chain, whose label has the expanded name.
  EXPECT_EQ(count_with(compared, "ASCIIHexDecode"), 2);
}

}  // namespace qpdf_compare_test
}  // namespace
}  // namespace kx
