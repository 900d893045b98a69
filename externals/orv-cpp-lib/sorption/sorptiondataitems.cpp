// The formatters of the gas adsorption data items, built at library load after the base
// library's units they use (function statics of the unit catalogue).

#include "sorption/sorptiondataitems.h"

#include "base/unitcatalogue.h"

namespace {

// The items below pass two of these with equal precision, one with a width and one with width 0.
CNumericFormat Fixed(int iWidth, int iPrecision) {
    return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceFixed);
}
CNumericFormat Scientific(int iWidth, int iPrecision) {
    return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceScientific);
}

} // namespace

// The width holds the largest number given: 10000 with four decimals, 10000.0000, is ten
// characters.
const TFormatter<double> DVolumeAds::sm_Formatter(0, 10000, 0.0001, Fixed(10, 4), Fixed(0, 4),
                                                  fcn_UT_GasAmountAdsorbed());
const TFormatter<double> DThickness::sm_Formatter(0, 100, 1, Fixed(8, 4), Fixed(0, 4), fcn_UT_SmallLength());
// 99.999999 with six decimals fills the nine characters.
const TFormatter<double> DPoreVolume::sm_Formatter(0, 99.999999, 1, Fixed(9, 6), Fixed(0, 6),
                                                   fcn_UT_Volume());
// The | joins units of two kinds, so the item carries both the length and the pore dimension
// units.
const TFormatter<double> DPoreSize::sm_Formatter(1, 99999.999, 1, Fixed(9, 3), Fixed(0, 3),
                                                 fcn_UT_SmallLength() | fcn_UT_BJHPoreDim());
// Same range and units as DPoreSize, but one decimal instead of three.
const TFormatter<double> DPoreSize1::sm_Formatter(1, 99999.999, 1, Fixed(7, 1), Fixed(0, 1),
                                                  fcn_UT_SmallLength() | fcn_UT_BJHPoreDim());
// A volume per pore size, hence the inverse length and inverse pore dimension next to the volume
// units.
const TFormatter<double> DDiffPoreVol::sm_Formatter(1, 99999.999, 1, Fixed(7, 4), Fixed(0, 4),
                                                    fcn_UT_Volume() | fcn_UT_SmallLength_Inv() |
                                                        fcn_UT_BJHPoreDim_Inv());
// A derivative by a logarithm keeps the unit of its numerator, so no inverse length is joined
// here. The values are in scientific notation.
const TFormatter<double> DLogDiffPoreVol::sm_Formatter(1, 99999.999, 1, Scientific(7, 4), Scientific(0, 4),
                                                       fcn_UT_Volume());
const TFormatter<double> DPoreSurfArea::sm_Formatter(0, 99.999999, 1, Fixed(9, 3), Fixed(0, 3),
                                                     fcn_UT_SurfaceArea());
const TFormatter<double> DDiffPoreSurfArea::sm_Formatter(1, 99999.999, 1, Fixed(7, 4), Fixed(0, 4),
                                                         fcn_UT_SurfaceArea() | fcn_UT_SmallLength_Inv() |
                                                             fcn_UT_BJHPoreDim_Inv());
// As with DLogDiffPoreVol, the area unit stands alone.
const TFormatter<double> DLogDiffPoreSurfArea::sm_Formatter(1, 99999.999, 1, Scientific(7, 4),
                                                            Scientific(0, 4), fcn_UT_SurfaceArea());
// Nine decimals after a leading 0 and the point make eleven characters: 0.1 becomes 0.100000000.
const TFormatter<double> DRelativePressure::sm_Formatter(1, 99999.999, 1, Fixed(11, 9), Fixed(0, 9),
                                                         fcn_UT_RelativePressure());
