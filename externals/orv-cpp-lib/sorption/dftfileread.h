#pragma once
// Decoding helpers of the DFT model file reader: little-endian numbers from raw bytes, and the
// texts of a header turned into UTF-8.

#include "base/regularfilein.h"
#include "sorption/dftmodelspecbase.h"

#include <cstdint>
#include <string>

namespace NDFTFileRead {

// Why a file that did not open is refused.
EDFTReadError OpenError(CRegularFileIn::EOpen eOpen);

uint16_t U16(const char *pch);
uint32_t U32(const char *pch);
double F64(const char *pch);

// Each byte is the Latin-1 character of the same number.
std::string Latin1ToUtf8(const std::string &sz);
// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string &sz);

} // namespace NDFTFileRead
