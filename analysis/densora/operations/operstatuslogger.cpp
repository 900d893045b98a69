/*
 * Writes the operation status as tab-separated columns, with a header and a line for each sample,
 * and turns the status enums into text. Every column begins with a tab and no line end is written,
 * so the output continues a line the caller has begun. The values come from the shared status
 * block through COperProcess::GetStatus.
 */
#include "operations/operstatuslogger.h"

#include "operations/operprocess.h"

#include <ostream>

using namespace NOperation;

// The twelve titles must keep the number and order of the values in LogLine, or the columns shift
// against their headings.
void COperStatusLogger::LogHeader(std::ostream &rOs) {
    rOs << "\tST Operation\tST Idle Operation\tST Run Number\tST Ref Chamber Purge Number"
           "\tST Total Number of Ref Chamber Purges\tST Purge Number\tST Total Number of Purges"
           "\tST Cycle Number\tST Total Number of Cycles\tST Fraction Complete\tST Error\tST Status Message";
}

void COperStatusLogger::LogLine(std::ostream &rOs) {
    // One copy serves the whole line, so the columns do not come from separate reads of a changing
    // status.
    const SStatus cs = m_pOperProcess->GetStatus();
    // With std::fixed this means four decimals: a fraction of 0.25 is written as 0.2500. The
    // integer columns are unaffected.
    const std::streamsize cOldPrecision = rOs.precision(4);
    rOs << std::fixed << std::boolalpha;
    rOs << '\t' << OperationText(cs.eOperation) << '\t' << IdleOperationText(cs.eIdleOperation) << '\t'
        << cs.iRun << '\t' << cs.iRefPurge << '\t' << cs.iRefPurgeNum << '\t' << cs.iPurge << '\t'
        << cs.iPurgeNum << '\t' << cs.iCycle << '\t' << cs.iCycleNum << '\t' << cs.flFractionComplete << '\t'
        << ErrorText(cs.eError) << '\t' << StatusText(cs);
    rOs.precision(cOldPrecision);
}

// RunOperation also uses these texts in syslog to name the operation that blocks a start. A value
// without a case falls through to "Unknown".
const char *COperStatusLogger::OperationText(EOperation e) {
    switch (e) {
    case ceIdle:
        return "Idle";
    case ceAnalyze:
        return "Analyze";
    case ceCalibrateVolume:
        return "Calibrate Volume";
    case ceInsertMeasurement:
        return "Insert Measurement";
    case ceHWCalibratePressure:
        return "Calibrate Pressure";
    case ceHWCalibrateBlockTemp:
        return "Calibrate Block Temperature";
    case ceHWCalibrateInletTemp:
        return "Calibrate Inlet Temperature";
    case ceOtherOperation:
        return "Other Operation";
    case ceScriptOperation:
        return "Script Operation";
    }
    return "Unknown";
}

const char *COperStatusLogger::IdleOperationText(EIdleOperation e) {
    switch (e) {
    case ceIdleDisabled:
        return "Idle Disabled";
    case ceIdleRun:
        return "Idle Run";
    case ceIdlePurgeRun:
        return "Idle Purge Run";
    case ceIdlePurgeTerminate:
        return "Idle Purge Terminate";
    }
    return "Unknown";
}

const char *COperStatusLogger::ErrorText(EError e) {
    switch (e) {
    // No error leaves the column empty, but its tab is still written, so the status message stays
    // under its own title.
    case ceNoError:
        return "";
    case ceOverrange:
        return "Overrange";
    case ceUnderrange:
        return "Underrange";
    case ceFillFailure:
        return "Fill Failure";
    case ceVacPrepFailure:
        return "Vacuum Prep Failure";
    case ceEquilibrationFailure:
        return "Equilibration Failure";
    case ceTemperatureFailure:
        return "Temperature Failure";
    case ceIdleOpsWaitFailure:
        return "Idle Ops Wait Failure";
    case ceCanceled:
        return "Canceled";
    case ceScriptError:
        return "Script error";
    case ceParameterError:
        return "Parameter error";
    }
    return "Unknown";
}
