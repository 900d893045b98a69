#pragma once
// CSimulateExpansion: the pressure at which a gas expansion from the sample chamber into the
// reference chamber (or back) comes to rest, for a real gas. The chambers and an insert expand with
// the temperature; the insert and a further volume take room in the sample chamber; the gas's
// compressibility comes from the pycnometry library.

#include "base/cstr.h"

class CSimulateExpansion {
public:
    // Volumes in cm3 at their reference temperatures (degrees C), linear expansion coefficients per
    // degree C; dVB is occupied sample-chamber volume that does not change with the temperature.
    CSimulateExpansion(double dVS, double dVR, double dAlphaC, double dT0C, double dVI, double dAlphaI,
                       double dT0I, double dVB);
    virtual ~CSimulateExpansion() = default;

    // The common pressure (psia) after the expansion from dPS in the sample chamber and dPR in the
    // reference chamber (psia) at dT (degrees C). Meaningless unless the free volumes add up to more
    // than 0; it returns within a bounded number of steps whatever it is given.
    double EquilPressure(double dPS, double dPR, double dT, const CStr &cszGas) const;

private:
    double m_dVS;     // sample chamber
    double m_dVR;     // reference chamber
    double m_dAlphaC; // of the chambers
    double m_dT0C;    // of the chamber volumes
    double m_dVI;     // insert
    double m_dAlphaI; // of the insert
    double m_dT0I;    // of the insert volume
    double m_dVB;     // further occupied volume
};
