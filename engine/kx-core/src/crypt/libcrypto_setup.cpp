#include "libcrypto_setup_p.h"

#include <openssl/crypto.h>
#include <openssl/provider.h>

#include <strings.h>

namespace kx {
namespace {

struct DefaultProvider {
  OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* provider = context != nullptr ? OSSL_PROVIDER_load(context, "default") : nullptr;
};

const DefaultProvider& default_provider() {
  // Never freed: the algorithms live as long as the process, and freeing at
  // exit would race with other threads' last uses.
  static const DefaultProvider* const provider = new DefaultProvider;
  return *provider;
}

// Whether the colon-separated `names` hold `name`.
bool names_hold(const char* names, std::string_view name) {
  std::string_view rest(names);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view one = rest.substr(0, colon);
    if (one.size() == name.size() && strncasecmp(one.data(), name.data(), name.size()) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

const OSSL_DISPATCH* ProviderAlgorithm::entry(int function_id) const {
  if (functions == nullptr) return nullptr;
  for (const OSSL_DISPATCH* f = functions; f->function_id != 0; ++f) {
    if (f->function_id == function_id) return f;
  }
  return nullptr;
}

ProviderAlgorithm provider_algorithm(int operation, std::string_view name) {
  OSSL_PROVIDER* provider = default_provider().provider;
  if (provider == nullptr) return {};
  int no_cache = 0;
  const OSSL_ALGORITHM* algorithms = OSSL_PROVIDER_query_operation(provider, operation, &no_cache);
  if (algorithms == nullptr) return {};
  ProviderAlgorithm found;
  // A table the provider asks not to keep (no_cache) is not used at all.
  for (const OSSL_ALGORITHM* a = algorithms; no_cache == 0 && a->algorithm_names != nullptr; ++a) {
    if (names_hold(a->algorithm_names, name)) {
      found = {a->implementation, OSSL_PROVIDER_get0_provider_ctx(provider)};
      break;
    }
  }
  if (found.functions == nullptr) OSSL_PROVIDER_unquery_operation(provider, operation, algorithms);
  return found;
}

}  // namespace kx
