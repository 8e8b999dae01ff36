// Signing and checking signatures through the C interface beside MuPDF's
// and poppler's programs, on files this program writes:
// - signing: a 50 MB file (one page, an unsigned signature field, 50 MB of
//   incompressible stream data) signed by kx_doc_sign with a callback over
//   OpenSSL's CMS signer (SHA-256, detached) into a new file, beside
//   `mutool sign` with the same PKCS#12 file, both as whole processes
//   (open, sign, write); goals: at most 1.5 times mutool, and a resident
//   growth at the peak of at most 2.5 times the file;
// - checking: the signed file opened, its signatures listed, the covered
//   bytes and blob taken and the CMS verified (signer certificate not
//   checked), beside `pdfsig -nocert`; goal: at most 1.5 times pdfsig;
// - listing: 100 and 1,000 signed fields listed by kx_doc_signatures: the
//   time per field must not grow with the count.
// Figures are medians of --runs runs (default 5), the sides alternating.
// Usage: sign_bench [--runs N] [--dir DIR]; the children are this program
// with --sign IN OUT PFX PASSWORD or --check IN.
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxengine.h"
#include "median.h"
#include "pdf_writer.h"
#include "peak_memory.h"
#include "run_program.h"

namespace {

using kx_bench::run_program;
using Clock = std::chrono::steady_clock;
constexpr size_t kBigStream = size_t{50} << 20;
constexpr const char* kPassword = "bench-secret";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Objects 1 catalog with the form, 2 pages, 3 page; `fields` signature
// fields (field and widget in one object) from object 10; the big stream,
// when wanted, as object 4.
std::string signature_pdf(int fields, size_t stream_bytes) {
  kx::bench::PdfWriter w;
  std::string refs;
  for (int i = 0; i < fields; ++i) refs += std::to_string(10 + i) + " 0 R ";
  w.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs + "] >> >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "]" +
                  (stream_bytes ? " /Resources << /XObject << /Big 4 0 R >> >>" : "") + " >>");
  if (stream_bytes) {
    std::string data(stream_bytes, '\0');
    std::mt19937_64 random(7);
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      const uint64_t v = random();
      std::memcpy(&data[i], &v, 8);
    }
    w.object(4, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length " + std::to_string(data.size()) +
                    " >>\nstream\n" + data + "\nendstream");
  }
  for (int i = 0; i < fields; ++i) {
    w.object(static_cast<uint32_t>(10 + i), "<< /FT /Sig /T (Sig" + std::to_string(i + 1) +
                                                ") /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R >>");
  }
  return w.finish();
}

struct Pkcs12 {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  ~Pkcs12() {
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
  }
};

bool load_pkcs12(const std::string& path, const char* password, Pkcs12& out) {
  const std::string bytes = read_file(path);
  BIO* in = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  PKCS12* p12 = d2i_PKCS12_bio(in, nullptr);
  BIO_free(in);
  const bool ok = p12 && PKCS12_parse(p12, password, &out.key, &out.cert, &out.chain) == 1;
  PKCS12_free(p12);
  return ok;
}

int cms_sign(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap) {
  const auto* p12 = static_cast<const Pkcs12*>(user);
  BIO* in = BIO_new_mem_buf(data, static_cast<int>(len));
  CMS_ContentInfo* cms = CMS_sign(p12->cert, p12->key, p12->chain, in, CMS_DETACHED | CMS_BINARY);
  BIO_free(in);
  if (!cms) return 0;
  unsigned char* der = nullptr;
  const int size = i2d_CMS_ContentInfo(cms, &der);
  CMS_ContentInfo_free(cms);
  if (size > 0 && static_cast<size_t>(size) <= cap) std::memcpy(out, der, static_cast<size_t>(size));
  OPENSSL_free(der);
  return size;
}

// Child: open, sign the first unsigned field, write; prints the resident
// growth at the peak in MiB.
int sign_child(const char* in, const char* out, const char* pfx, const char* password) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long base = kx_bench::status_kib("VmRSS:");
  Pkcs12 p12;
  if (!load_pkcs12(pfx, password, p12)) return 2;
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  KxSignature* sigs = nullptr;
  int count = 0;
  if (kx_doc_signatures(doc, &sigs, &count) != 0 || count == 0) return 4;
  const int widget = sigs[0].widget, page = sigs[0].page;
  kx_free_signatures(sigs, count);
  if (kx_doc_sign(doc, page, widget, nullptr, nullptr, 0, nullptr, "Kim Test", nullptr, nullptr, nullptr, 16384,
                  cms_sign, &p12, out) != 0) {
    std::fprintf(stderr, "sign: %s\n", kx_last_error());
    return 5;
  }
  kx_close(doc);
  std::printf("%.1f\n", static_cast<double>(kx_bench::status_kib("VmHWM:") - base) / 1024.0);
  return 0;
}

