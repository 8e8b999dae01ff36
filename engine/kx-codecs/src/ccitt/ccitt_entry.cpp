#include <string>

#include "ccitt_decoder.h"
#include "kx/codecs/ccitt.h"

namespace kx {

Result<CodecRaster> decode_ccitt(std::span<const uint8_t> data, const CcittParams& params, const Limits& limits) {
  return run_guarded<CodecRaster>("CCITT", [&]() -> Result<CodecRaster> {
    if (params.columns == 0 || params.columns > 1048576) {
      return Error::codec("CCITT: bad /Columns " + std::to_string(params.columns));
    }
    KX_TRY_ASSIGN(ccitt::CcittOutput out,
                  ccitt::CcittOutput::create(params.columns, params.rows, params.black_is_1 ? 0 : 1, limits));
    ccitt::CcittDecoder decoder(data, params.columns);
    Status decoded = decoder.decode_rows(params, out);
    if (!decoded.ok()) {
      // Rows before a damaged spot still make an image; limits and a stop
      // request always reach the caller.
      const ErrorKind kind = decoded.error().kind();
      if (kind == ErrorKind::LimitExceeded || kind == ErrorKind::Other || out.rows_stored() == 0) {
        return std::move(decoded).error();
      }
    }
    return out.finish(params.rows);
  });
}

}  // namespace kx
