/*
 * Completes a P0 or a bath temperature entered alone by converting it once, at construction, into
 * the other through a curve or a table.
 */
#include "sorption/poandt.h"

#include "sorption/satconversion.h"

CEnteredPo::CEnteredPo(double dPo, double dTanl, double dTamb)
    : m_dPo(dPo), m_dAmbientT(dTamb), m_dAnalysisT(dTanl) {}

// The conversion only supplies the temperature; dPo itself is stored as entered.
CEnteredPo::CEnteredPo(double dPo, const CPsatVsT &crAnlPVT, double dTamb)
    : CEnteredPo(dPo, NSatConversion::TFromPo(crAnlPVT, dPo), dTamb) {}

CEnteredPo::CEnteredPo(double dPo, const CGasCompressibilityBase &crAnlZ, double dTamb)
    : CEnteredPo(dPo, NSatConversion::TFromPo(crAnlZ, dPo), dTamb) {}

CPoFromT::CPoFromT(double dTanl, const CPsatVsT &crAnlPVT, double dTamb)
    : m_dPo(NSatConversion::PoFromT(crAnlPVT, dTanl)), m_dAmbientT(dTamb), m_dAnalysisT(dTanl) {}

CPoFromT::CPoFromT(double dTanl, const CGasCompressibilityBase &crAnlZ, double dTamb)
    : m_dPo(NSatConversion::PoFromT(crAnlZ, dTanl)), m_dAmbientT(dTamb), m_dAnalysisT(dTanl) {}
