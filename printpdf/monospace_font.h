// The font the pages are printed in, looked up through fontconfig: the
// first installed font offered for "DejaVu Sans Mono" (the package's own
// dependency, fonts-dejavu-core), then for "monospace", that has fixed
// spacing and a glyph for every character of code page 437 from 32 on, so
// that the 80 columns line up and no glyph comes from another font.
// Reads fontconfig's configuration (FONTCONFIG_FILE and the like); changes
// nothing; never throws.
#pragma once

#include <optional>
#include <string>

namespace printpdf {

// The family name of that font, or nullopt when no installed font will do.
std::optional<std::string> findMonospaceFamily();

// For the leak checker of a sanitizer build (LeakSanitizer reads it): the
// configuration fontconfig keeps for the whole run holds offsets into its
// cache, not pointers, so the checker takes it for leaked memory. Freeing it
// at the end (FcFini) is not safe while cairo's font caches still refer to
// it, so the program keeps it, and its own allocations are no finding.
inline constexpr const char* kFontconfigLeakSuppression = "leak:libfontconfig.so\n";

}  // namespace printpdf
