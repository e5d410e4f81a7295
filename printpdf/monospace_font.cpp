/*
 * Asks fontconfig for the installed fonts sorted by closeness to a wanted pattern, then returns
 * the family of the first that passes two checks made here. The checks are needed because sorting
 * ranks fonts without excluding unsuitable ones.
 */
#include "printpdf/monospace_font.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "console/text/cp437.h"

namespace printpdf {

namespace {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// A font that states no spacing is refused too.
bool isMonospace(FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
}

bool coversCodePage437(FcPattern* font) {
  FcCharSet* characters = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = ' '; code <= 0xff; ++code) {
    const char32_t glyph = console::cp437ToUnicode(static_cast<unsigned char>(code));
    if (!FcCharSetHasChar(characters, static_cast<FcChar32>(glyph))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> findMonospaceFamily() {
  if (FcInit() == FcFalse) return std::nullopt;
  std::unique_ptr<FcPattern, PatternFree> wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcPatternAddInteger(wanted.get(), FC_SPACING, FC_MONO);
  // FcFontSort expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  // Untrimmed (FcFalse), the list keeps fonts that add no characters to those before them, which
  // may be the suitable ones.
  std::unique_ptr<FcFontSet, FontSetFree> offered(
      FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result));
  if (!offered) return std::nullopt;
  for (int i = 0; i < offered->nfont; ++i) {
    FcPattern* font = offered->fonts[i];
    FcChar8* family = nullptr;
    if (!isMonospace(font) || !coversCodePage437(font)) continue;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) continue;
    // Copied, since the family string belongs to the font set freed on return.
    return std::string(reinterpret_cast<const char*>(family));
  }
  return std::nullopt;
}

}  // namespace printpdf
