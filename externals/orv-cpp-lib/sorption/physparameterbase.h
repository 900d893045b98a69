#pragma once
// CPhysParameterBase: the physical parameters of one partner of an adsorption pair, the solid
// (adsorbent) or the gas (adsorptive), as the Horvath-Kawazoe pore models use them: the atom or
// molecule diameter and the distance at zero interaction energy in ångströms, the surface
// density per cm², the polarizability and the magnetic susceptibility in cm³.

class CPhysParameterBase {
public:
    CPhysParameterBase() { SetParamDefaults(); }
    CPhysParameterBase(double dDiameter, double dZeroDia, double dDensity, double dPolarizability,
                       double dMagSuscept)
        : m_dDiameter(dDiameter), m_dZeroDia(dZeroDia), m_dDensity(dDensity),
          m_dPolarizability(dPolarizability), m_dMagSuscept(dMagSuscept) {}
    CPhysParameterBase(const CPhysParameterBase &) = default;
    CPhysParameterBase &operator=(const CPhysParameterBase &) = default;

    // Diameter 2 Å, zero-energy distance 1 Å, density 1e14 per cm², polarizability 1e-24 cm³,
    // magnetic susceptibility 1e-29 cm³.
    void SetParamDefaults() {
        m_dDiameter = 2.0;
        m_dZeroDia = 1.0;
        m_dDensity = 1e14;
        m_dPolarizability = 1e-24;
        m_dMagSuscept = 1e-29;
    }

    double GetDiameter() const { return m_dDiameter; }
    double GetZeroDia() const { return m_dZeroDia; }
    double GetDensity() const { return m_dDensity; }
    double GetPolar() const { return m_dPolarizability; }
    double GetMagSuscept() const { return m_dMagSuscept; }
    void SetDiameter(double d) { m_dDiameter = d; }
    void SetZeroDia(double d) { m_dZeroDia = d; }
    void SetDensity(double d) { m_dDensity = d; }
    void SetPolar(double d) { m_dPolarizability = d; }
    void SetMagSuscept(double d) { m_dMagSuscept = d; }

private:
    double m_dDiameter;
    double m_dZeroDia;
    double m_dDensity;
    double m_dPolarizability;
    double m_dMagSuscept;
};
