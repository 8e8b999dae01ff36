// Region and dictionary segments whose decoders are not wired yet: each is
// skipped, its failure kept like any damaged segment's.
#include "jbig2_decoder.h"

namespace kx::jbig2 {
namespace {

Status not_wired(const char* what) { return Error::unsupported(std::string("JBIG2: ") + what + " not supported yet"); }

}  // namespace

Status decode_text_segment(Jbig2Decoder&, const Segment&) { return not_wired("text regions"); }
Status decode_symbol_segment(Jbig2Decoder&, const Segment&) { return not_wired("symbol dictionaries"); }

}  // namespace kx::jbig2
