// The corpus files a whole-corpus benchmark runs over: the ones asked for
// on the command line, else every unencrypted file of the manifest.
#pragma once

#include <string>
#include <vector>

#include "kx/testing/corpus.h"

namespace kx_bench {

inline std::vector<std::string> unencrypted_corpus_files(const std::vector<std::string>& asked) {
  if (!asked.empty()) return asked;
  std::vector<std::string> out;
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest())
    if (!f.encrypted) out.push_back(f.path);
  return out;
}

}  // namespace kx_bench
