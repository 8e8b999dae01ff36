// kx_doc_save_pdfa over the corpus files made to break PDF/A-2b: every copy
// passes our checker and qpdf, and qpdf's reading of it shows none of the
// faults our checker once let through, which the sources do show: an
// LZW filter (an inline image's among them), a number beyond the 32-bit
// integers or the largest real, a Type 0 font naming a CMap outside the
// standard set, a non-zero overprint mode, and a widget with an action.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;
using kx::testing::JsonValue;
using kx::testing::run_tool;

// The CMaps a PDF/A file may name without embedding them.
const std::set<std::string> kStandardCMaps = {
    "/83pv-RKSJ-H",   "/90ms-RKSJ-H",    "/90ms-RKSJ-V",     "/90msp-RKSJ-H",    "/90msp-RKSJ-V",  "/90pv-RKSJ-H",
    "/Add-RKSJ-H",    "/Add-RKSJ-V",     "/B5pc-H",          "/B5pc-V",          "/CNS-EUC-H",     "/CNS-EUC-V",
    "/ETen-B5-H",     "/ETen-B5-V",      "/ETenms-B5-H",     "/ETenms-B5-V",     "/EUC-H",         "/EUC-V",
    "/Ext-RKSJ-H",    "/Ext-RKSJ-V",     "/GB-EUC-H",        "/GB-EUC-V",        "/GBK-EUC-H",     "/GBK-EUC-V",
    "/GBK2K-H",       "/GBK2K-V",        "/GBKp-EUC-H",      "/GBKp-EUC-V",      "/GBpc-EUC-H",    "/GBpc-EUC-V",
    "/H",             "/HKscs-B5-H",     "/HKscs-B5-V",      "/Identity-H",      "/Identity-V",    "/KSC-EUC-H",
    "/KSC-EUC-V",     "/KSCms-UHC-H",    "/KSCms-UHC-HW-H",  "/KSCms-UHC-HW-V",  "/KSCms-UHC-V",   "/KSCpc-EUC-H",
    "/UniCNS-UCS2-H", "/UniCNS-UCS2-V",  "/UniCNS-UTF16-H",  "/UniCNS-UTF16-V",  "/UniGB-UCS2-H",  "/UniGB-UCS2-V",
    "/UniGB-UTF16-H", "/UniGB-UTF16-V",  "/UniJIS-UCS2-H",   "/UniJIS-UCS2-HW-H", "/UniJIS-UCS2-HW-V",
    "/UniJIS-UCS2-V", "/UniJIS-UTF16-H", "/UniJIS-UTF16-V",  "/UniKS-UCS2-H",    "/UniKS-UCS2-V",  "/UniKS-UTF16-H",
    "/UniKS-UTF16-V", "/V",
};

