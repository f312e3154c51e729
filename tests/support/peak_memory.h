// The test process's own peak memory, on Linux and on Windows.
#pragma once

// The most memory this process has held so far, in KiB: its peak resident set on Linux, its
// peak working set on Windows.
long peak_memory_kib();
