#pragma once
// CDFTModelSpecBase: the header of a DFT model file (a kernel of theoretical isotherms computed
// elsewhere): gas, bath temperature, category, type, pore geometry and descriptive texts, and
// the tests that match a header against an analysis or another header.
//
// The header is the start of the model file, all numbers little-endian:
//   version u8, category u16, type u16, geometry u16, bath temperature f64, then four texts
//   (gas, identifier, type name, description): for versions 0 and 1 fixed fields of 4, 40, 40
//   and 128 bytes, each ending at its first NUL or at its end, read as Latin-1; for version 2
//   and above each in the binary CStr form.
// Files come from outside: a header is taken only when it is complete, its enumerations are in
// range and its bath temperature is finite; otherwise nothing of it is kept and it is not valid.

#include "base/cstr.h"

#include <cstdint>
#include <iosfwd>

enum EDFTCategory : int32_t {
    ceDFTCategoryPorosity = 0,
    ceDFTCategorySurfaceEnergy = 1,
    ceDFTCategoryNum = 2
};
enum EDFTType : int32_t { ceDFTTypeDFT = 0, ceDFTTypeClassical = 1, ceDFTTypeNum = 2 };
enum EDFTGeometry : int32_t { ceDFTGeometrySlit = 0, ceDFTGeometryCylinder = 1, ceDFTGeometryNum = 2 };

// Why a model file was refused: the first problem met, front to back.
enum EDFTReadError : int32_t {
    ceDFTReadOK = 0,
    ceDFTReadCannotOpen = 1,        // missing, or not readable
    ceDFTReadNotRegularFile = 2,    // a folder, FIFO or device
    ceDFTReadHeaderShort = 3,       // the file ends inside the header
    ceDFTReadBadHeaderValue = 4,    // category, type or geometry out of range, or a text not in CStr form
    ceDFTReadCountOverLimit = 5,    // more than 10,000,000 pressures or classes
    ceDFTReadBodyShort = 6,         // the file ends before what its counts announce
    ceDFTReadShapeMismatch = 7,     // kernel rows or columns differ from the pressure or class count
    ceDFTReadKernelTooLarge = 8,    // more than 10,000,000 kernel values
    ceDFTReadNonFinite = 9,         // a NaN or infinity
    ceDFTReadOutOfOrder = 10,       // pressures or classes decrease
    ceDFTReadNonPositiveClass = 11, // a pore width of zero or below
};

class CDFTModelSpecBase {
public:
    enum EDFTVersion : int32_t { ceDFTVersionUnset = 0, ceDFTVersion2 = 1, ceDFTVersion3 = 2 };

    // Defaults, no file name, not valid.
    CDFTModelSpecBase();
    // Reads the header of the file at szPath; opening never blocks, and only a regular file is read.
    explicit CDFTModelSpecBase(const CStr &szPath);
    // Reads the header from is at its position; a failed stream is not read.
    CDFTModelSpecBase(std::istream &is, const CStr &szPath);
    // Copying carries everything but the version: a copy starts unset, an assigned header keeps
    // its own.
    CDFTModelSpecBase(const CDFTModelSpecBase &rhs);
    CDFTModelSpecBase &operator=(const CDFTModelSpecBase &rhs);

    // Reads the version byte and the rest of the header; true and valid when it was accepted. A
    // refused header leaves the defaults (and the file name); reading never sets the version.
    bool ReadFromStream(std::istream &is);

    // Category, type, geometry and bath temperature 0, version unset, empty texts, not valid.
    void SetParamDefaults();
    // Defaults, then these values (type name and description empty).
    void SetParams(EDFTCategory eCategory, EDFTType eType, EDFTGeometry eGeometry, double dBathTemperature,
                   const CStr &szGas, const CStr &szIdentifier);

    // Same length and equal once both are in lower case, byte by byte.
    static bool AreStringsEqual(CStr sz1, CStr sz2);
    bool IsGasMatch(const CStr &szGas) const;
    // Within 2 of the bath temperature, both bounds excluded.
    bool IsTemperatureMatch(double dTemperature) const;
    // Same category, type and geometry.
    bool IsBasicCompatible(const CDFTModelSpecBase &rhs) const;
    // 1 when basic-compatible with equal identifiers, else 0.
    uint16_t operator==(const CDFTModelSpecBase &rhs) const;
    uint16_t operator!=(const CDFTModelSpecBase &rhs) const { return *this == rhs ? 0 : 1; }

    void SetCategory(EDFTCategory eCategory) { m_eCategory = eCategory; }
    EDFTCategory Category() const { return m_eCategory; }
    EDFTType Type() const { return m_eType; }
    EDFTGeometry Geometry() const { return m_eGeometry; }
    double BathTemperature() const { return m_dBathTemperature; }
    const CStr &Gas() const { return m_szGas; }
    const CStr &Identifier() const { return m_szIdentifier; }
    const CStr &GetTypeName() const { return m_szType; }
    const CStr &GetDescription() const { return m_szDescription; }
    const CStr &GetFileName() const { return m_fileName; }
    bool IsValid() const { return m_valid; }
    // Why the last read refused the header (ceDFTReadOK when it was accepted or none was read).
    EDFTReadError GetReadError() const { return m_eReadError; }
    void SetDFTVersion3(bool fVersion3) { m_eDFTVersion = fVersion3 ? ceDFTVersion3 : ceDFTVersion2; }
    EDFTVersion GetDFTVersion() const { return m_eDFTVersion; }

protected:
    // The fields after the version byte; true when all were read and accepted.
    bool ReadFromStream(std::istream &is, uint8_t ubVersion);

private:
    EDFTReadError ReadFields(std::istream &is, uint8_t ubVersion);
    // Records the outcome; a refused header falls back to the defaults, keeping the file name
    // and the version.
    bool Accept(EDFTReadError eError);

    EDFTCategory m_eCategory;
    EDFTType m_eType;
    EDFTGeometry m_eGeometry;
    CStr m_szGas;
    CStr m_szIdentifier;
    CStr m_szType;
    CStr m_szDescription;
    double m_dBathTemperature;
    EDFTVersion m_eDFTVersion;
    CStr m_fileName;
    bool m_valid;
    EDFTReadError m_eReadError = ceDFTReadOK;
};
