#pragma once
// The per-gas property table: compressibility factors Z over a pressure and temperature grid,
// the saturation and sublimation pressure curves, the liquid molar volume and a few scalars.
// CGasCompressibilityBase is what the calculations ask; CGasCompressibilityTable holds the data
// and reads and writes it as a gas property file (".fpi", JSON), as a binary stream and as the
// fixed legacy record.
//
// Units: pressure in mmHg absolute, temperature in K, liquid molar volume in cm³/mol; the table
// converts nothing. A value of zero or less in the Z grid or a pressure curve marks a missing
// value. Lookups never read outside the stored data: a curve or Z row shorter than the grid,
// or fewer Z rows than pressures, answers as an empty table does (Z 1.0, conversions false,
// molar volume 0). Lookups rewrite the two search hints: one table, one thread.

#include "base/cstr.h"
#include "base/metadata.h"
#include "num/nummatrix.h"
#include "num/numvector.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <rapidjson/document.h>
#include <string>

class CGasCompressibilityBase {
public:
    virtual ~CGasCompressibilityBase() = default;

    // Z at (P, T) straight from the data: 1.0 without a grid; a value <= 0 where the grid holds
    // no gas-phase value.
    virtual double GetRawCompressibility(double dP, double dT) const = 0;
    // The saturation (or, with fUsePsub, sublimation) pressure at a temperature; false, with
    // *pdPsat unchanged, when the table cannot tell.
    virtual bool CalcPsatFromTemp(double *pdPsat, double dTemperature, bool fUsePsub) const = 0;
    // The temperature at which dPsat is the sublimation pressure (with fUsePsub, where the
    // sublimation curve has values) or the saturation pressure; false, unchanged, otherwise.
    virtual bool CalcTempFromPsat(double *pdTemperature, double dPsat, bool fUsePsub) const = 0;
    // 0 where there is no liquid.
    virtual double GetLiquidMolarVolume(double dTemperature) const = 0;
    virtual int GetNumberOfAtoms() const = 0;
    virtual double GetMolecularWeight() const = 0;
    virtual double GetCriticalTemperature() const = 0;
    virtual double GetCriticalPressure() const = 0;
    virtual double GetTriplePointTemperature() const = 0;

    // The Z every calculation uses. Where the grid holds no gas-phase value, the state is moved
    // to the temperature at which dP is the vapour pressure, when that lies within 5.0 K; that
    // temperature (else dT) goes to *pdAdjustedT. The result can still be <= 0.
    double operator()(double dP, double dT, double *pdAdjustedT = nullptr) const;
};

class CGasCompressibilityTable : public CGasCompressibilityBase, public NMeta::IsDataContainer {
public:
    enum { ceZTablePressNum = 250, ceZTableTempNum = 150 };

    // The fixed legacy record, single precision; index 0 of aadZ is the pressure.
    struct SCompressTable {
        int32_t iNumPressures;
        int32_t iNumTemperatures;
        float adPressure[ceZTablePressNum];
        float adTemperature[ceZTableTempNum];
        float adSaturationPressure[ceZTableTempNum];
        float adSublimationPressure[ceZTableTempNum];
        float adSurfaceTension[ceZTableTempNum];
        float adMolarVolume[ceZTableTempNum];
        float aadZ[ceZTablePressNum][ceZTableTempNum];
    };

    CGasCompressibilityTable() = default;
    // The defaults, then ReadFromFile unless the path is empty.
    explicit CGasCompressibilityTable(const CStr &szPath);

    // Copies the grids and Z (with the matrix's own shape); nothing else changes.
    void Set(const CNumVector<double> &adP, const CNumVector<double> &adT, const CNumMatrix<double> &aadZ);
    // Takes the grids, curves and Z of the record; does nothing unless 0 <= counts <= limits.
    void Set(const SCompressTable &rsFixed);
    // Writes the counts, grids, curves and Z narrowed to float, leaving elements beyond the counts
    // as they were; does nothing when the table does not fit the record.
    void Get(SCompressTable &rsFixed) const;

    // The scalars to their defaults and the four temperature-indexed curves to nT zeros.
    void InitializeFluidProperties();
    void InitializeRows();

    // Gas property file. Reading opens without blocking, takes only a regular file of at most
    // 16 MiB holding a valid gas property object, and changes nothing when it fails: false, with
    // the file and the reason in GetReadError(). IOIsGood() tells whether the file opened.
    bool ReadFromFile(const CStr &szPath);
    // False, leaving any earlier file intact, when the table would not read back (a value that is
    // not finite, a negative grid value, a curve or Z row of the wrong length) or the write fails.
    bool WriteToFile(const CStr &szPath) const;
    const CStr &GetReadError() const { return m_szReadError; }
    // Applies the members of a gas property object. A root that is not an object reads as one
    // without members; a member of the wrong type reads as missing, a non-number element as 0.
    const rapidjson::Document &ReadJson(const rapidjson::Document &cDoc);
    rapidjson::Document &WriteJson(rapidjson::Document &rDoc) const;

    // Binary stream form, version 7 on writing. Reading changes nothing when it fails (a cut
    // stream, a vector or Z shape above 10,000,000 values): 0; 1 on success.
    int16_t Write(std::ostream &os) const;
    int16_t Read(std::istream &is);
    int GetVersion() const { return 7; }

    double GetRawCompressibility(double dP, double dT) const override;
    bool CalcPsatFromTemp(double *pdPsat, double dTemperature, bool fUsePsub) const override;
    bool CalcTempFromPsat(double *pdTemperature, double dPsat, bool fUsePsub) const override;
    double GetLiquidMolarVolume(double dTemperature) const override;

