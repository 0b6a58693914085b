// Stand-ins for the classic desktop fonts the layouts name, chosen for metrics
// close enough that fixed label sizes still hold their text.
#pragma once

namespace tk {

// Maps "MS Sans Serif" and "Tahoma" to Arial-metric Liberation Sans and
// "Verdana" to DejaVu Sans (Verdana's own design lineage) where they are missing.
void installFontFallbacks();

} // namespace tk
