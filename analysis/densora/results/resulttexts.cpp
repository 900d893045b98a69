/*
 * Gives fixed texts for the result pages: an analysis kind becomes its translated name, a time
 * interval becomes minutes and seconds.
 */
#include "results/resulttexts.h"

#include "base/fmt.h"
#include "hardware/translatedtext.h"

CStr TechniqueName(NOperation::EAnalysisType eType) {
    switch (eType) {
    case NOperation::ceStandardAnalysis:
        return TranslatedText("Gas Pycnometry");
    case NOperation::ceMethodA:
        return TranslatedText("Correction using Cell Dimensions");
    case NOperation::ceMethodB:
        return TranslatedText("Correction by Recutting Sample");
    case NOperation::ceMethodC:
        return TranslatedText("No Correction");
    case NOperation::ceMethodD:
        return TranslatedText("Compressibility Test");
    case NOperation::ceMethodE:
        return TranslatedText("Cell Fracture Test");
    }
    // The switch has no default, so a value outside its cases ends here.
    return CStr();
}

CStr ToMinSec(const CTimeInterval &cTime) {
    const uint32_t uiMilliSeconds = cTime.MilliSeconds();
    // Both divisions round down: 125999 ms gives 2 and 125 % 60 = 5, so "02:05".
    return CStr(Fmt("%02d:%02d") % (uiMilliSeconds / 60000u) % (uiMilliSeconds / 1000u % 60u));
}
