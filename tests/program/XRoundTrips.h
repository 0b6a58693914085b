// Counts the replies the process waits for from the X server: every call into libxcb that blocks
// until the server has answered (Xlib's requests with a reply and XSync go through it as well).
// The counting works in an executable linked with its symbols exported (ENABLE_EXPORTS), which
// places these definitions ahead of libxcb's.
#pragma once

namespace xroundtrips {

// The replies waited for since the process started.
long count();

// Whether the counting reaches libxcb at all: one round trip of the process's own is counted.
bool counting();

} // namespace xroundtrips
