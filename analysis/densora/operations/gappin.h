#pragma once
// CGapPin: the step's pressure at moments that its readings do not reach closely, and how far the
// gas may lie from what is taken for them. Such a moment lies in a gap: between two readings
// further apart than a prompt board's, or before the step's first reading (the step started at 0
// from the pressure of its last reading before, when one is known). What is taken there counts
// only as far as the readings bound it; the smallest of these bounds holds:
// - Bends: the straight line between the readings on either side. At t it misses the curve by
//   the integral of the line's Green's function times the curve's bend, so by at most that of a
//   bound on the bend. Quadratic fits of the readings next to the gap show the bend there, stretch
//   by stretch (at least three readings over a second each), with their standard errors: before
//   it, and after it where the readings reach so far, each side reaching 1.5 s or as far as the
//   gap is long. Gas settles in parts whose bends shrink, and a bend that changes sign does so
//   gradually: between the sides the bend is at most the line between the most each side shows
//   (with only the side before, at most its most). A curve whose bends next to the gap turn from
//   one side to the other beyond their noise may bend by as much as both. Noise is no bend: a
//   settled pressure is pinned however its readings scatter.
// - Decay: where too few readings before the gap show a bend (before the step's first reading, or
//   within its first half second), the first-order approach that the readings after the gap follow,
//   fitted apart from their first half second, which is held out to show how far the curve departs
//   from the approach at the gap's end: the most they show, half as much again (the approach takes
//   up part of a faster part's tail that still lies in its own readings), at least 0.0005 psi (what
//   a board's noise hides). Towards the reading before the gap, or the step's starting pressure,
//   the departure grows at most as a faster part that decayed unseen does (geometrically, up to the
//   departure there): a short way back it stays small, further back it is bounded only by the
//   pressure on that side.
// - Ends: the straight line, where gas that moves one way across the gap lies between the
//   pressures on either side, the readings next to the gap moving that way too.
// The standard errors count the readings' noise as their misses show it from 6 s before the window
// on: against the quadratic through the two readings on either side of each (the median), or
// against one approach to them, whichever bounds less. The step's first half second is never
// fitted: the gauge's own small volume still follows the chamber's.

#include <cstddef>
#include <optional>
#include <vector>

namespace NOperation {

class CGapPin {
public:
    struct SReading {
        double dAt; // s from the step's start
        double dPressure;
    };
    // The step's readings in time order; the step started at 0 from odFrom (none: unknown). Their
    // noise shows in those from dNoiseFrom (s) on.
    CGapPin(std::vector<SReading> vReadings, std::optional<double> odFrom, double dNoiseFrom);

    struct SPinned {
        std::vector<double> vdPressure; // taken for each moment
        double dMove;                   // the sum of |weight| times how far the gas may lie from it
    };
    // The moments cvdAt (s), all after reading uiAfter - 1 (for 0: the step's start) and before
    // reading uiAfter, each with its weight in the value they go into; nothing where no bound holds.
    std::optional<SPinned> Pin(size_t uiAfter, const std::vector<double> &cvdAt,
                               const std::vector<double> &cvdWeight) const;

    // The readings' noise: its variance, and the degrees of freedom it was estimated with (none: not
    // known).
    struct SNoise {
        double dVar = 0.0;
        size_t uiDof = 0;
        // How far a value of variance dVarUnit times the noise's may lie off, at the confidence of
        // the standard errors.
        double Error(double dVarUnit) const;
    };

private:
    using TIndices = std::vector<size_t>;
    using TMoments = std::vector<double>;
    // The bend (second derivative) that the readings on one side of a gap show next to it, the most
    // they show anywhere on that side (standard errors counted), and where the one next to it lies.
    struct SSide {
        double dBend;
        double dMost;
        double dAt;
        bool IsShown() const;
    };
    // The readings on either side of the gap before reading uiAfter, from the gap outward: those
    // within its reach, at least a few, none from the step's first half second.
    TIndices Before(size_t uiAfter) const;
    TIndices After(size_t uiAfter) const;
    // A side reaches at least as far as the gap is long: the bends of a longer stretch show there.
    double SideReach(size_t uiAfter) const;
    // The bends of the side's readings, stretch by stretch; none where too few are there.
    std::optional<SSide> SideOf(const TIndices &cvOutward) const;
    std::optional<SPinned> ByBends(size_t uiAfter, const SSide &cBefore, const TMoments &cvdAt,
                                   const TMoments &cvdWeight) const;
    std::optional<SPinned> ByDecay(size_t uiAfter, const TMoments &cvdAt, const TMoments &cvdWeight) const;
    std::optional<SPinned> ByEnds(size_t uiAfter, const TMoments &cvdAt, const TMoments &cvdWeight) const;
    // The reading before the gap: for the first, the step's start at its starting pressure.
    std::optional<SReading> BeforeGap(size_t uiAfter) const;

    const std::vector<SReading> m_vReadings;
    const std::optional<double> m_odFrom;
    SNoise m_sNoise;
};

} // namespace NOperation
