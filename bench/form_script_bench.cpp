// A form whose twenty text fields share one calculate and format script
// kept in a Flate stream that inflates to 1 GiB: the form recalculated,
// every field's formatted value read and one field filled, through the C
// interface, each step timed with the resident peak it adds (a child process
// per run). The script is read only as far as a trigger's text has room for,
// so each step should cost milliseconds, not a gigabyte's inflate. A plain
// program printing medians.
#include <kxengine.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "in_child.h"
#include "median.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/pdf_fixture.h"
#include "peak_memory.h"

namespace {

constexpr int kFields = 20;

// The script stream: ASCIIHex over Flate, so the template stays text.
std::string script_object(uint32_t num, const std::string& deflated) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(deflated.size() * 2 + deflated.size() / 32 + 2);
  for (size_t i = 0; i < deflated.size(); ++i) {
    const auto b = static_cast<uint8_t>(deflated[i]);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
    if (i % 64 == 63) hex += '\n';
  }
  return "{{object " + std::to_string(num) +
         " 0}} << /Length {{streamlen}} /Filter [/ASCIIHexDecode /FlateDecode] >>\nstream\n" + hex +
         ">\nendstream\nendobj\n";
}

std::string form_file() {
  const std::string script = script_object(
      40, kx::testing::deflate_then_zeros("AFNumber_Format(2, 0, 0, 0, \"\", true);\n", uint64_t{1} << 30));
  std::string fields, kids;
  for (int i = 0; i < kFields; ++i) {
    const int num = 100 + i;
    kids += std::to_string(num) + " 0 R ";
    fields += "{{object " + std::to_string(num) + " 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (f" +
              std::to_string(i) + ") /V (" + std::to_string(i * 7) + ") /Rect [20 " + std::to_string(20 + i * 30) +
              " 200 " + std::to_string(40 + i * 30) + "] /P 3 0 R /AA << /C 41 0 R /F 41 0 R >> >> endobj\n";
  }
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + kids +
      "] /CO [" + kids + "] /DA (/Helv 10 Tf 0 g) >> >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + kids + "] >> endobj\n" +
      script + "{{object 41 0}} << /S /JavaScript /JS 40 0 R >> endobj\n" + fields +
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(text).bytes;
}

struct Record {
  double recalc_ms = -1, recalc_mib = -1, read_ms = -1, read_mib = -1, fill_ms = -1, fill_mib = -1;
};

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Record run_once(const std::string& path) {
  return kx_bench::in_child<Record>(1, [&] {
    Record r;
    KxDocument* doc = nullptr;
    if (kx_open(path.c_str(), nullptr, &doc) != 0) return r;
    std::vector<int> ids(kFields * 2);
    const int count = kx_page_widgets(doc, 0, ids.data(), static_cast<int>(ids.size()));
    auto start = std::chrono::steady_clock::now();
    r.recalc_mib = kx_bench::peak_mib([&] { kx_doc_form_recalculate(doc); });
    r.recalc_ms = ms_since(start);
    start = std::chrono::steady_clock::now();
    r.read_mib = kx_bench::peak_mib([&] {
      for (int i = 0; i < count; ++i) kx_free_text(kx_widget_formatted_value(doc, 0, ids[i]));
    });
    r.read_ms = ms_since(start);
    start = std::chrono::steady_clock::now();
    r.fill_mib = kx_bench::peak_mib([&] { kx_widget_set_text(doc, 0, ids[0], "12.5"); });
    r.fill_ms = ms_since(start);
    kx_close(doc);
    return r;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kx_form_script_bench.pdf";
  std::ofstream(path, std::ios::binary) << form_file();
  std::vector<Record> records;
  for (int i = 0; i < runs; ++i) records.push_back(run_once(path.string()));
  auto column = [&](double Record::*field) {
    std::vector<double> v;
    for (const Record& r : records) v.push_back(r.*field);
    return median(v);
  };
  std::printf("%-28s %10s %10s\n", "step (20 fields, 1 GiB script)", "ms", "MiB");
  std::printf("%-28s %10.1f %10.1f\n", "recalculate", column(&Record::recalc_ms), column(&Record::recalc_mib));
  std::printf("%-28s %10.1f %10.1f\n", "formatted values", column(&Record::read_ms), column(&Record::read_mib));
  std::printf("%-28s %10.1f %10.1f\n", "one fill", column(&Record::fill_ms), column(&Record::fill_mib));
  std::filesystem::remove(path);
  return 0;
}
