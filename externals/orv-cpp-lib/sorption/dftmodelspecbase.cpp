/*
 * Turns the header bytes of a model file into a checked CDFTModelSpecBase and compares such
 * headers. The reading constructors store the file name first and then go through ReadFromStream,
 * which passes the bytes after the version to ReadFields and its outcome to Accept. ReadFields
 * fills a temporary object, so a header that breaks off halfway never mixes with values already
 * held. Accept then either leaves the new fields in place or brings back the defaults.
 */
#include "sorption/dftmodelspecbase.h"

#include "base/regularfilein.h"
#include "sorption/dftfileread.h"

#include <cmath>
#include <cstring>
#include <istream>

namespace {

// The fixed text fields of version 0 and 1 headers: gas, identifier, type name, description.
constexpr size_t cauiFixedText[] = {4, 40, 40, 128};
// Must stay the sum of cauiFixedText, 212 bytes: ReadFields fills one buffer of this size and
// steps through it by those lengths.
constexpr size_t cuiFixedTexts = 4 + 40 + 40 + 128;
// The numbers after the version byte: category, type and geometry u16, bath temperature f64.
constexpr size_t cuiNumbers = 2 + 2 + 2 + 8;

// A fixed field up to its first NUL, its bytes taken as Latin-1 characters.
CStr Latin1Field(const char *pch, size_t uiLen) {
    // A text that fills its whole field has no NUL, so strnlen stops at uiLen instead of running
    // into the next field.
    return NDFTFileRead::Latin1ToUtf8(std::string(pch, strnlen(pch, uiLen)));
}

EDFTReadError ReadCStrText(std::istream &is, CStr &rsz) {
    // Looks ahead without consuming, so a file that ends here is reported as short and not as a
    // text in bad form.
    if (is.peek() == std::char_traits<char>::eof())
        return ceDFTReadHeaderShort;
    if (!CStr::CanRead32(is) && !CStr::CanRead16(is))
        return ceDFTReadBadHeaderValue;
    rsz.Read(is);
    if (!is)
        return ceDFTReadHeaderShort;
    // The legacy 8-bit form carries bytes of no stated code page.
    if (!NDFTFileRead::IsUtf8(rsz))
        rsz = NDFTFileRead::Latin1ToUtf8(rsz);
    return ceDFTReadOK;
}

template <typename TEnum> bool ToEnum(uint16_t ui, TEnum eNum, TEnum &re) {
    // Compared before the cast: with eNum 2 the values 0 and 1 pass, while 2 to 65535 are refused
    // and leave re as it was.
    if (ui >= static_cast<uint16_t>(eNum))
        return false;
    re = static_cast<TEnum>(ui);
    return true;
}

} // namespace

CDFTModelSpecBase::CDFTModelSpecBase() : m_eDFTVersion(ceDFTVersionUnset) { SetParamDefaults(); }

CDFTModelSpecBase::CDFTModelSpecBase(const CStr &szPath) : CDFTModelSpecBase() {
    m_fileName = szPath;
    CRegularFileIn file(szPath);
    if (file.Result() == CRegularFileIn::ceOpened)
        ReadFromStream(file.Stream());
    else
        Accept(NDFTFileRead::OpenError(file.Result()));
}

CDFTModelSpecBase::CDFTModelSpecBase(std::istream &is, const CStr &szPath) : CDFTModelSpecBase() {
    m_fileName = szPath;
    ReadFromStream(is);
}

CDFTModelSpecBase::CDFTModelSpecBase(const CDFTModelSpecBase &rhs) : CDFTModelSpecBase() { *this = rhs; }

CDFTModelSpecBase &CDFTModelSpecBase::operator=(const CDFTModelSpecBase &rhs) {
    m_eCategory = rhs.m_eCategory;
    m_eType = rhs.m_eType;
    m_eGeometry = rhs.m_eGeometry;
    m_szGas = rhs.m_szGas;
    m_szIdentifier = rhs.m_szIdentifier;
    m_szType = rhs.m_szType;
    m_szDescription = rhs.m_szDescription;
    m_dBathTemperature = rhs.m_dBathTemperature;
    m_fileName = rhs.m_fileName;
    m_valid = rhs.m_valid;
    m_eReadError = rhs.m_eReadError;
    return *this;
}

bool CDFTModelSpecBase::ReadFromStream(std::istream &is) {
    char chVersion = 0;
    return Accept(is.get(chVersion) ? ReadFields(is, static_cast<uint8_t>(chVersion)) : ceDFTReadHeaderShort);
}

bool CDFTModelSpecBase::ReadFromStream(std::istream &is, uint8_t ubVersion) {
    return Accept(ReadFields(is, ubVersion));
}

