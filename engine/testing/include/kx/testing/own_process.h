// A test whose subject is state a process sets up once (the installed-font
// index, libcrypto's configuration, which libraries are mapped) runs in a
// fresh process of its test program, so that the cases before it in the
// program's run cannot have set that state up already:
//
//   TEST(Suite, Name) {
//     if (!kx::testing::in_own_process()) return;
//     ... the test ...
//   }
//
// In the program's run, in_own_process() starts the program again for this
// test alone, records a failure when that run fails, and returns false; in
// the process it started, it returns true.
#pragma once

namespace kx::testing {

bool in_own_process();

}  // namespace kx::testing
