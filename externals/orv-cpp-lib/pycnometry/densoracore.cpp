/*
 * Divides a sample's mass by its volume and gathers the counted cycle volumes into a distribution.
 */
#include "pycnometry/densoracore.h"

// A NaN volume fails the comparison, so it gives 0 too.
double CCalcDensoraCore::Density(double dVolume) const { return dVolume > 0 ? m_dMass / dVolume : 0.0; }

CNumDistribution CCalcDensoraCore::Statistics(const CNumVector<double> &cadVolumes,
                                              const CNumVector<unsigned char> &cafExclude) {
    CNumDistribution cDist;
    for (size_t i = 0; i < cadVolumes.Dim(); ++i)
        if (i >= cafExclude.Dim() || cafExclude[i] == 0)
            cDist.Add(cadVolumes[i]);
    return cDist;
}