std::vector<fs::path> failing_sources() {
  std::vector<fs::path> files;
  const fs::path corpus = kx::testing::corpus_dir();
  for (const auto& entry : fs::recursive_directory_iterator(corpus / "verapdf" / "PDF_A-2b")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.find("fail") != std::string::npos && name.ends_with(".pdf"))
      files.push_back(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(corpus / "bfo-pdfa")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pdfa2-") && name.find("fail") != std::string::npos && name.ends_with(".pdf"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The faults found in one file, each kind with its first instance.
using Faults = std::map<std::string, std::string>;

bool number_out_of_range(const std::string& text) {
  if (text.find_first_of(".eE") == std::string::npos) {
    // Beyond what a long long holds is beyond the 32-bit range too.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE || value < -2147483648LL || value > 2147483647LL;
  }
  const double value = std::strtod(text.c_str(), nullptr);
  return !std::isfinite(value) || std::fabs(value) > 3.403e38;
}

void find_faults(const JsonValue& v, Faults& faults) {
  switch (v.kind) {
    case JsonValue::Number:
      if (number_out_of_range(v.text)) faults.emplace("number out of range", v.text);
      return;
    case JsonValue::String:
      if (v.text == "/LZWDecode" || v.text == "/LZW") faults.emplace("LZW filter", v.text);
      return;
    case JsonValue::Array:
      for (const JsonValue& item : v.items) find_faults(item, faults);
      return;
    case JsonValue::Object: {
      const JsonValue* subtype = v.get("/Subtype");
      const std::string kind = subtype && subtype->kind == JsonValue::String ? subtype->text : "";
      if (kind == "/Widget" && v.get("/A")) faults.emplace("widget action", "/A");
      if (const JsonValue* opm = v.get("/OPM"); opm && opm->kind == JsonValue::Number && opm->text != "0")
        faults.emplace("overprint mode", opm->text);
      if (const JsonValue* encoding = v.get("/Encoding"); kind == "/Type0" && encoding &&
                                                          encoding->kind == JsonValue::String &&
                                                          encoding->text.starts_with("/") &&
                                                          !kStandardCMaps.contains(encoding->text))
        faults.emplace("CMap not embedded", encoding->text);
      for (const auto& [key, value] : v.members) find_faults(value, faults);
      return;
    }
    default:
      return;
  }
}

// What qpdf reads in the file: its objects, and the dictionaries of its
// inline images, which sit in content streams qpdf does not parse.
Faults faults_of(const fs::path& pdf) {
  Faults faults;
  const auto json = run_tool({"qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=none", pdf.string()});
  JsonValue root;
  if (!json || (json->exit_code != 0 && json->exit_code != 3) || !kx::testing::JsonParser(json->out).parse(root)) {
    faults.emplace("unreadable", "qpdf --json");
    return faults;
  }
  find_faults(root, faults);
  const auto qdf = run_tool({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), "-"});
  if (qdf) {
    // Inline image dictionaries: between a "BI" and its "ID" on lines of
    // uncompressed content.
    for (size_t at = qdf->out.find("BI"); at != std::string::npos; at = qdf->out.find("BI", at + 2)) {
      const size_t id = qdf->out.find("ID", at + 2);
      if (id == std::string::npos) break;
      const std::string dict = qdf->out.substr(at, std::min<size_t>(id - at, 400));
      if (dict.find("/LZW") != std::string::npos) faults.emplace("LZW inline image", dict.substr(0, 60));
    }
  }
  return faults;
}

// Sources whose fault the conversion cannot mend: the save is refused with
// the checker's finding, and no copy is left.
const std::map<std::string, std::string>& refused_sources() {
  static const std::map<std::string, std::string> files = {
      // The name of a colour space, bytes that are not UTF-8, used by the
      // content: renaming it would mean rewriting every use.
      {"pdfa2-6-1-13-bfo-t10-fail.pdf", "unsupported: the PDF/A copy failed its checks: name is not valid UTF-8"},
      // The same in a font's base name.
      {"pdfa2-6-1-13-bfo-t11-fail.pdf", "unsupported: the PDF/A copy failed its checks: name is not valid UTF-8"},
      // A non-symbolic TrueType font whose /Differences name glyphs outside
      // the glyph list: its program would need a cmap of its own.
      {"pdfa2-6-2-11-6-bfo-t02-fail.pdf",
       "unsupported: the PDF/A copy failed its checks: TrueType font with glyph names outside the glyph list"},
  };
  return files;
}

TEST(PdfaFailingSources, EveryCopyPassesAndShowsNoneOfTheFaultsTheSourcesShowOrIsRefused) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::vector<fs::path> sources = failing_sources();
  ASSERT_GE(sources.size(), 20u);
  kx::testing::TempDir dir;
  std::set<std::string> in_sources;
  for (const fs::path& source : sources) {
    const std::string name = source.filename().string();
    for (const auto& [kind, what] : faults_of(source)) in_sources.insert(kind);
    const std::string copy = dir.file(source.stem().string() + ".pdfa.pdf").string();
    KxDocument* raw = nullptr;
    ASSERT_EQ(kx_open(source.string().c_str(), nullptr, &raw), 0) << name << ": " << last_error();
    OwnedDoc doc(raw);
    const int status = kx_doc_save_pdfa(doc.get(), copy.c_str(), nullptr);
    if (const auto refused = refused_sources().find(name); refused != refused_sources().end()) {
      EXPECT_EQ(status, 3) << name;
      EXPECT_EQ(last_error(), refused->second) << name;
      EXPECT_FALSE(fs::exists(copy)) << name;
      continue;
    }
    if (status != 0) {
      ADD_FAILURE() << name << ": " << last_error();
      continue;
    }
    EXPECT_EQ(take_text(kx_pdfa_check_file(copy.c_str())), "") << name;
    const auto check = run_tool({"qpdf", "--check", copy});
    EXPECT_TRUE(check && check->exit_code == 0) << name << ": " << (check ? check->out : "");
    for (const auto& [kind, what] : faults_of(copy)) ADD_FAILURE() << name << ": " << kind << ": " << what;
  }
  // Each fault is one the sources really carry, so each check above can fail.
  for (const char* kind : {"LZW inline image", "number out of range", "CMap not embedded", "overprint mode",
                           "widget action"})
    EXPECT_TRUE(in_sources.contains(kind)) << kind;
}

}  // namespace
}  // namespace kx::capi_test
