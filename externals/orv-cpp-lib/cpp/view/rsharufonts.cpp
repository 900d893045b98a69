/*
 * Picks the font and width for a character from a main font and an optional second one, and
 * remembers both per character. CharGlyph is the way in: on the first call for a character it asks
 * FromSecond which font applies, measures the glyph and marks its components; later calls only
 * read the two vectors. Second() makes the second font when a character first needs it.
 */
#include "view/rsharufonts.h"

#include "view/rsharuglyphs.h"

#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <utility>

namespace {

// The font's glyph table when it is a TrueType font of the document.
HPDF_FontDef TrueTypeDef(HPDF_Doc hPDF, const char *pszName) {
    if (!pszName || !*pszName)
        return nullptr;
    HPDF_FontDef hDef = HPDF_Doc_FindFontDef(hPDF, pszName);
    return hDef && hDef->type == HPDF_FONTDEF_TYPE_TRUETYPE ? hDef : nullptr;
}

bool HasGlyph(HPDF_FontDef hDef, uint32_t uiChar) {
    return HPDF_TTFontDef_GetGlyphid(hDef, static_cast<HPDF_UINT16>(uiChar)) != 0;
}

} // namespace

CHaruFonts::CHaruFonts(HPDF_Doc hPDF, HPDF_Font hMain, std::string szSecond)
    : m_hPDF(hPDF), m_hMain(hMain), m_szSecond(std::move(szSecond)) {
    if (m_hMain)
        m_hMainDef = TrueTypeDef(m_hPDF, HPDF_Font_GetFontName(m_hMain));
    m_hSecondDef = TrueTypeDef(m_hPDF, m_szSecond.c_str());
}

bool CHaruFonts::FromSecond(uint32_t uiChar) const {
    // Without a glyph table for the main font nothing goes to the second font; a character that
    // both fonts lack stays with the main one.
    return m_hMainDef && m_hSecondDef && !HasGlyph(m_hMainDef, uiChar) && HasGlyph(m_hSecondDef, uiChar);
}

CHaruFonts::SGlyph CHaruFonts::CharGlyph(uint32_t uiChar) {
    if (uiChar >= cuiPlaneEnd)
        return {m_hMain, 0};
    if (m_viWidth.empty()) {
        m_viWidth.assign(cuiPlaneEnd, -1);
        m_vfSecond.assign(cuiPlaneEnd, false);
    }
    int &riWidth = m_viWidth[uiChar];
    if (riWidth < 0) {
        m_vfSecond[uiChar] = FromSecond(uiChar);
        HPDF_Font hFont = m_vfSecond[uiChar] ? Second() : m_hMain;
        riWidth = hFont ? HPDF_Font_GetUnicodeWidth(hFont, static_cast<HPDF_UNICODE>(uiChar)) : 0;
        // A negative width would read as "not looked up" and repeat the whole lookup on each call.
        if (riWidth < 0)
            riWidth = 0;
        // The glyph is embedded whole when it is drawn.
        const HPDF_FontDef hDef = m_vfSecond[uiChar] ? m_hSecondDef : m_hMainDef;
        if (hDef)
            NHaruGlyphs::MarkComponentsUsed(
                hDef, HPDF_TTFontDef_GetGlyphid(hDef, static_cast<HPDF_UINT16>(uiChar)));
    }
    return {m_vfSecond[uiChar] ? Second() : m_hMain, riWidth};
}

HPDF_Font CHaruFonts::Second() {
    // In the main font's encoding, so that both take the same text bytes.
    if (!m_fSecondTried) {
        // Set before the attempt, so that a failed HPDF_GetFont is not repeated.
        m_fSecondTried = true;
        // m_hMain is not null here: FromSecond holds only with m_hMainDef set, which needs a main
        // font.
        m_hSecond = HPDF_GetFont(m_hPDF, m_szSecond.c_str(), HPDF_Font_GetEncodingName(m_hMain));
    }
    return m_hSecond ? m_hSecond : m_hMain;
}
