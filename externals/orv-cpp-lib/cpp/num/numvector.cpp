/*
 * Converts vectors element by element into a new vector sized beforehand, because the copying
 * algorithms write without growing it.
 */
#include "num/numvector.h"

CNumVector<double> ToDouble(const CNumVector<float> &cvf) {
    CNumVector<double> vd(cvf.Dim());
    std::copy(cvf.begin(), cvf.end(), vd.begin());
    return vd;
}

CNumVector<bool> ToBool(const CNumVector<unsigned char> &cvuc) {
    CNumVector<bool> vf(cvuc.Dim());
    std::transform(cvuc.begin(), cvuc.end(), vf.begin(), [](unsigned char uc) { return uc != 0; });
    return vf;
}
