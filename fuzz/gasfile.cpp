// Gas property tables from outside: the gas property file (JSON) and the binary stream form. The
// leading byte picks the reader, the next 16 bytes give a pressure and a temperature to look up,
// the rest is the file or the stream.
// Promises: a refused file or stream leaves the table as it was, and a refused file says why; a
// table that was taken writes a stream that reads back to the same stream; lookups on whatever
// was taken read nothing outside the data and end, and a conversion that fails leaves its result
// unchanged.
#include "fuzzcheck.h"
#include "sorption/gascompressibilitytable.h"
#include "tempfolder.h"

#include <cmath>
#include <sstream>

namespace {

std::string StreamOf(const CGasCompressibilityTable &c) {
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

// The lookups the calculations make, around the given state and at the grid's first points.
void LookUp(const CGasCompressibilityTable &c, double dP, double dT) {
    const double adT[] = {dT, c.GetTemperatures().Dim() > 0 ? c.GetTemperatures()[0] : 77.35, 300.0};
    for (const double d : adT) {
        double dAdjusted = 0;
        (void)c(dP, d, &dAdjusted);
        (void)c.GetLiquidMolarVolume(d);
        for (const bool fUsePsub : {false, true}) {
            double dPsat = -12345.0;
            if (!c.CalcPsatFromTemp(&dPsat, d, fUsePsub))
                NFuzz::Check(dPsat == -12345.0, "a failed conversion leaves its result");
            double dTsat = -12345.0;
            if (!c.CalcTempFromPsat(&dTsat, dP, fUsePsub))
                NFuzz::Check(dTsat == -12345.0, "a failed conversion leaves its result");
        }
        size_t uiStart = 0, uiNum = 0;
        (void)c.GetTemperatureRange(d, 5, 2, &uiStart, &uiNum);
        NFuzz::Check(uiNum == 0 || uiStart + uiNum <= c.GetTemperatures().Dim(),
                     "the window lies within the grid");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static const NFuzz::CTempFolder s_folder;
    NFuzz::CInput in(pData, uiSize);
    const bool fFile = in.Take<uint8_t>() % 2 == 0;
    const double dP = in.Take<double>();
    const double dT = in.Take<double>();
    const std::string szBytes = in.Rest();

    CGasCompressibilityTable c;
    const std::string szBefore = StreamOf(c);
    bool fTaken;
    if (fFile) {
        const std::string szPath = s_folder.Write("gas.fpi", szBytes);
        fTaken = c.ReadFromFile(szPath);
        NFuzz::Check(fTaken == c.GetReadError().IsEmpty(), "a refused file says why, a taken one nothing");
        NFuzz::Check(fTaken ||
                         static_cast<const std::string &>(c.GetReadError()).rfind(szPath + ": ", 0) == 0,
                     "the reason names the file");
    } else {
        std::istringstream is(szBytes);
        fTaken = c.Read(is) == 1;
    }
    if (!fTaken)
        NFuzz::Check(StreamOf(c) == szBefore, "a refused input leaves the table as it was");
    else {
        const std::string szWritten = StreamOf(c);
        CGasCompressibilityTable cBack;
        std::istringstream is(szWritten);
        NFuzz::Check(cBack.Read(is) == 1 && StreamOf(cBack) == szWritten,
                     "a taken table reads back as written");
    }
    LookUp(c, dP, dT);
    return 0;
}
