// DFT model files from outside: the header alone and the whole model, read from a file; a model
// that was taken is prepared against a measured isotherm over its own pressures and joined with
// itself. The leading byte gives the number of measured points and the solution kind, the rest
// is the file.
// Promises: a refused file loads nothing and says why, the header alone refused for the same
// reason; a model that was taken holds as many kernel rows and columns as pressures and classes,
// every number finite, pressures and classes in order, header texts in UTF-8; preparing and
// joining take whatever was taken without reading outside it.
#include "sorption/dftmodel.h"
#include "base/utf8convert.h"
#include "fuzzcheck.h"
#include "num/allfinite.h"
#include "sorption/dftdualmodel.h"
#include "tempfolder.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsUtf8(const CStr &csz) { return NUtf8::ReplaceInvalid(csz) == static_cast<const std::string &>(csz); }

void CheckTaken(const CDFTModel &c) {
    const CDFTModelSpecBase &cSpec = c.GetModelSpec();
    NFuzz::Check(cSpec.IsValid() && cSpec.Category() < ceDFTCategoryNum && cSpec.Type() < ceDFTTypeNum &&
                     cSpec.Geometry() < ceDFTGeometryNum && std::isfinite(cSpec.BathTemperature()),
                 "a taken header is in range");
    NFuzz::Check(IsUtf8(cSpec.Gas()) && IsUtf8(cSpec.Identifier()) && IsUtf8(cSpec.GetTypeName()) &&
                     IsUtf8(cSpec.GetDescription()),
                 "header texts are UTF-8");
    const CNumMatrix<double> &cKernel = c.Adsorption();
    NFuzz::Check(cKernel.Rows() == c.NumPressures() &&
                     (c.NumPressures() == 0 || cKernel.Columns() == c.NumClasses()),
                 "the kernel has a row for each pressure and a column for each class");
    CNumVector<double> vdPressures(c.NumPressures());
    for (size_t i = 0; i < c.NumPressures(); ++i)
        vdPressures[i] = c.Pressure(i);
    NFuzz::Check(NNumUtil::AllFinite(vdPressures) && NNumUtil::AllFinite(c.GetClasses()) &&
                     std::isfinite(c.GetRhoMin()),
                 "every number is finite");
    NFuzz::Check(std::is_sorted(vdPressures.begin(), vdPressures.end()) &&
                     std::is_sorted(c.GetClasses().begin(), c.GetClasses().end()),
                 "pressures and classes are in order");
    for (size_t i = 0; i < cKernel.Rows(); ++i)
        NFuzz::Check(NNumUtil::AllFinite(cKernel[i]), "every kernel value is finite");
}

// A measured isotherm of uiPoints over the model's pressure span, rising evenly.
void Prepare(CDFTModel &r, size_t uiPoints, bool fBSpline) {
    const size_t nP = r.NumPressures();
    const size_t n = std::min(uiPoints, nP);
    CNumVector<double> vdP(n), vdQ(n);
    for (size_t i = 0; i < n; ++i) {
        vdP[i] = r.Pressure(n < 2 ? 0 : i * (nP - 1) / (n - 1));
        vdQ[i] = static_cast<double>(i + 1);
    }
    const CDFTModel::EStatus e = r.Configure(vdP, vdQ, fBSpline);
    NFuzz::Check(e == r.GetStatus(), "preparing keeps its status");
    if (e != CDFTModel::ceSuccess)
        return;
    const CDFTModelBase::SBounds &cP = r.GetPressBounds();
    const CDFTModelBase::SBounds &cC = r.GetClassBounds();
    NFuzz::Check(cP.Include.size() == nP && cC.Include.size() == r.NumClasses(),
                 "a flag for each pressure and class");
    for (size_t i = 0; i < r.NumClasses(); ++i)
        (void)r.Density(i % std::max<size_t>(nP, 1), i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static const NFuzz::CTempFolder s_folder;
    NFuzz::CInput in(pData, uiSize);
    const uint8_t ubOptions = in.Take<uint8_t>();
    const std::string szPath = s_folder.Write("model.dft", in.Rest());

    const CDFTModelSpecBase cHeader((CStr(szPath)));
    CDFTModel c((CStr(szPath)));
    NFuzz::Check(c.IsValid() == (c.GetReadError() == ceDFTReadOK),
                 "a model is taken exactly when nothing was wrong");
    if (!cHeader.IsValid())
        NFuzz::Check(c.GetReadError() == cHeader.GetReadError(),
                     "the header alone is refused for the same reason");
    if (!c.IsValid()) {
        NFuzz::Check(c.NumPressures() == 0 && c.NumClasses() == 0 && c.Adsorption().Rows() == 0 &&
                         c.GetRhoMin() == 0 && !c.GetModelSpec().IsValid(),
                     "a refused file loads nothing");
        return 0;
    }
    CheckTaken(c);
    CDFTModel cOther((CStr(szPath)));
    const bool fBSpline = ubOptions & 0x80;
    Prepare(c, 1 + ubOptions % 32, fBSpline);
    Prepare(cOther, 1 + ubOptions % 32, fBSpline);
    const CDFTDualModel cDual(&c, &cOther);
    if (cDual.IsValid())
        NFuzz::Check(cDual.Adsorption().Rows() == cDual.NumPressures() &&
                         cDual.Adsorption().Columns() == cDual.NumClasses(),
                     "the joined kernel has a row for each pressure and a column for each class");
    return 0;
}
