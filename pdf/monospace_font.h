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

// At the end of the program: frees what pango, cairo and fontconfig keep of
// the fonts for the whole run, so that a leak checker finds none. Nothing
// may draw text after it.
void releaseFontCaches();

}  // namespace printpdf
