#pragma once
// The dosing equations of a volumetric analysis: the gas held in a free space at a pressure, so
// the quantity adsorbed from the quantity dosed and back, in three forms: with a non-ideality
// factor, with a single free space, and with a gas property table for the compressibility Z.
// CGasCalculation also corrects a volume for the pressure transducer's deflection;
// CGasCalculationHTP adds a sample port at its own temperature. ThermalTranspirationPressure
// turns a transducer's reading into the pressure at a colder sample.
//
// Units: mmHg absolute, K, cm³; free spaces reduced to standard temperature (freespace.h);
// quantities of gas in cm³ STP. Standard conditions are those of gasconstants.h. Nothing is
// reported: a Z of 0 or less is taken as 1 (ideal gas), and the guards named below give their
// finite value instead of a division by zero.

class CGasCompressibilityBase;

class CGasCalculation {
public:
    CGasCalculation(double dXDCRDeflection, double dXDCRThreshold)
        : m_dXDCRDeflection(dXDCRDeflection), m_dXDCRDeflectionThreshold(dXDCRThreshold) {}
    virtual ~CGasCalculation() = default;

    void SetTransducerDeflection(double dDeflection, double dThreshold) {
        m_dXDCRDeflection = dDeflection;
        m_dXDCRDeflectionThreshold = dThreshold;
    }
    // Either pointer may be null.
    void GetTransducerDeflection(double *pdDeflection, double *pdThreshold) const;

    // From pressure · volume / temperature (mmHg · cm³ / K) to cm³ STP, and back.
    static double cm3_STP(double x);
    static double cm3(double x);

    // The part of the cold free space that is in the bath: the two free spaces solved for the
    // volume at the analysis temperature, limited to 0 … dColdFS_STDT. All of it when the two
    // temperatures are within 1e-6 K, or when the ambient temperature is not above 0.
    static double ColdFreeVolume(double dWarmFS_STDT, double dColdFS_STDT, double dAmbientT,
                                 double dAnalysisT);

    // With a non-ideality factor α per mmHg, its correction c and the free-space factor f
    // (mmHg · cm³ / K): (P / Tstd) (cold FS − f · part + P · part · α · (1 − c)).
    static double MolesInFreeSpace(double dColdFS_STDT, double dColdPart, double dPressure,
                                   double dNonideality, double dNonidealityCorrection,
                                   double dFreeSpaceFactor);
    // The same in cm³ STP, the cold part taken at an ambient 298 K; above a bath of 170 K the
    // gas counts as ideal there (c and f taken as 0).
    static double VolumeInFreeSpace(double dWarmFreeSpace, double dColdFreeSpace, double dPressure,
                                    double dBathTemperature, double dNonideality,
                                    double dNonidealityCorrection, double dFreeSpaceFactor);
    static double QuantityDosed(double dQuantityAdsorbed, double dAmbientFreeSpace, double dAnalysisFreeSpace,
                                double dAbsolutePressure, double dAnalysisTemperature, double dNonideality,
                                double dNonidealityCorrection, double dFreeSpaceFactor);
    static double VolumeAdsorbed(double dVolumeDosed, double dWarmFreeSpace, double dColdFreeSpace,
                                 double dPressure, double dBathTemperature, double dNonideality,
                                 double dNonidealityCorrection, double dFreeSpaceFactor);

    // A single free space: FS · P · (1 + P · α) / 760 is in it.
    static double ZephraQuantityDosed(double dQuantityAdsorbed, double dAnalysisFreeSpace,
                                      double dAbsolutePressure, double dNonideality);
    static double ZephraQuantityAdsorbed(double dQuantityDosed, double dAnalysisFreeSpace,
                                         double dAbsolutePressure, double dNonideality);
    // A single free space of ideal gas.
    static double Chemi7360QuantityAdsorbed(double dQuantityDosed, double dFreeSpace, double dSamplePressure);

