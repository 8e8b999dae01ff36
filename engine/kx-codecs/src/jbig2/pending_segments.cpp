// Region and dictionary segments whose decoders are not wired yet: each is
// skipped, its failure kept like any damaged segment's.
#include "jbig2_decoder.h"

namespace kx::jbig2 {
namespace {

Status not_wired(const char* what) { return Error::unsupported(std::string("JBIG2: ") + what + " not supported yet"); }

}  // namespace

Status decode_generic_segment(Jbig2Decoder&, const Segment&) { return not_wired("generic regions"); }
Status decode_refinement_segment(Jbig2Decoder&, const Segment&) { return not_wired("refinement regions"); }
Status decode_text_segment(Jbig2Decoder&, const Segment&) { return not_wired("text regions"); }
Status decode_symbol_segment(Jbig2Decoder&, const Segment&) { return not_wired("symbol dictionaries"); }
Status decode_pattern_segment(Jbig2Decoder&, const Segment&) { return not_wired("pattern dictionaries"); }
Status decode_halftone_segment(Jbig2Decoder&, const Segment&) { return not_wired("halftone regions"); }

}  // namespace kx::jbig2
