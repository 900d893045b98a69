#pragma once
// The free space of a sample tube: the gas-filled volume around the sample, reduced to standard
// temperature (a volume V at T counts as V · Tstd / T). The warm (ambient) free space has the
// whole tube at the manifold's temperature; the cold (analysis) free space has the sample part
// in the bath. Each source gives the two, the free-space factor of the dosing equations that
// take a non-ideality factor, and the sample port's free space, which the getters add on request.
//
// Units: cm³ reduced to 273.1499938964844 K. Values are fixed once built.

class CPoAndT;

class CFreeSpace {
public:
    CFreeSpace(double dAmbientFS, double dAnalysisFS, double dFSFactor, double dPortFS)
        : m_dAmbientFS(dAmbientFS), m_dAnalysisFS(dAnalysisFS), m_dFSFactor(dFSFactor), m_dPortFS(dPortFS) {}
    virtual ~CFreeSpace() = default;

    double GetAmbientFS(bool fAdjust) const { return m_dAmbientFS + (fAdjust ? m_dPortFS : 0); }
    double GetAnalysisFS(bool fAdjust) const { return m_dAnalysisFS + (fAdjust ? m_dPortFS : 0); }
    double GetFSFactor() const { return m_dFSFactor; }

protected:
    void SetFreeSpace(double dAmbientFS, double dAnalysisFS) {
        m_dAmbientFS = dAmbientFS;
        m_dAnalysisFS = dAnalysisFS;
    }

private:
    double m_dAmbientFS;
    double m_dAnalysisFS;
    double m_dFSFactor;
    double m_dPortFS;
};

// Entered by the user.
class CEnteredFreeSpace : public CFreeSpace {
public:
    using CFreeSpace::CFreeSpace;
};

// Measured by the instrument.
class CMeasuredFreeSpace : public CFreeSpace {
public:
    using CFreeSpace::CFreeSpace;
};

// A blank tube's free spaces less the sample's volume (mass / density; none without a positive
// density), reduced at the ambient and at the analysis temperature of crPoAndT. A temperature
// not above 0 (a failed source) takes nothing off its free space.
class CCalculatedFreeSpace : public CFreeSpace {
public:
    CCalculatedFreeSpace(const CPoAndT &crPoAndT, double dBlankAmbientFS, double dBlankAnalysisFS,
                         double dSampleMass, double dSampleDensity, double dFSFactor, double dPortFS);
};
