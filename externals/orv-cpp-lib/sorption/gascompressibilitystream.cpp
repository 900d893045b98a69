// The binary stream form of CGasCompressibilityTable: a version byte, the scalars the version
// has, the grids, Z and the curves; little-endian, no padding.
#include "sorption/gascompressibilitytable.h"

#include <algorithm>
#include <vector>

namespace {

template <typename T> void Put(std::ostream &os, T value) {
    os.write(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T> void Take(std::istream &is, T &rValue) {
    is.read(reinterpret_cast<char *>(&rValue), sizeof rValue);
}

} // namespace

int16_t CGasCompressibilityTable::Write(std::ostream &os) const {
    Put(os, static_cast<uint8_t>(GetVersion()));
    Put(os, m_iNumberOfAtoms);
    Put(os, m_dMolecularWeight);
    Put(os, m_dMassFlowConstant);
    Put(os, m_iNeedKalrez);
    Put(os, m_dHardSphereDiameter);
    Put(os, m_dThermalConductivity);
    Put(os, m_dSpecificHeatCapacity);
    Put(os, m_dCriticalTemperature);
    Put(os, m_dCriticalPressure);
    Put(os, m_dTriplePointTemperature);
    Put(os, m_dTriplePointPressure);
    m_adPressures.Write(os);
    m_adTemperatures.Write(os);
    // Every row as long as the matrix is wide, a short row padded with 0 (missing), so that a
    // reader always finds the values where the shape says. Rows of no value (a table without
    // temperatures) go as no rows: a reader takes rows without columns only where the stream
    // still holds a value's bytes for each, and they answer as no Z does.
    const CNumMatrix<double> &aadZ = m_aadCompressibility;
    const size_t nRows = aadZ.Columns() == 0 ? 0 : aadZ.Rows();
    Put(os, static_cast<int32_t>(nRows));
    Put(os, static_cast<int32_t>(aadZ.Columns()));
    for (size_t i = 0; i < nRows; ++i) {
        const size_t nStored = std::min(aadZ[i].Dim(), aadZ.Columns());
        os.write(reinterpret_cast<const char *>(aadZ[i].Data()),
                 static_cast<std::streamsize>(nStored * sizeof(double)));
        const std::vector<double> adPad(aadZ.Columns() - nStored, 0.0);
        os.write(reinterpret_cast<const char *>(adPad.data()),
                 static_cast<std::streamsize>(adPad.size() * sizeof(double)));
    }
    m_adSaturationPressure.Write(os);
    m_adSublimationPressure.Write(os);
    m_adSurfaceTension.Write(os);
    m_adMolarVolume.Write(os);
    return os.fail() ? 0 : 1;
}

int16_t CGasCompressibilityTable::Read(std::istream &is) {
    // Read aside, so that a failure leaves this table as it was.
    CGasCompressibilityTable cNew;
    uint8_t uiVersion = 0;
    Take(is, uiVersion);
    if (uiVersion > 6)
        Take(is, cNew.m_iNumberOfAtoms);
    if (uiVersion > 2) {
        Take(is, cNew.m_dMolecularWeight);
        if (uiVersion > 3)
            Take(is, cNew.m_dMassFlowConstant);
        if (uiVersion > 4)
            Take(is, cNew.m_iNeedKalrez);
        Take(is, cNew.m_dHardSphereDiameter);
        if (uiVersion > 5)
            Take(is, cNew.m_dThermalConductivity);
        if (uiVersion > 6)
            Take(is, cNew.m_dSpecificHeatCapacity);
        Take(is, cNew.m_dCriticalTemperature);
        Take(is, cNew.m_dCriticalPressure);
        Take(is, cNew.m_dTriplePointTemperature);
        Take(is, cNew.m_dTriplePointPressure);
    }
    // Counts above 10,000,000 values, and negative ones, set failbit before anything is allocated.
    cNew.m_adPressures.Read(is);
    cNew.m_adTemperatures.Read(is);
    cNew.m_aadCompressibility.Read(is);
    cNew.InitializeRows();
    if (uiVersion == 2) {
        // The mnemonic of version 2 is skipped; bytes that are no text mean a broken stream.
        if (is.good() && !CStr::CanRead32(is) && !CStr::CanRead16(is))
            is.setstate(std::ios::failbit);
        CStr szMnemonic;
        szMnemonic.Read(is);
    }
    if (uiVersion > 1) {
        cNew.m_adSaturationPressure.Read(is);
        if (uiVersion > 2)
            cNew.m_adSublimationPressure.Read(is);
        cNew.m_adSurfaceTension.Read(is);
        cNew.m_adMolarVolume.Read(is);
    }
    if (!is.good())
        return 0;
    TakeContents(std::move(cNew));
    return 1;
}