    // With the table's Z at each temperature (mmHg · cm³ / K):
    // (P / Tstd) ((FS − part) / Zamb + part / Zanl).
    static double MolesInFreeSpace(double dAnalysisFS_STDT, double dAnalysisPart, double dPressure,
                                   double dAmbientTemperature, double dAnalysisTemperature,
                                   const CGasCompressibilityBase &z);
    static double VolumeInFreeSpace(double dAmbientFS_STDT, double dAnalysisFS_STDT, double dPressure,
                                    double dAmbientTemperature, double dAnalysisTemperature,
                                    const CGasCompressibilityBase &z);
    static double VolumeDosed(double dVolumeAdsorbed, double dAmbientFreeSpace, double dAnalysisFreeSpace,
                              double dPressure, double dAmbientTemperature, double dAnalysisTemperature,
                              const CGasCompressibilityBase &z);
    // The quantity dosed less the gas in the free space, then corrected for the volume of the
    // adsorbed phase with the liquid molar volume (cm³/mol; 0 leaves it out). The correction is
    // skipped where Z at the analysis temperature is missing, that temperature is not above 0,
    // or the correction's divisor is not positive.
    static double VolumeAdsorbed(double dVolumeDosed, double dAmbientFreeSpace, double dAnalysisFreeSpace,
                                 double dPressure, double dAmbientTemperature, double dAnalysisTemperature,
                                 const CGasCompressibilityBase &z, double dMolarVolume);

    // The gas in a volume at P and T: P V / (T Z) · Tstd / 760; 0 for a temperature not above 0.
    static double GasQuantity(double dPressure, double dVolume, double dTemperature,
                              const CGasCompressibilityBase &z);
    // The volume that holds a quantity at P and T, the inverse; 0 for a pressure not above 0.
    static double GasVolume(double dQuantity, double dPressure, double dTemperature,
                            const CGasCompressibilityBase &z);

    // The volume less the transducer's deflection: all of it at zero pressure, none from the
    // threshold up, and in between the deflection times ((threshold − P) / threshold)³.
    double AdjustedVolume(double dVolume, double dPressure) const;
    // GasQuantity of the adjusted volume; 0 for a temperature not above 0.
    double AdjustedGasQuantity(double dPressure, double dVolume, double dTemperature,
                               const CGasCompressibilityBase &z) const;

    // The pressure at the sample (temperature Ts) from the pressure read at the transducer (Tx)
    // through an orifice of dOrificeDiameter, for a gas of the given hard-sphere diameter. The
    // ratio of the two goes to *pdCorrectionRatio when given: 1 (no correction) unless the
    // pressure and both temperatures are above 0, √(Ts / Tx) in the free-molecular limit.
    static double ThermalTranspirationPressure(double dPressure, double dOrificeDiameter,
                                               double dMolecularHardSphereDiameter, double dSampleTemperature,
                                               double dXDCRTemperature, double *pdCorrectionRatio = nullptr);

private:
    double m_dXDCRDeflection;          // cm³, between zero pressure and the threshold
    double m_dXDCRDeflectionThreshold; // mmHg
};

// A sample tube whose port, of its own volume, sits at the port temperature: the rest of the
// free space is at the sample temperature.
class CGasCalculationHTP : public CGasCalculation {
public:
    CGasCalculationHTP() : CGasCalculationHTP(0, 0, 0) {}
    CGasCalculationHTP(double dPortVolume, double dXDCRDeflection, double dXDCRThreshold)
        : CGasCalculation(dXDCRDeflection, dXDCRThreshold), m_dPortVolume(dPortVolume) {}

    void SetPortVolume(double dPortVolume) { m_dPortVolume = dPortVolume; }
    double GetPortVolume() const { return m_dPortVolume; }

    // The gas in the port and in the rest of the free space.
    double QuantityInFreeSpace(double dFreeSpace, double dSamplePressure, double dSampleTemperature,
                               double dPortTemperature, const CGasCompressibilityBase &z) const;
    double QuantityAdsorbed(double dQuantityDosed, double dFreeSpace, double dSamplePressure,
                            double dSampleTemperature, double dPortTemperature,
                            const CGasCompressibilityBase &z) const;
    // The free space that a dose into an empty tube implies.
    double FreeSpace(double dQuantityDosed, double dSamplePressure, double dSampleTemperature,
                     double dPortTemperature, const CGasCompressibilityBase &z) const;

private:
    // The free space less the port's adjusted volume at 760 mmHg.
    double SampleVolume(double dFreeSpace) const;

    double m_dPortVolume; // cm³
};

// The gas in a single free space: FS · P · (1 + P · α) / 760, cm³ STP.
double ZephraFreeSpaceQuantity(double dAnalysisFreeSpace, double dAbsolutePressure, double dNonideality);
