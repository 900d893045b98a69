#pragma once
// CCalcDensoraCore: density of a sample of known mass, and the statistics of its cycle volumes.

#include "num/numdistribution.h"
#include "num/numvector.h"

class CCalcDensoraCore {
public:
    explicit CCalcDensoraCore(double dMass) : m_dMass(dMass) {}

    // g/cm3 from a volume in cm3: mass / volume for a volume above 0, else 0.
    double Density(double dVolume) const;
    // The distribution of the volumes whose exclusion flag is 0; a volume without a flag counts.
    static CNumDistribution Statistics(const CNumVector<double> &cadVolumes,
                                       const CNumVector<unsigned char> &cafExclude);

private:
    double m_dMass;
};
