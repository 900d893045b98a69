#include "view/rsharuglyphs.h"

#include <hpdf_fontdef.h>
#include <hpdf_streams.h>
#include <set>
#include <vector>

namespace NHaruGlyphs {

namespace {

// Composite glyph flags (TrueType 'glyf' table).
constexpr uint16_t cuiArgsAreWords = 0x0001;
constexpr uint16_t cuiHaveScale = 0x0008;
constexpr uint16_t cuiMoreComponents = 0x0020;
constexpr uint16_t cuiHaveXYScale = 0x0040;
constexpr uint16_t cuiHaveTwoByTwo = 0x0080;
// A glyph names no more components than this; more means the entry is broken.
constexpr int ciMaxComponents = 64;

bool ReadBytes(HPDF_Stream hStream, HPDF_BYTE *pBytes, HPDF_UINT uiSize) {
    HPDF_UINT uiRead = uiSize;
    return HPDF_Stream_Read(hStream, pBytes, &uiRead) == HPDF_OK && uiRead == uiSize;
}

// The components the glyph's entry names; none for a simple glyph or an empty one.
std::vector<uint16_t> Components(HPDF_TTFontDefAttr pAttr, uint16_t uiGlyph) {
    const HPDF_UINT32 *puiOffsets = pAttr->glyph_tbl.offsets;
    // 'loca' entries of the short form count 16-bit words.
    const uint32_t uiScale = pAttr->header.index_to_loc_format == 0 ? 2 : 1;
    const uint32_t uiStart = puiOffsets[uiGlyph] * uiScale, uiEnd = puiOffsets[uiGlyph + 1] * uiScale;
    std::vector<uint16_t> vuiComponents;
    HPDF_BYTE abHeader[10];
    if (uiEnd <= uiStart ||
        HPDF_Stream_Seek(pAttr->stream, static_cast<HPDF_INT>(pAttr->glyph_tbl.base_offset + uiStart),
                         HPDF_SEEK_SET) != HPDF_OK ||
        !ReadBytes(pAttr->stream, abHeader, sizeof abHeader) || (abHeader[0] & 0x80) == 0)
        return vuiComponents; // a negative number of contours marks a composite glyph
    uint16_t uiFlags = cuiMoreComponents;
    for (int i = 0; i < ciMaxComponents && (uiFlags & cuiMoreComponents); ++i) {
        HPDF_BYTE abComponent[4];
        if (!ReadBytes(pAttr->stream, abComponent, sizeof abComponent))
            break;
        uiFlags = static_cast<uint16_t>(abComponent[0] << 8 | abComponent[1]);
        vuiComponents.push_back(static_cast<uint16_t>(abComponent[2] << 8 | abComponent[3]));
        const int iSkip = ((uiFlags & cuiArgsAreWords) ? 4 : 2) + ((uiFlags & cuiHaveScale) ? 2 : 0) +
                          ((uiFlags & cuiHaveXYScale) ? 4 : 0) + ((uiFlags & cuiHaveTwoByTwo) ? 8 : 0);
        if (HPDF_Stream_Seek(pAttr->stream, iSkip, HPDF_SEEK_CUR) != HPDF_OK)
            break;
    }
    return vuiComponents;
}

} // namespace

void MarkComponentsUsed(HPDF_FontDef hDef, uint16_t uiGlyph) {
    if (!hDef || hDef->type != HPDF_FONTDEF_TYPE_TRUETYPE)
        return;
    const auto pAttr = static_cast<HPDF_TTFontDefAttr>(hDef->attr);
    if (!pAttr->embedding || !pAttr->stream || uiGlyph >= pAttr->num_glyphs)
        return;
    // Every component of every level, each once (libharu may have marked some already).
    std::set<uint16_t> setSeen{uiGlyph};
    std::vector<uint16_t> vuiPending{uiGlyph};
    while (!vuiPending.empty()) {
        const uint16_t uiNext = vuiPending.back();
        vuiPending.pop_back();
        for (const uint16_t uiComponent : Components(pAttr, uiNext)) {
            if (uiComponent >= pAttr->num_glyphs || !setSeen.insert(uiComponent).second)
                continue;
            pAttr->glyph_tbl.flgs[uiComponent] = 1;
            vuiPending.push_back(uiComponent);
        }
    }
}

} // namespace NHaruGlyphs
