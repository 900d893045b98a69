#pragma once
// Writes DFT model files for tests: the header in either form (fixed Latin-1 fields for versions
// 0 and 1, binary CStr texts from version 2), the body from plain vectors, and files broken on
// purpose. Model files are made only here, from data a test chooses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace NDFTTest {

struct SModelFile {
    uint8_t ubVersion = 2;
    uint16_t uiCategory = 0; // EDFTCategory
    uint16_t uiType = 0;     // EDFTType
    uint16_t uiGeometry = 0; // EDFTGeometry
    double dBathTemperature = 77.35;
    // Versions 0 and 1: the bytes as given, cut or padded with NUL to 4, 40, 40 and 128 bytes.
    // From version 2: UTF-8 texts written in the binary CStr form, with exactly as many UTF-16
    // units as the text needs.
    std::string szGas = "N2";
    std::string szIdentifier = "synthetic";
    std::string szTypeName = "DFT";
    std::string szDescription;
    // When set, written in place of the four texts.
    std::optional<std::string> oszRawTexts;

    double dRhoMin = 0.01;
    std::vector<double> vdPressures;
    std::vector<double> vdClasses;
    std::vector<double> vdKernel; // one row per pressure, one column per class, row after row
    // When set, written in place of the true counts.
    std::optional<uint32_t> ouiPressureCount, ouiClassCount, ouiRowCount, ouiColumnCount;
};

// What is wrong with a broken file.
enum EDefect {
    ceCutInHeader,             // ends one byte before the header is complete
    ceCutInKernel,             // ends in the middle of the last kernel value
    cePressuresOverLimit,      // announces 10,000,001 pressures
    ceClassesOverLimit,        // announces 10,000,001 classes
    ceCountBeyondFile,         // announces 9,999,999 pressures, far more than the file holds
    ceExtraKernelRow,          // one kernel row more than pressures
    ceKernelTooLarge,          // 4,000 pressures and classes: a kernel of 16,000,000 values
    ceNaNInKernel,             // the first kernel value is NaN
    ceInfiniteBathTemperature, // the header's bath temperature is +infinity
    ceClassesOutOfOrder,       // the first two classes swapped
    cePressuresOutOfOrder,     // the first two pressures swapped
    ceZeroPoreWidth,           // the first class of a porosity kernel is 0
    ceCategoryOutOfRange,      // category 2
    ceGeometryOutOfRange,      // geometry 2
    ceTextNotCStr,             // a version 2 header whose first text has no CStr tag
};

std::string HeaderBytes(const SModelFile &rFile);
std::string FileBytes(const SModelFile &rFile);
// rFile (at least two pressures and classes) with the defect.
std::string BrokenFileBytes(const SModelFile &rFile, EDefect eDefect);

// Writes the bytes to szDir/szName and returns the path.
std::string WriteBytes(const std::string &szDir, const std::string &szName, const std::string &szBytes);
std::string WriteModelFile(const std::string &szDir, const std::string &szName, const SModelFile &rFile);

} // namespace NDFTTest
