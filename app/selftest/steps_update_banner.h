#pragma once
// The update notice from the run's loopback update mock: the update
// banner's buttons and links, the settings they leave, and the About
// dialog's update row, then one check of the product's real service when
// one is configured. They leave the window with the About dialog closed and
// the checker back on the product's own addresses.

class Runner;

namespace SelfTest {

struct SharedRecords;

// The banner against the mock, ending with the About dialog open: 9 steps.
void appendUpdateBannerSteps(Runner& run, SharedRecords& records);
// About's update row and the live service: 5 steps.
void appendAboutUpdateSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
