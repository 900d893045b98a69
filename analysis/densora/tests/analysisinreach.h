/*
 * Derives a class from the analysis object and republishes some of its members through
 * using-declarations, so that a test can read or set them directly on an instance it constructs
 * like the base class.
 */
#pragma once
// The analysis object with its working state in reach of a test: the parameters, the valve sets,
// the runs expected and done, the last P2.

#include "operations/analysis.h"

namespace NTest {

// A using-declaration changes access only, so each name listed must exist in CAnalysis and be at
// least protected there, or the tests stop compiling. A test that changes the fill direction in
// m_anlParam calls UpdateValveSets before Fill, as the single-try fill test does.
class CAnalysisInReach : public NOperation::CAnalysis {
public:
    using NOperation::CAnalysis::CAnalysis;
    using NOperation::CAnalysis::m_anlParam;
    using NOperation::CAnalysis::m_flLastP2;
    using NOperation::CAnalysis::m_vAllValves;
    using NOperation::CAnalysis::m_vBypass;
    using NOperation::CAnalysis::m_vExpansion;
    using NOperation::CAnalysis::m_vFillBothPostOpen;
    using NOperation::CAnalysis::m_vFillBothPreOpen;
    using NOperation::CAnalysis::m_vFillEquil;
    using NOperation::CAnalysis::m_vFillOpen;
    using NOperation::CAnalysis::m_vFillPurgePostOpen;
    using NOperation::CAnalysis::m_vFillPurgePreOpen;
    using NOperation::CAnalysis::m_vFillRefChamber;
    using NOperation::CAnalysis::m_vFillSampVentRefPostOpen;
    using NOperation::CAnalysis::m_vFillSampVentRefPreOpen;
    using NOperation::CAnalysis::m_viActualCycles;
    using NOperation::CAnalysis::m_viExpectedCycles;
    using NOperation::CAnalysis::m_vMeasureP0Close;
    using NOperation::CAnalysis::m_vReference;
    using NOperation::CAnalysis::m_vVacPrepExpandEquilOpen;
    using NOperation::CAnalysis::m_vVacPrepFinalOpen;
    using NOperation::CAnalysis::m_vVacPrepInitialOpen;
    using NOperation::CAnalysis::m_vVacPrepPrTransducerOpen;
    using NOperation::CAnalysis::m_vVent;
    using NOperation::CAnalysis::m_vVentOpen;
    using NOperation::CAnalysis::m_vVentRefChamber;
};

} // namespace NTest
