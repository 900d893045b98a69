#pragma once
// CHaruFonts: the fonts the texts of one PDF document are drawn with. The main font (the locale's)
// draws every character it has a glyph for; a character it lacks is drawn with the second font
// when that one has it, so that a Chinese sample name prints in an English report and Latin digits
// in a Japanese one. The second font becomes a font of the document only when a text first needs
// it: a document that never does embeds the main font alone. Each character's glyph is embedded
// whole (NHaruGlyphs). libharu's TrueType fonts map no character beyond the Basic Multilingual
// Plane; such characters are left to the caller.

#include <cstdint>
#include <hpdf.h>
#include <string>
#include <vector>

class CHaruFonts {
public:
    // The font that draws a character, and the character's advance in thousandths of the size.
    struct SGlyph {
        HPDF_Font hFont;
        int iWidth;
    };
    // Characters below this are the ones CharGlyph takes.
    static constexpr uint32_t cuiPlaneEnd = 0x10000;

    // hMain: a font of hPDF. szSecond: the name libharu gave another TrueType font loaded into
    // hPDF (HPDF_LoadTTFontFromFile), empty for none. Both fonts belong to the document.
    explicit CHaruFonts(HPDF_Doc hPDF, HPDF_Font hMain, std::string szSecond = std::string());
    CHaruFonts(const CHaruFonts &) = delete;
    CHaruFonts &operator=(const CHaruFonts &) = delete;

    HPDF_Font Main() const { return m_hMain; }
    // A character below cuiPlaneEnd: the main font unless only the second font has a glyph for it
    // (the main font too when libharu fails to make the second font; the document then holds the
    // error). Looked up once per character.
    SGlyph CharGlyph(uint32_t uiChar);

private:
    bool FromSecond(uint32_t uiChar) const;
    HPDF_Font Second();

    HPDF_Doc m_hPDF;
    HPDF_Font m_hMain;
    std::string m_szSecond;
    // The glyph tables of the TrueType fonts; null for another font or none.
    HPDF_FontDef m_hMainDef = nullptr;
    HPDF_FontDef m_hSecondDef = nullptr;
    HPDF_Font m_hSecond = nullptr;
    bool m_fSecondTried = false;
    // Per character met: whether the second font draws it, and its width (-1: not looked up).
    std::vector<bool> m_vfSecond;
    std::vector<int> m_viWidth;
};