bool CDFTModelSpecBase::Accept(EDFTReadError eError) {
    if (eError != ceDFTReadOK) {
        // SetParamDefaults also resets the version, so it is saved and put back. The file name
        // needs no such step, as the defaults do not touch it.
        const EDFTVersion eVersion = m_eDFTVersion;
        SetParamDefaults();
        m_eDFTVersion = eVersion;
    }
    m_eReadError = eError;
    return m_valid;
}

// Read into a fresh header and taken over only when accepted (the version stays as it was).
EDFTReadError CDFTModelSpecBase::ReadFields(std::istream &is, uint8_t ubVersion) {
    CDFTModelSpecBase read;
    char achNumbers[cuiNumbers];
    if (!is.read(achNumbers, sizeof achNumbers))
        return ceDFTReadHeaderShort;
    // The numbers are packed without padding at offsets 0, 2, 4 and 6, so they are decoded from
    // raw bytes and not read into a struct.
    if (!ToEnum(NDFTFileRead::U16(achNumbers), ceDFTCategoryNum, read.m_eCategory) ||
        !ToEnum(NDFTFileRead::U16(achNumbers + 2), ceDFTTypeNum, read.m_eType) ||
        !ToEnum(NDFTFileRead::U16(achNumbers + 4), ceDFTGeometryNum, read.m_eGeometry))
        return ceDFTReadBadHeaderValue;
    read.m_dBathTemperature = NDFTFileRead::F64(achNumbers + 6);
    if (!std::isfinite(read.m_dBathTemperature))
        return ceDFTReadNonFinite;

    CStr *apszText[] = {&read.m_szGas, &read.m_szIdentifier, &read.m_szType, &read.m_szDescription};
    if (ubVersion < 2) {
        char achTexts[cuiFixedTexts];
        if (!is.read(achTexts, sizeof achTexts))
            return ceDFTReadHeaderShort;
        // The four texts start at offsets 0, 4, 44 and 84.
        const char *pch = achTexts;
        for (size_t i = 0; i < 4; ++i) {
            *apszText[i] = Latin1Field(pch, cauiFixedText[i]);
            pch += cauiFixedText[i];
        }
    } else {
        for (CStr *psz : apszText) {
            const EDFTReadError eError = ReadCStrText(is, *psz);
            if (eError != ceDFTReadOK)
                return eError;
        }
    }
    // The assignment below copies the file name and the valid flag as well, so both are set in the
    // temporary first; otherwise the name stored by the constructor would be lost.
    read.m_fileName = m_fileName;
    read.m_valid = true;
    *this = read;
    return ceDFTReadOK;
}

void CDFTModelSpecBase::SetParamDefaults() {
    m_eCategory = ceDFTCategoryPorosity;
    m_eType = ceDFTTypeDFT;
    m_eGeometry = ceDFTGeometrySlit;
    m_dBathTemperature = 0;
    m_eDFTVersion = ceDFTVersionUnset;
    m_valid = false;
    m_szGas.Clear();
    m_szIdentifier.Clear();
    m_szType.Clear();
    m_szDescription.Clear();
}

void CDFTModelSpecBase::SetParams(EDFTCategory eCategory, EDFTType eType, EDFTGeometry eGeometry,
                                  double dBathTemperature, const CStr &szGas, const CStr &szIdentifier) {
    // This also clears m_valid, and nothing below sets it again: parameters set by hand do not
    // count as a header that was read.
    SetParamDefaults();
    m_eCategory = eCategory;
    m_eType = eType;
    m_eGeometry = eGeometry;
    m_dBathTemperature = dBathTemperature;
    m_szGas = szGas;
    m_szIdentifier = szIdentifier;
}

bool CDFTModelSpecBase::AreStringsEqual(CStr sz1, CStr sz2) {
    return sz1.GetLength() == sz2.GetLength() && sz1.ConvertToLower().Compare(sz2.ConvertToLower()) == 0;
}

bool CDFTModelSpecBase::IsGasMatch(const CStr &szGas) const { return AreStringsEqual(szGas, m_szGas); }

bool CDFTModelSpecBase::IsTemperatureMatch(double dTemperature) const {
    // With a bath temperature of 77, 75.5 and 78.9 match, but 75 and 79 do not. A NaN never
    // matches.
    return m_dBathTemperature - 2 < dTemperature && dTemperature < m_dBathTemperature + 2;
}

bool CDFTModelSpecBase::IsBasicCompatible(const CDFTModelSpecBase &rhs) const {
    return m_eCategory == rhs.m_eCategory && m_eType == rhs.m_eType && m_eGeometry == rhs.m_eGeometry;
}

uint16_t CDFTModelSpecBase::operator==(const CDFTModelSpecBase &rhs) const {
    // Gas, bath temperature, type name and description do not count, so headers for different
    // gases can compare equal.
    return IsBasicCompatible(rhs) && AreStringsEqual(m_szIdentifier, rhs.m_szIdentifier) ? 1 : 0;
}