    bool IsEmpty() const { return m_adPressures.empty() || m_adTemperatures.empty(); }
    // The lower bracket index of the temperature, searched from the hint (which stays).
    size_t GetTemperatureIndex(double dTemperature) const;
    // Up to uiNTemperatures grid temperatures from uiNTemperaturesBelow below dT's bracket on;
    // returns the span of the window (0 when it is empty).
    double GetTemperatureRange(double dT, size_t uiNTemperatures, size_t uiNTemperaturesBelow,
                               size_t *puiStartIndex, size_t *puiNTemperatures) const;
    // The lower index i of the interval (v[i], v[i+1]) that holds dTarget in an ascending v,
    // walking from iStartIndex (from 0 when the hint lies past the last interval, SIZE_MAX
    // included); the first or last interval outside; 0 for fewer than 2 values.
    static size_t FindLowerIndex(double dTarget, const CNumVector<double> &adValues, size_t iStartIndex);

    int GetNumberOfAtoms() const override { return m_iNumberOfAtoms; }
    double GetMolecularWeight() const override { return m_dMolecularWeight; }
    double GetCriticalTemperature() const override { return m_dCriticalTemperature; }
    double GetCriticalPressure() const override { return m_dCriticalPressure; }
    double GetTriplePointTemperature() const override { return m_dTriplePointTemperature; }
    double GetTriplePointPressure() const { return m_dTriplePointPressure; }
    double GetSpecificHeatCapacity() const { return m_dSpecificHeatCapacity; }
    double GetThermalConductivity() const { return m_dThermalConductivity; }
    double GetHardSphereDiameter() const { return m_dHardSphereDiameter; }
    double GetMassFlowConstant() const { return m_dMassFlowConstant; }
    bool NeedKalrez() const { return m_iNeedKalrez != 0; }
    void SetMolecularWeight(double d) { m_dMolecularWeight = d; }
    // A property is known when it is positive.
    bool HasMolecularWeight() const { return m_dMolecularWeight > 0; }
    bool HasMassFlowConstant() const { return m_dMassFlowConstant > 0; }
    bool HasHardSphereDiameter() const { return m_dHardSphereDiameter > 0; }
    bool HasThermalConductivity() const { return m_dThermalConductivity > 0; }
    bool IOIsGood() const { return m_fIOIsGood; }
    const CStr &GetFilePath() const { return m_szFilePath; }

    const CNumVector<double> &GetPressures() const { return m_adPressures; }
    CNumVector<double> &GetPressures() { return m_adPressures; }
    const CNumVector<double> &GetTemperatures() const { return m_adTemperatures; }
    CNumVector<double> &GetTemperatures() { return m_adTemperatures; }
    const CNumVector<double> &GetSaturationPressure() const { return m_adSaturationPressure; }
    CNumVector<double> &GetSaturationPressure() { return m_adSaturationPressure; }
    const CNumVector<double> &GetSublimationPressure() const { return m_adSublimationPressure; }
    const CNumVector<double> &GetSurfaceTension() const { return m_adSurfaceTension; }
    CNumVector<double> &GetSurfaceTension() { return m_adSurfaceTension; }
    const CNumVector<double> &GetMolarVolume() const { return m_adMolarVolume; }
    CNumVector<double> &GetMolarVolume() { return m_adMolarVolume; }
    const CNumMatrix<double> &GetCompressibility() const { return m_aadCompressibility; }
    CNumMatrix<double> &GetCompressibility() { return m_aadCompressibility; }

private:
    // Whether the curve holds a value for every grid temperature.
    bool CoversGrid(const CNumVector<double> &adCurve) const {
        return adCurve.Dim() >= m_adTemperatures.Dim();
    }
    // The Clausius-Clapeyron line through two curve points, as its slope B of ln P against 1/T;
    // false where the points do not make one.
    bool LineThrough(const CNumVector<double> &adCurve, size_t i, double *pdB) const;
    // Why a gas property object would not be taken as a whole ("" when it would).
    static std::string CheckJson(const rapidjson::Value &cRoot);
    // Sets the read error: the file being read and the reason. Returns false.
    bool FailRead(const std::string &cszWhy);
    // The file's bytes, or false with the reason in m_szReadError.
    bool ReadFileText(const CStr &szPath, std::string &rszText);
    // The eleven scalars of r.
    void CopyScalars(const CGasCompressibilityTable &r);
    // Takes every stored property of rNew; the file state and the hints stay.
    void TakeContents(CGasCompressibilityTable &&rNew);

    bool m_fIOIsGood = true;
    int32_t m_iNumberOfAtoms = 1;
    double m_dMolecularWeight = 0;
    double m_dMassFlowConstant = 1.0;
    int32_t m_iNeedKalrez = 0;
    double m_dHardSphereDiameter = 0;
    double m_dThermalConductivity = 0;
    double m_dSpecificHeatCapacity = 1.0;
    double m_dCriticalTemperature = 0;
    double m_dCriticalPressure = 0;
    double m_dTriplePointTemperature = 0;
    double m_dTriplePointPressure = 0;
    CNumVector<double> m_adPressures;
    CNumVector<double> m_adTemperatures;
    CNumVector<double> m_adSaturationPressure;
    CNumVector<double> m_adSublimationPressure;
    CNumVector<double> m_adSurfaceTension;
    CNumVector<double> m_adMolarVolume;
    CNumMatrix<double> m_aadCompressibility;
    mutable size_t m_uiLastPIndex = 0;
    mutable size_t m_uiLastTIndex = 0;
    CStr m_szFilePath;
    CStr m_szReadError;
};
