#pragma once
// CHKCalc: the micropore size distribution of the low-pressure part of an adsorption isotherm by
// the Horvath-Kawazoe method. Each relative pressure becomes the pore width whose potential model
// (slit, cylinder after Saito and Foley, or sphere) fills at that pressure, and the quantity
// adsorbed up to it the cumulative pore volume at that width. The Cheng-Yang correction replaces
// the Henry's-law assumption by a Langmuir filling term whose capacity is fitted to the whole
// isotherm. Everything is computed in the constructor; afterwards the object only answers queries.
// Bad input never throws: the result code tells.
//
// Units: relative pressure P/P0; quantity adsorbed in cm³/g STP; the density conversion factor
// in cm³ liquid per cm³ STP; diameters and widths in ångströms; the bath temperature in kelvin;
// the physical parameters in CGS units (see CPhysParameterBase).
//
// Process-wide state: the Saito-Foley coefficient tables, filled once by the first calculation
// that needs them and never changed afterwards. A forked child inherits them as they were at the
// fork and fills its own copy if they were not filled yet.

#include "num/numvector.h"
#include "sorption/physparameterbase.h"

#include <cstddef>
#include <vector>

class CHKCalc {
public:
    enum EPoreModel { ceSlit = 0, ceCylinder = 1, ceSphere = 2 };

    enum EResult {
        ceSuccess = 0,
        // Warnings: the results exist.
        ceWarnCYFewerThanTwoPoints = 1, // the correction's Langmuir fit had fewer than two points
        ceWarnCYCorrBad = 2,            // ... a correlation below 0.98 or a slope not above 0
        ceWarnCYVMTooLow = 3,           // the Langmuir capacity is reached within the points
        // Errors: nothing is computed.
        ceErrFewerThanTwoPoints = 4,
        ceErrBathTempIsZero = 5,
        // A point's width search did not end (it used all its steps, or the model gave no finite
        // pressure): that point has no results, like one outside the model's range.
        ceWarnWidthSearchFailed = 6,
    };

    struct SInput {
        std::vector<double> vdPressRel; // the points to analyse, in rising pressure
        std::vector<double> vdQuantAds;
        CPhysParameterBase adsorbent;  // the solid
        CPhysParameterBase adsorptive; // the gas
        double dDCF = 0;               // liquid volume per unit of quantity adsorbed
        double dBathTemp = 0;          // K
        EPoreModel ePoreModel = ceSlit;
        bool fSmoothDifferentials = false;
        bool fApplyChengYang = false;
        std::vector<double> vdPressRelAll; // the whole isotherm, for the correction's Langmuir fit
        std::vector<double> vdQuantAdsAll;
        bool fComputeIP = true; // otherwise dEnteredIP, in the unit of ComputeIP
        double dEnteredIP = 0;
    };

    static constexpr size_t MAX_SF_COEFF = 50;

    // Nothing computed: ceErrFewerThanTwoPoints, default parameters, DCF 1, bath temperature 0,
    // an entered interaction parameter of 1 (not used), Langmuir capacity 1, the slit model, the
    // Cheng-Yang warning flag set.
    CHKCalc();
    // Vectors of different lengths count as the points both hold.
    explicit CHKCalc(const SInput &crInput);

    // N_s A_s + N_a A_a of the two partners' dispersion constants (erg cm⁴).
    static double ComputeIP(const CPhysParameterBase &crAdsorbent, const CPhysParameterBase &crAdsorptive);

    // One value per point: the effective pore width, the cumulative pore volume and dV/dw; 0 for a
    // point without a width. Empty after an error.
    void GetPoreDiameters(CNumVector<double> &rvdX) const { rvdX = adPoreDia; }
    void GetCumulativeVolume(CNumVector<double> &rvdCuml) const { rvdCuml = adCumlVol; }
    void GetDifferentialVolume(CNumVector<double> &rvdDeriv) const { rvdDeriv = ad_dVdDVol; }

    // The correction was asked for and its Langmuir capacity is valid.
    bool CanUseChenYangCorrection() const { return m_fApplyChengYangCorrection && m_fValidLangVM; }

