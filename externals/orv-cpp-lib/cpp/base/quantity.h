#pragma once
// NUnits::TQuantity: a number whose internal unit is part of its type, so that values of
// different units cannot be added by mistake. Sums and differences keep the unit; scaling by a
// plain number keeps it too; anything else is done on Value(). The archive form is the number.

#include "base/dataarchive.h"

#include <cstdint>
#include <type_traits>

namespace NUnits {

// Unit tags: empty types that only name a unit.
struct pure {};
struct C {};
struct cm3 {};
struct cm3_per_min {};
struct dynes_per_cm3 {}; // surface tension; the unit is dynes/cm
struct pct {};
struct psig {};
struct s {};
struct um {};

template <typename T, typename Tag> class TQuantity {
    static_assert(std::is_floating_point_v<T>, "a quantity holds a floating-point number");

public:
    // Vectors read from an archive are bounded by this many bytes an element.
    static constexpr uint64_t cuiMinSerializedSize = sizeof(T);

    constexpr TQuantity() = default;
    constexpr explicit TQuantity(T tValue) : m_tValue(tValue) {}

    constexpr T Value() const { return m_tValue; }
    constexpr operator T() const { return m_tValue; }

    friend constexpr TQuantity operator+(TQuantity a, TQuantity b) {
        return TQuantity(a.m_tValue + b.m_tValue);
    }
    friend constexpr TQuantity operator-(TQuantity a, TQuantity b) {
        return TQuantity(a.m_tValue - b.m_tValue);
    }
    friend constexpr TQuantity operator*(TQuantity a, T tFactor) { return TQuantity(a.m_tValue * tFactor); }
    friend constexpr TQuantity operator*(T tFactor, TQuantity a) { return TQuantity(tFactor * a.m_tValue); }
    friend constexpr TQuantity operator/(TQuantity a, T tDivisor) { return TQuantity(a.m_tValue / tDivisor); }

    // Without these, the conversion to T would let quantities of two units meet as plain numbers.
    template <typename Tag2> friend TQuantity operator+(TQuantity, TQuantity<T, Tag2>) = delete;
    template <typename Tag2> friend TQuantity operator-(TQuantity, TQuantity<T, Tag2>) = delete;

private:
    T m_tValue = 0;
};

// The number alone. (In this namespace, so that the archive's vector form finds it.)
template <typename T, typename Tag> void Serialize(CDataArchive &rAr, TQuantity<T, Tag> &rq) {
    T tValue = rq.Value();
    Serialize(rAr, tValue);
    if (rAr.IsLoadingValid())
        rq = TQuantity<T, Tag>(tValue);
}

} // namespace NUnits
