#pragma once
// CNumHistogram: frequencies counted into equal-width channels on a linear or a logarithmic
// axis, with separate counters for values below and above the range.

#include "num/numvector.h"

class CNumHistogram {
public:
    enum EChannelDist { ceLinear = 0, ceLogarithmic = 1 };

    CNumHistogram() { Reset(0, 0, 0, ceLinear); }
    CNumHistogram(size_t uiBins, double dMin, double dMax, EChannelDist eDist) {
        Reset(uiBins, dMin, dMax, eDist);
    }

    // Ends given the wrong way round are exchanged; an empty range has no channels.
    void Reset(size_t uiBins, double dMin, double dMax, EChannelDist eDist);
    // Zeroes every counter; range and channels stay.
    void Reset();

    // The counter that takes dValue: a channel, or the low or high frequency.
    double &Bin(double dValue);
    void Add(double dValue, double dFrequency) { Bin(dValue) += dFrequency; }
    void Add(const CNumVector<double> &vdValues);
    // Pairs up to the shorter of the two vectors.
    void Add(const CNumVector<double> &vdValues, const CNumVector<double> &vdFrequencies);

    // Channel centre and lower edge on the channel axis; m_dMax for an index past the last channel.
    double Midpoint(size_t i) const;
    double Endpoint(size_t i) const;
    CNumVector<double> Midpoints() const;
    // All channel edges, the upper range end last.
    CNumVector<double> Endpoints() const;

    // 0 for an index past the last channel.
    double Frequency(size_t i) const { return i < NumBins() ? m_vdFreq[i] : 0; }
    const CNumVector<double> &Frequencies() const { return m_vdFreq; }
    double LowFrequency() const { return m_dLowFreq; }
    double HighFrequency() const { return m_dHighFreq; }
    double InRangeFrequency() const;
    double OutOfRangeFrequency() const { return m_dLowFreq + m_dHighFreq; }
    double TotalFrequency() const { return OutOfRangeFrequency() + InRangeFrequency(); }

    size_t NumBins() const { return m_vdFreq.Dim(); }
    double MinRange() const { return m_dMin; }
    double MaxRange() const { return m_dMax; }
    bool IsLinear() const { return !IsLogarithmic(); }
    bool IsLogarithmic() const { return m_eDistType == ceLogarithmic; }

private:
    // From the channel axis back to values.
    double FromAxis(double u) const;

    EChannelDist m_eDistType;
    double m_dMin;
    double m_dMax;
    double m_dHighFreq;
    double m_dLowFreq;
    CNumVector<double> m_vdFreq;
    double m_dLinMin;
    double m_dLinMax;
};
