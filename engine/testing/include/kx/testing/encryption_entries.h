// Password entries of a real AES-256 (revision 6) /Encrypt dictionary, for
// fixtures that must open without a password: every password is checked,
// even when the crypt filters leave everything in the clear.
#pragma once

namespace kx::testing {

// /O, /OE, /U and /UE made by qpdf for an empty user password and the owner
// password "owner"; pair them with /V 5 /R 6. /P does not enter them.
inline constexpr const char* kEmptyUserPasswordR6Entries =
    "/O <8ea0df2120f1a13130a9c7d884e79e124e2fd8a6ba6b7b5b1413a851e3c78a41c94f5180c0ee82e521290c1fc6186cde>"
    " /OE <14ea8c31bee73c2dc7f342b08bd2c2418d4b9e5314b4a17540da0b418d4a0f14>"
    " /U <9e0178abdeddf6dc4a3b9c9559e53c67956aef6eb853a7be5cc6961fe0491a3598c155b91b9e303570cb96447385ac5e>"
    " /UE <385e92e38a2f016b01a31fe214aef607c0aa6fec7e3c7752ef1c195893ea2a0a>";

}  // namespace kx::testing
