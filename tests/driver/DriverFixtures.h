// Points the driver at one of the hand-written bus dumps.
#pragma once

#include <cstdlib>
#include <string>

namespace tests::driver {

inline std::string fixturePath(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// The driver reads the variable at every scan, so a test may switch dumps between calls.
inline void useDumpFile(const std::string& path) { ::setenv("KELDRV_PCI_DUMP", path.c_str(), 1); }

inline void useDump(const std::string& name) { useDumpFile(fixturePath(name)); }

} // namespace tests::driver
