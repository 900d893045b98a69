/*
 * Turns a plain description of a DFT model into the exact bytes of a model file, intact or with
 * one chosen defect. The header bytes come first and the body is appended to them, both through
 * small helpers that add values to the end of a string, so the order of the calls is the file
 * layout. Defects are made either by cutting the finished bytes or by altering a copy of the
 * description and serializing that.
 */
#include "dftmodelwriter.h"

#include "base/utf8convert.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

namespace NDFTTest {

namespace {

constexpr uint32_t cuiOverLimit = 10000001;
constexpr uint32_t cuiBeyondFile = 9999999;
constexpr size_t cuiLargeCount = 4000;

// Shifting instead of copying memory gives the same file on a host of either byte order: 0x0102 in
// two bytes becomes 02 01. uiBytes must not exceed 8, the width of ui.
void PutLittleEndian(std::string &rsz, uint64_t ui, size_t uiBytes) {
    for (size_t i = 0; i < uiBytes; ++i)
        rsz += static_cast<char>((ui >> (8 * i)) & 0xFF);
}

void PutU16(std::string &rsz, uint16_t ui) { PutLittleEndian(rsz, ui, 2); }
void PutU32(std::string &rsz, uint32_t ui) { PutLittleEndian(rsz, ui, 4); }
void PutF64(std::string &rsz, double d) {
    uint64_t ui;
    // Copies the bit pattern, so NaN and infinity reach the file unchanged.
    memcpy(&ui, &d, sizeof ui);
    PutLittleEndian(rsz, ui, 8);
}
void PutF64s(std::string &rsz, const std::vector<double> &vd) {
    for (double d : vd)
        PutF64(rsz, d);
}

// A text that fills the field gets no closing NUL; "N2" in 4 bytes is 4E 32 00 00.
std::string FixedField(const std::string &sz, size_t uiLen) {
    std::string szField = sz.substr(0, uiLen);
    szField.resize(uiLen, '\0');
    return szField;
}

// Tag 0xe0, version 1, the byte size of the UTF-16 units with their closing NUL, the units.
std::string CStrForm(const std::string &sz) {
    std::string szUnits;
    for (wchar_t wch : NUtf8::ToWide(sz)) {
        const uint32_t ui = static_cast<uint32_t>(wch);
        // Where wchar_t has 32 bits, a character beyond 0xFFFF has to be split into a surrogate
        // pair: 0x1F600 becomes D83D DE00. With a 16-bit wchar_t the units already fit and are
        // copied as they are.
        if (ui < 0x10000) {
            PutU16(szUnits, static_cast<uint16_t>(ui));
        } else {
            PutU16(szUnits, static_cast<uint16_t>(0xD800 + ((ui - 0x10000) >> 10)));
            PutU16(szUnits, static_cast<uint16_t>(0xDC00 + ((ui - 0x10000) & 0x3FF)));
        }
    }
    std::string szForm(1, '\xe0');
    PutU16(szForm, 1);
    // An empty text is the one case without a closing NUL: its size is 0 and nothing follows.
    if (szUnits.empty()) {
        PutU32(szForm, 0);
        return szForm;
    }
    // The NUL goes in before the size is taken, so it is counted: "N2" has size 6.
    PutU16(szUnits, 0);
    PutU32(szForm, static_cast<uint32_t>(szUnits.size()));
    return szForm + szUnits;
}

std::string Texts(const SModelFile &rFile) {
    if (rFile.oszRawTexts)
        return *rFile.oszRawTexts;
    if (rFile.ubVersion < 2)
        return FixedField(rFile.szGas, 4) + FixedField(rFile.szIdentifier, 40) +
               FixedField(rFile.szTypeName, 40) + FixedField(rFile.szDescription, 128);
    return CStrForm(rFile.szGas) + CStrForm(rFile.szIdentifier) + CStrForm(rFile.szTypeName) +
           CStrForm(rFile.szDescription);
}

// An override changes only the announced number; the values written after it stay as many as the
// vector holds.
uint32_t Count(const std::optional<uint32_t> &oui, size_t uiTrue) {
    return oui ? *oui : static_cast<uint32_t>(uiTrue);
}

} // namespace

std::string HeaderBytes(const SModelFile &rFile) {
    std::string sz(1, static_cast<char>(rFile.ubVersion));
    PutU16(sz, rFile.uiCategory);
    PutU16(sz, rFile.uiType);
    PutU16(sz, rFile.uiGeometry);
    PutF64(sz, rFile.dBathTemperature);
    return sz + Texts(rFile);
}

// The kernel's length is not checked against rows times columns, so a caller must supply a
// matching kernel to get a consistent file.
std::string FileBytes(const SModelFile &rFile) {
    std::string sz = HeaderBytes(rFile);
    PutF64(sz, rFile.dRhoMin);
    PutU32(sz, Count(rFile.ouiPressureCount, rFile.vdPressures.size()));
    PutF64s(sz, rFile.vdPressures);
    PutU32(sz, Count(rFile.ouiClassCount, rFile.vdClasses.size()));
    PutF64s(sz, rFile.vdClasses);
    // Taken from the vectors, not from the overrides above, so a false pressure or class count
    // leaves the kernel's dimensions true.
    PutU32(sz, Count(rFile.ouiRowCount, rFile.vdPressures.size()));
    PutU32(sz, Count(rFile.ouiColumnCount, rFile.vdClasses.size()));
    PutF64s(sz, rFile.vdKernel);
    return sz;
}

std::string BrokenFileBytes(const SModelFile &rFile, EDefect eDefect) {
    // The swaps below need two elements, and the kernel cases need a value to cut or overwrite.
    if (rFile.vdPressures.size() < 2 || rFile.vdClasses.size() < 2 || rFile.vdKernel.empty())
        throw std::invalid_argument("BrokenFileBytes: the file needs two pressures and two classes");
    SModelFile broken = rFile;
    switch (eDefect) {
    case ceCutInHeader:
        return HeaderBytes(rFile).substr(0, HeaderBytes(rFile).size() - 1);
    case ceCutInKernel: {
        const std::string sz = FileBytes(rFile);
        // Kernel values come last and take 8 bytes each, so dropping 4 leaves half of the final
        // one.
        return sz.substr(0, sz.size() - 4);
    }
    case cePressuresOverLimit:
        broken.ouiPressureCount = cuiOverLimit;
        break;
    case ceClassesOverLimit:
        broken.ouiClassCount = cuiOverLimit;
        break;
    case ceCountBeyondFile:
        broken.ouiPressureCount = cuiBeyondFile;
        break;
    case ceExtraKernelRow:
        broken.ouiRowCount = static_cast<uint32_t>(rFile.vdPressures.size() + 1);
        break;
    case ceKernelTooLarge:
        // Each count alone stays below cuiOverLimit; only their product is large.
        broken.vdPressures.assign(cuiLargeCount, 0.5);
        broken.vdClasses.assign(cuiLargeCount, 10.0);
        broken.vdKernel.clear(); // refused before the kernel is read
        break;
    case ceNaNInKernel:
        broken.vdKernel[0] = std::numeric_limits<double>::quiet_NaN();
        break;
    case ceInfiniteBathTemperature:
        broken.dBathTemperature = std::numeric_limits<double>::infinity();
        break;
    case ceClassesOutOfOrder:
        // Has an effect only if the first two classes differ; the same holds for the pressures
        // below.
        std::swap(broken.vdClasses[0], broken.vdClasses[1]);
        break;
    case cePressuresOutOfOrder:
        std::swap(broken.vdPressures[0], broken.vdPressures[1]);
        break;
    case ceZeroPoreWidth:
        broken.uiCategory = 0;
        broken.vdClasses[0] = 0;
        break;
    case ceCategoryOutOfRange:
        broken.uiCategory = 2;
        break;
    case ceGeometryOutOfRange:
        broken.uiGeometry = 2;
        break;
    case ceTextNotCStr:
        broken.ubVersion = 2;
        // Its first byte is 0x4E where the tag 0xe0 belongs, and the body follows directly after
        // these two bytes.
        broken.oszRawTexts = "N2";
        break;
    }
    return FileBytes(broken);
}

std::string WriteBytes(const std::string &szDir, const std::string &szName, const std::string &szBytes) {
    const std::string szPath = szDir + "/" + szName;
    // Binary mode keeps a 0x0A byte from being expanded to a line ending on Windows.
    std::ofstream os(szPath, std::ios::binary | std::ios::trunc);
    os.write(szBytes.data(), static_cast<std::streamsize>(szBytes.size()));
    // Flushing first brings out errors of buffered writes; a failed open is caught here too.
    if (!os.flush())
        throw std::runtime_error("cannot write " + szPath);
    return szPath;
}

std::string WriteModelFile(const std::string &szDir, const std::string &szName, const SModelFile &rFile) {
    return WriteBytes(szDir, szName, FileBytes(rFile));
}

} // namespace NDFTTest
