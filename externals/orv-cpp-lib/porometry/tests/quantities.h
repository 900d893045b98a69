#pragma once
// Vectors of porometry quantities from plain numbers and back, for building and checking curves.
#include "porometry/cfprecords.h"

#include <initializer_list>
#include <vector>

template <typename TQ> std::vector<TQ> Qs(const std::vector<double> &vd) {
    std::vector<TQ> v;
    for (double d : vd)
        v.emplace_back(d);
    return v;
}

template <typename TQ> std::vector<double> Plain(const std::vector<TQ> &v) {
    return std::vector<double>(v.begin(), v.end());
}

inline std::vector<NCfp::TPressure> Pressures(const std::vector<double> &vd) {
    return Qs<NCfp::TPressure>(vd);
}
inline std::vector<NCfp::TFlow> Flows(const std::vector<double> &vd) { return Qs<NCfp::TFlow>(vd); }
inline std::vector<NCfp::TTime> Times(const std::vector<double> &vd) { return Qs<NCfp::TTime>(vd); }
inline std::vector<NCfp::TTemperature> Temperatures(const std::vector<double> &vd) {
    return Qs<NCfp::TTemperature>(vd);
}
