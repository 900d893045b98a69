#pragma once
// Completes what libharu embeds of a TrueType font's composite glyphs. libharu 2.3.0 embeds a
// subset of the font: the glyphs used, and of a composite glyph the components it names, but it
// reads a component's index as a signed 16-bit number and so leaves out every component from
// index 32768 on. A font with that many glyphs (the CJK font) then prints most ideographs, which
// are built of parts, with parts missing. MarkComponentsUsed marks all components of a glyph,
// nested ones too, as used, so that they are embedded with it.

#include <cstdint>
#include <hpdf.h>

namespace NHaruGlyphs {

// hDef: a TrueType font definition of the document. Reads the glyph's entries through the font's
// own stream; a failure there stays in the document as libharu's error. Does nothing for a font
// that is not embedded or a glyph index beyond the font.
void MarkComponentsUsed(HPDF_FontDef hDef, uint16_t uiGlyph);

} // namespace NHaruGlyphs
