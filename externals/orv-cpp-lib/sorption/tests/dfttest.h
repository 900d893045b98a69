#pragma once
// Helpers of the DFT model tests: bytes from hex text, and models read from files written into
// a temporary folder.

#include "dftmodelwriter.h"
#include "sorption/dftmodel.h"
#include "synthetickernel.h"
#include "testsupport.h"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace NDFTTest {

// "01 00ff" -> the bytes 0x01 0x00 0xff; blanks are ignored.
inline std::string Hex(const std::string &csz) {
    std::string szDigits, szBytes;
    for (char ch : csz)
        if (!isspace(static_cast<unsigned char>(ch)))
            szDigits += ch;
    if (szDigits.size() % 2 != 0)
        throw std::invalid_argument("odd hex text");
    for (size_t i = 0; i < szDigits.size(); i += 2)
        szBytes += static_cast<char>(std::stoi(szDigits.substr(i, 2), nullptr, 16));
    return szBytes;
}

inline std::string Zeros(size_t n) { return std::string(n, '\0'); }

inline std::vector<double> Values(const CNumVector<double> &vd) {
    return std::vector<double>(vd.begin(), vd.end());
}

inline std::vector<double> Row(const CNumMatrix<double> &m, size_t i) { return Values(m[i]); }

// Model pressures 0.10, 0.11, ..., 0.99.
inline std::vector<double> ModelPressures() {
    std::vector<double> vd;
    for (int k = 0; k < 90; ++k)
        vd.push_back(0.10 + 0.01 * k);
    return vd;
}

// A measured isotherm at the model pressures iFirst, iFirst + iStep, ... up to iLast (those exact
// values), with quantities on the line 2 + 3 p.
struct SMeasured {
    std::vector<double> vdPress, vdQuant;
};
inline SMeasured Measured(int iFirst, int iLast, int iStep = 1) {
    const std::vector<double> vdModel = ModelPressures();
    SMeasured m;
    for (int k = iFirst; k <= iLast; k += iStep) {
        m.vdPress.push_back(vdModel[static_cast<size_t>(k)]);
        m.vdQuant.push_back(2 + 3 * vdModel[static_cast<size_t>(k)]);
    }
    return m;
}

// A temporary folder to write model files into and read them back.
class CModelFolder {
public:
    std::string Write(const std::string &szName, const SModelFile &rFile) {
        return WriteModelFile(m_dir.Path(), szName, rFile);
    }
    std::unique_ptr<CDFTModel> Load(const std::string &szName, const SModelFile &rFile) {
        return std::make_unique<CDFTModel>(CStr(Write(szName, rFile)));
    }
    const NTest::CTempDir &Dir() const { return m_dir; }

private:
    NTest::CTempDir m_dir;
};

} // namespace NDFTTest