    bool HasError() const { return m_eResult == ceErrFewerThanTwoPoints || m_eResult == ceErrBathTempIsZero; }
    bool HasWarningOrError() const { return m_eResult != ceSuccess; }
    EResult ErrorCode() const { return m_eResult; }
    const CPhysParameterBase &GetAdsorptive() const { return m_cAdsorptive; }
    const CPhysParameterBase &GetAdsorbent() const { return m_cAdsorbent; }
    double GetLangmuirVM() const { return m_dLangVM; }
    double GetMaxPoreVol() const { return m_dMaxPoreVol; }
    double GetPressAtMaxPoreVol() const { return m_dPressAtMaxPoreVol; }
    double GetMedianPoreDiameter() const { return m_dMedPoreDia; }
    double GetAdsorptiveDispersionConst() const { return m_cdAa; }
    double GetAdsorbentDispersionConst() const { return m_cdAs; }
    double GetDCF() const { return m_cdDCF; }
    size_t numPts() const { return m_vdPressRel.size(); }
    // Some width came out smaller than the one before it.
    bool HasChenYangWarning() const { return m_fCYCorrWarning; }
    const std::vector<double> &GetPressures() const { return m_vdPressRel; }
    const std::vector<double> &GetQuantityAds() const { return m_vdQuantAds; }
    // The interaction parameter scaled to ångströms (× 1e32), and the factors in front of the slit
    // and cylinder models; 0 before they are computed.
    double GetInteractionParameter() const { return m_cdInteractionParameter; }
    double GetSlitCoefficient() const { return m_cdSlitCoeff; }
    double GetCylinderCoefficient() const { return m_cdCylCoeff; }

    // The Saito-Foley coefficients α_k and β_k, filled by the first calculation with a bath
    // temperature; sm_fInitSatioFoley tells whether they are.
    static double sm_dAlpha[MAX_SF_COEFF];
    static double sm_dBeta[MAX_SF_COEFF];
    static bool sm_fInitSatioFoley;

private:
    // Sets m_dLangVM and m_fValidLangVM from the whole isotherm, and the result on a failed fit.
    void ComputeLangmuirVM(const std::vector<double> &cvdPressAll, const std::vector<double> &cvdQuantAll);
    // The nucleus-to-nucleus width of every point (0 where there is none).
    void ComputeWidths();
    // False when the search for the width that fills at p, from L0, does not end.
    bool SearchWidth(double p, double L0, double dTerm, double &rdWidth) const;
    // Widths, volumes and differentials from the nucleus-to-nucleus widths; then the summaries.
    void ComputeVolumes();
    void ComputeSummaries();
    // ln(P/P0) at which a pore of nucleus-to-nucleus width L fills; 0 for an unknown model.
    double HK_Equation(double L) const;
    double HK_SlitEquation(double L) const;
    double HK_CylinderEquation(double L) const;
    double HK_SphereEquation(double L) const;
    static void InitSaitoFoley();

    EResult m_eResult;
    CNumVector<double> adPoreDia;
    CNumVector<double> adCumlVol;
    CNumVector<double> ad_dVdDVol;
    double m_dMaxPoreVol = 0;
    double m_dPressAtMaxPoreVol = 0;
    double m_dMedPoreDia = 0;

    double m_cdInteractionParameter = 0;
    double m_cdDSum = 0;
    double m_cdDo = 0;
    double m_cdDo3 = 0;
    double m_cdDo4 = 0;
    double m_cdDo6 = 0;
    double m_cdDo9 = 0;
    double m_cdSIGMA = 0;
    double m_cdSIGMA_4 = 0;
    double m_cdSIGMA_10 = 0;
    double m_cdDensityS = 0;
    double m_cdDensityA = 0;
    double m_cdAs = 0;
    double m_cdAa = 0;
    double m_cdSlitCoeff = 0;
    double m_cdCylCoeff = 0;
    double m_cdSphereEp1 = 0;
    double m_cdSphereEp2 = 0;

    const bool m_fApplyChengYangCorrection;
    bool m_fValidLangVM = false;
    bool m_fCYCorrWarning;
    const bool m_fSmoothDifferentials;

    const EPoreModel m_cePoreModel;
    const CPhysParameterBase m_cAdsorptive;
    const CPhysParameterBase m_cAdsorbent;
    const double m_cdDCF;
    const double m_cdBathTemp;
    const double m_dEnteredIP;
    const bool m_fComputeIP;
    double m_dLangVM = 1;
    const std::vector<double> m_vdPressRel;
    const std::vector<double> m_vdQuantAds;
};

// dPressure / dQuantity, the y of the Langmuir line; 0 when dQuantity is 0.
double LangmuirTransform(double dPressure, double dQuantity);