// Child: every signature listed, its bytes and blob taken, the CMS verified.
int check_child(const char* in) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  KxSignature* sigs = nullptr;
  int count = 0;
  if (kx_doc_signatures(doc, &sigs, &count) != 0) return 4;
  int valid = 0;
  for (int i = 0; i < count; ++i) {
    if (!sigs[i].is_signed) continue;
    KxBuffer bytes{}, blob{};
    if (kx_doc_signature_signed_bytes(doc, i, &bytes) != 0 || kx_doc_signature_contents(doc, i, &blob) != 0) return 5;
    const unsigned char* p = blob.data;
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(blob.len));
    BIO* content = BIO_new_mem_buf(bytes.data, static_cast<int>(bytes.len));
    valid += cms && CMS_verify(cms, nullptr, nullptr, content, nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    BIO_free(content);
    CMS_ContentInfo_free(cms);
    kx_free_buffer(&bytes);
    kx_free_buffer(&blob);
  }
  kx_free_signatures(sigs, count);
  kx_close(doc);
  return valid > 0 ? 0 : 6;
}

// kx_doc_signatures over a document of `fields` signed-looking fields:
// milliseconds per call.
double list_ms(const std::string& bytes, int runs) {
  KxDocument* doc = nullptr;
  if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0) return -1;
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    KxSignature* sigs = nullptr;
    int count = 0;
    const Clock::time_point start = Clock::now();
    kx_doc_signatures(doc, &sigs, &count);
    times.push_back(ms_since(start));
    kx_free_signatures(sigs, count);
  }
  kx_close(doc);
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--sign") == 0) return sign_child(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check_child(argv[2]);
  int runs = 5;
  std::filesystem::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
  }
  const bool keep = !dir.empty();
  if (!keep) dir = std::filesystem::temp_directory_path() / ("sign_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string pfx = (dir / "signer.p12").string();
  if (run_program({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Kim Test", "-days", "2",
           "-keyout", key, "-out", cert}) < 0 ||
      run_program({"openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", pfx, "-passout",
           std::string("pass:") + kPassword}) < 0) {
    std::fprintf(stderr, "openssl could not make the signer\n");
    return 1;
  }
  const std::string big = (dir / "big.pdf").string();
  const std::string big_bytes = signature_pdf(1, kBigStream);
  write_file(big, big_bytes);
  const double file_mib = static_cast<double>(big_bytes.size()) / (1 << 20);
  std::printf("files in %s: big %.1f MiB; medians of %d runs\n\n", dir.c_str(), file_mib, runs);
  std::printf("%-44s %10s %10s %7s  %s\n", "", "ours ms", "peer ms", "ratio", "goal");

  std::vector<double> ours, mutool, growth;
  const std::string our_out = (dir / "ours.pdf").string(), mutool_out = (dir / "mutool.pdf").string();
  for (int r = 0; r < runs; ++r) {
    std::string printed;
    ours.push_back(run_program({self, "--sign", big, our_out, pfx, kPassword}, &printed));
    growth.push_back(std::atof(printed.c_str()));
    mutool.push_back(run_program({"mutool", "sign", "-s", pfx, "-P", kPassword, "-o", mutool_out, big, "10"}));
  }
  const double o = median(ours), m = median(mutool), g = median(growth);
  std::printf("%-44s %10.1f %10.1f %7.2f  <= 1.5: %s\n", "sign 50 MB / mutool sign", o, m, o / m,
              o > 0 && m > 0 && o <= 1.5 * m ? "met" : "MISSED");
  std::printf("%-44s %10.1f %10s %7.2f  <= 2.5: %s\n", "peak resident growth, MiB (ratio: of the file)", g, "",
              g / file_mib, g <= 2.5 * file_mib ? "met" : "MISSED");

  std::vector<double> check, pdfsig;
  for (int r = 0; r < runs; ++r) {
    check.push_back(run_program({self, "--check", our_out}));
    pdfsig.push_back(run_program({"pdfsig", "-nocert", our_out}));
  }
  const double c = median(check), p = median(pdfsig);
  std::printf("%-44s %10.1f %10.1f %7.2f  <= 1.5: %s\n", "list + check / pdfsig -nocert", c, p, c / p,
              c > 0 && p > 0 && c <= 1.5 * p ? "met" : "MISSED");

  const double hundred = list_ms(signature_pdf(100, 0), runs * 4);
  const double thousand = list_ms(signature_pdf(1000, 0), runs * 4);
  std::printf("%-44s %10.3f %10.3f %7.2f  <= ~10: %s\n", "list 1,000 fields / 100 fields", thousand, hundred,
              thousand / hundred, thousand / hundred <= 13 ? "linear" : "MISSED");
  if (!keep) std::filesystem::remove_all(dir);
  return 0;
}
