#pragma once
// The result numbers the web application shows, as short JSON texts that carry the value in
// internal units with the format and units of its formatter; the receiver converts and formats
// the number itself. Two shapes, members in this order, compact:
//     single value:      {"value":v,"format":{...},"units":[...]}
//     cycle statistics:  {"ave":m,"std_dev":s,"format":{...},"units":[...]}
// "format" is the formatter's edit format as stored, "units" the names of its simple units. NaN
// and infinite values are written as the bare tokens NaN, Infinity and -Infinity, which a strict
// JSON reader refuses: the receiver accepts them.
//
// The templates take either kind of sample-data record, SSampleVolData (volumes computed from the
// pressures) or SSampleVolDataVolume (volumes stored); the Python module instantiates them.

#include "base/quantityformatter.h"
#include "pycnometry/cellumet.h"
#include "pycnometry/pycdataitems.h"
#include "records/resultrecords.h"
#include "results/resultstatistics.h"

#include <string>

std::string SingleValueJson(double dValue, const CQuantityFormatter &cFormatter);
std::string CycleStatisticsJson(double dAve, double dStdDev, const CQuantityFormatter &cFormatter);

// The mean volume of the cycles that count; 0 without one.
double MeanCycleVolume(const NPyc::SCellumetRaw &csRaw);
// The first and third stored cycles' volumes by method E; NaN with fewer than three cycles.
double PercentFracturedCells(const NPyc::SCellumetRaw &csRaw, const CCalcCellumetMethodE &cMethod);

// The Cellumet results in per cent.
//
// Open cells by method A, B (from the sample and the sample cut again) and C, from the mean
// volume of the cycles that count.
template <typename T>
double CalcCellumetAOpenCellPercent(const T &csData, const CCalcCellumetMethodA &cMethod, double dMass) {
    return cMethod.OpenCellPercent(MeanCycleVolume(CellumetRawFromSampleVolume(csData, dMass)));
}
template <typename T>
double CalcCellumetBOpenCellPercent(const T &csInitialData, const T &csRecutData,
                                    const CCalcCellumetMethodB &cMethod, double dMass) {
    return cMethod.OpenCellPercent(MeanCycleVolume(CellumetRawFromSampleVolume(csInitialData, dMass)),
                                   MeanCycleVolume(CellumetRawFromSampleVolume(csRecutData, dMass)));
}
template <typename T>
double CalcCellumetCOpenCellPercent(const T &csData, const CCalcCellumetMethodC &cMethod, double dMass) {
    return cMethod.OpenCellPercent(MeanCycleVolume(CellumetRawFromSampleVolume(csData, dMass)));
}
// The average volume change over the fill pressures of the cycles that count, by method D.
template <typename T>
double CalcCellumetDP1PercentChange(const T &csData, const CCalcCellumetMethodD &cMethod, double dMass) {
    const NPyc::SCellumetRaw sRaw = CellumetRawFromSampleVolume(csData, dMass);
    return cMethod.PercentAverageVolumeChange(
        cMethod.AverageVolumeChange(sRaw.adVol, sRaw.adP1, sRaw.afExclude));
}
// Fractured cells by method E, from the first and third stored cycles, excluded or not.
template <typename T>
double CalcCellumetEPercentChange(const T &csData, const CCalcCellumetMethodE &cMethod, double dMass) {
    return PercentFracturedCells(CellumetRawFromSampleVolume(csData, dMass), cMethod);
}

// The JSON texts of the values above and of the statistics (resultstatistics.h).
template <typename T> std::string CalcSampleVolumeJson(const T &csData) {
    const auto p = CalcSampleVolume(csData);
    return CycleStatisticsJson(p.first, p.second, DPycVolume::sm_Formatter);
}
template <typename T> std::string CalcSampleDensityJson(const T &csData, double dMass) {
    const auto p = CalcSampleDensity(csData, dMass);
    return CycleStatisticsJson(p.first, p.second, DPycDensity::sm_Formatter);
}
template <typename T> std::string CalcLastSampleVolumeJson(const T &csData) {
    return SingleValueJson(CalcLastSampleVolume(csData), DPycVolume::sm_Formatter);
}
template <typename T> std::string CalcLastSampleDensityJson(const T &csData, double dMass) {
    return SingleValueJson(CalcLastSampleDensity(csData, dMass), DPycDensity::sm_Formatter);
}
template <typename T>
std::string CalcCellumetAOpenCellPercentJson(const T &csData, const CCalcCellumetMethodA &cMethod,
                                             double dMass) {
    return SingleValueJson(CalcCellumetAOpenCellPercent(csData, cMethod, dMass),
                           DCellumetPercent::sm_Formatter);
}
template <typename T>
std::string CalcCellumetBOpenCellPercentJson(const T &csInitialData, const T &csRecutData,
                                             const CCalcCellumetMethodB &cMethod, double dMass) {
    return SingleValueJson(CalcCellumetBOpenCellPercent(csInitialData, csRecutData, cMethod, dMass),
                           DCellumetPercent::sm_Formatter);
}
template <typename T>
std::string CalcCellumetCOpenCellPercentJson(const T &csData, const CCalcCellumetMethodC &cMethod,
                                             double dMass) {
    return SingleValueJson(CalcCellumetCOpenCellPercent(csData, cMethod, dMass),
                           DCellumetPercent::sm_Formatter);
}
template <typename T>
std::string CalcCellumetDP1PercentChangeJson(const T &csData, const CCalcCellumetMethodD &cMethod,
                                             double dMass) {
    return SingleValueJson(CalcCellumetDP1PercentChange(csData, cMethod, dMass),
                           DCellumetPercent::sm_Formatter);
}
template <typename T>
std::string CalcCellumetEPercentChangeJson(const T &csData, const CCalcCellumetMethodE &cMethod,
                                           double dMass) {
    return SingleValueJson(CalcCellumetEPercentChange(csData, cMethod, dMass),
                           DCellumetPercent::sm_Formatter);
}

// The library's own builders of the Cellumet texts over an SSampleVolData: the same texts as the
// templates' instances for that record kind.
std::string CalcCellumetAOpenCellPercentJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodA &cMethod, double dMass);
std::string CalcCellumetBOpenCellPercentJson(const SSampleVolData &csInitialData,
                                             const SSampleVolData &csRecutData,
                                             const CCalcCellumetMethodB &cMethod, double dMass);
std::string CalcCellumetCOpenCellPercentJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodC &cMethod, double dMass);
std::string CalcCellumetDP1PercentChangeJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodD &cMethod, double dMass);
std::string CalcCellumetEPercentChangeJson(const SSampleVolData &csData, const CCalcCellumetMethodE &cMethod,
                                           double dMass);
