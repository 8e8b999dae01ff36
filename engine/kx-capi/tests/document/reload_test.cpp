// Reloading a handle in place, snapshots, and many threads on one handle.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"

namespace reload_test {
namespace {

namespace fs = std::filesystem;
using kx::testing::TempDir;

using kx::capi_test::blank_pages_pdf;

std::string encrypted_file() { return (kx::testing::corpus_dir() / "pdfminer/encryption/rc4-40.pdf").string(); }

struct Closer {
  KxDocument* doc = nullptr;
  ~Closer() { kx_close(doc); }
};

constexpr const char* kNoFile = "invalid argument: the document was not opened from a file: pass a path";

TEST(DocReload, HandlesWithoutAFileNeedAPath) {
  const std::string bytes = blank_pages_pdf(2);
  Closer from_memory, empty, from_file;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &from_memory.doc), 0);
  ASSERT_EQ(kx_doc_new(&empty.doc), 0);
  ASSERT_EQ(kx_open(encrypted_file().c_str(), "baz", &from_file.doc), 0);
  Closer snapshot{kx_doc_snapshot(from_file.doc)};
  ASSERT_NE(snapshot.doc, nullptr);

  for (KxDocument* doc : {from_memory.doc, empty.doc, snapshot.doc}) {
    EXPECT_EQ(kx_doc_reload(doc, nullptr, nullptr), 10);
    EXPECT_STREQ(kx_last_error(), kNoFile);
  }
  // Given a path, any handle reloads, and then has a file of its own.
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), bytes);
  EXPECT_EQ(kx_doc_reload(empty.doc, dir.file("a.pdf").c_str(), nullptr), 0) << kx_last_error();
  EXPECT_STREQ(kx_last_error(), "");
  EXPECT_EQ(kx_doc_reload(empty.doc, nullptr, nullptr), 0) << kx_last_error();
}

TEST(DocReload, ArgumentChecksInOrder) {
  Closer doc;
  ASSERT_EQ(kx_doc_new(&doc.doc), 0);
  struct Case {
    const char* path;
    const char* password;
    const char* message;
  };
  const Case cases[] = {
      {"\xC3(", nullptr, "invalid argument: path is not valid UTF-8"},
      {"\xC3(", "\xFF", "invalid argument: path is not valid UTF-8"},
      {nullptr, "\xFF", kNoFile},  // the missing source path is found first
      {"/nonexistent/kx/a.pdf", "\xFF", "invalid argument: password is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_reload(doc.doc, c.path, c.password), 10) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
  }
}

TEST(DocReload, ReusesTheStoredPasswordAndKeepsItAfterAFailure) {
  Closer doc;
  ASSERT_EQ(kx_open(encrypted_file().c_str(), "baz", &doc.doc), 0);
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 0) << kx_last_error();
  // A wrong password fails and is not kept.
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, "wrong"), 4);
  EXPECT_STREQ(kx_last_error(), "password required or incorrect");
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 0) << kx_last_error();
  // A handle opened without a password can switch to an encrypted file.
  TempDir dir;
  kx::testing::write_file(dir.file("plain.pdf"), blank_pages_pdf(1));
  Closer plain;
  ASSERT_EQ(kx_open(dir.file("plain.pdf").c_str(), nullptr, &plain.doc), 0);
  EXPECT_EQ(kx_doc_reload(plain.doc, encrypted_file().c_str(), nullptr), 4);
  EXPECT_EQ(kx_doc_reload(plain.doc, encrypted_file().c_str(), "baz"), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_reload(plain.doc, nullptr, nullptr), 0) << kx_last_error();
}

TEST(DocReload, RecordsTheNewPathOnlyOnSuccess) {
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(1));
  kx::testing::write_file(dir.file("b.pdf"), blank_pages_pdf(2));
  Closer doc;
  ASSERT_EQ(kx_open(dir.file("a.pdf").c_str(), nullptr, &doc.doc), 0);

  // A failed reload keeps a.pdf as the source.
  EXPECT_EQ(kx_doc_reload(doc.doc, dir.file("missing.pdf").c_str(), nullptr), 1);
  EXPECT_STREQ(kx_last_error(), "I/O error: No such file or directory");
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 0) << kx_last_error();

  // A successful one makes b.pdf the source: once it is gone, a plain reload fails.
  EXPECT_EQ(kx_doc_reload(doc.doc, dir.file("b.pdf").c_str(), nullptr), 0) << kx_last_error();
  fs::remove(dir.file("b.pdf"));
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 1);
  EXPECT_STREQ(kx_last_error(), "I/O error: No such file or directory");
}

TEST(DocReload, SourcePathIsAbsolute) {
  // Opened by a relative path, the document still reloads after the
  // working folder changed.
  TempDir dir;
  fs::create_directories(dir.file("sub"));
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(1));
  const fs::path before = fs::current_path();
  fs::current_path(dir.file("sub"));
  Closer doc;
  const int opened = kx_open("../a.pdf", nullptr, &doc.doc);
  fs::current_path(before);
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 0) << kx_last_error();
}

TEST(DocSnapshot, IndependentOfItsSourceHandle) {
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(3));
  Closer source;
  ASSERT_EQ(kx_open(dir.file("a.pdf").c_str(), nullptr, &source.doc), 0);
  Closer copy{kx_doc_snapshot(source.doc)};
  ASSERT_NE(copy.doc, nullptr) << kx_last_error();
  EXPECT_STREQ(kx_last_error(), "");
  // The snapshot survives its source's reload and close.
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(1));
  EXPECT_EQ(kx_doc_reload(source.doc, nullptr, nullptr), 0);
  kx_close(source.doc);
  source.doc = nullptr;
  Closer second{kx_doc_snapshot(copy.doc)};
  EXPECT_NE(second.doc, nullptr) << kx_last_error();
}

TEST(HandleThreads, ManyThreadsOnOneHandle) {
  // Snapshots, reloads and page counts of one handle from eight threads at once;
  // the sanitizers watch the handle's state.
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(4));
  Closer shared;
  ASSERT_EQ(kx_open(dir.file("a.pdf").c_str(), nullptr, &shared.doc), 0);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        if (t % 4 == 0) {
          if (kx_doc_reload(shared.doc, nullptr, nullptr) != 0) ++failures;
        } else if (t % 4 == 1) {
          if (kx_count_pages_file(dir.file("a.pdf").c_str(), nullptr) != 4) ++failures;
          if (kx_doc_page_count(shared.doc) != 4) ++failures;
        } else {
          KxDocument* copy = kx_doc_snapshot(shared.doc);
          if (!copy) ++failures;
          kx_close(copy);
        }
        // Each thread's own handles, opened and closed meanwhile.
        KxDocument* own = nullptr;
        if (kx_open(dir.file("a.pdf").c_str(), nullptr, &own) != 0 || !own) ++failures;
        kx_close(own);
        if (std::string(kx_last_error()) != "") ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace reload_test
