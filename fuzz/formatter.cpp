// Formatters: a value and its edit text in a unit and numeric format that the input chooses, and
// an edit text read back. The unit's selection takes any choice id, as request 10000 can set it.
// Promises: an edit text is taken only as a finite number.
#include "base/formatter.h"
#include "base/unitcatalogue.h"
#include "base/units.h"
#include "fuzzcheck.h"

#include <cmath>

namespace {

// Formats one input-chosen double through formatters for double, short and unsigned short that
// share a unit and numeric format, then reads texts back through each. ReadBack gets both the
// formatter's own edit text and the raw tail of the input, so well-formed and arbitrary texts take
// the same path. The unit's choice lives outside the run, so the entry point saves it, sets it
// before any formatting and puts it back at the end.
struct SUnit {
    const CUnits &(*pfnUnits)();
    PCUnitSelection (*pfnSelection)();
};

const CUnits &NoUnits() { return NULL_UNITS_MASK; }
PCUnitSelection NoSelection() { return nullptr; }

const SUnit acUnits[] = {
    {fcn_UT_GasPressure, UnitSelGasPressure}, {fcn_UT_Temperature, UnitSelAbsTemp},
    {fcn_UT_Pressure, UnitSelPressure},       {fcn_UT_GaugePressure, UnitSelGaugePressure},
    {fcn_UT_Volume, UnitSelVolumeAbsolute},   {NoUnits, NoSelection},
};

// The finite check can only fail for double, since a short or unsigned short always converts to a
// finite double.
template <typename T> void ReadBack(const TFormatter<T> &fmt, const CStr &szEdit, const CStr &szText) {
    for (const CStr *psz : {&szEdit, &szText}) {
        T t = T();
        if (fmt.CheckData(*psz, nullptr, t))
            NFuzz::Check(std::isfinite(static_cast<double>(t)),
                         "an edit text is taken only as a finite number");
        // Stores the text even when CheckData refused it; the results are dropped, so only a fault
        // in these calls shows.
        TFormattedNumeric<T> v(fmt, fmt.GetDefault());
        v.StoreData(*psz);
        v.InRange();
        v.ValueAndUnits();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    NFuzz::CInput in(pData, uiSize);
    // The modulo keeps the index inside the table: with six entries, byte 7 picks entry 1,
    // temperature.
    const SUnit &rUnit = acUnits[in.Take<uint8_t>() % (sizeof acUnits / sizeof acUnits[0])];
    const int32_t iChoice = in.Take<int32_t>();
    const int iWidth = in.Take<uint8_t>() % 40;
    const int iPrecision = in.Take<uint8_t>() % 20;
    const auto eStyle = static_cast<CNumericFormat::EStyle>(in.Take<uint8_t>() % 3);
    // Raw bits from the input, so the limits may be NaN, infinite or in reverse order.
    const double dExpMin = in.Take<double>();
    const double dExpMax = in.Take<double>();
    const int iExpPrecision = in.Take<uint8_t>() % 20;
    const double dValue = in.Take<double>();
    const CStr szText(in.Rest());

    const PCUnitSelection pSel = rUnit.pfnSelection();
    // Null for the NoUnits entry, which has no choice to save or restore.
    const int iChoiceBefore = pSel ? pSel->GetCurrentChoice() : 0;
    if (pSel)
        pSel->SetCurrentChoice(iChoice);
    const CNumericFormat cFormat(iWidth, iPrecision, eStyle, dExpMin, iExpPrecision, dExpMax);
    const TFormatter<double> fmtDouble(-1e6, 1e6, 0.0, cFormat, cFormat, rUnit.pfnUnits());
    const TFormatter<short> fmtShort(-100, 1000, 0, cFormat, cFormat, rUnit.pfnUnits());
    const TFormatter<unsigned short> fmtUShort(0, 60000, 0, cFormat, cFormat, rUnit.pfnUnits());

    fmtDouble.Value(dValue);
    const CStr szEdit = fmtDouble.EditValue(dValue);
    fmtDouble.JsonFormat();
    ReadBack(fmtDouble, szEdit, szText);
    ReadBack(fmtShort, fmtShort.EditValue(dValue), szText);
    ReadBack(fmtUShort, fmtUShort.EditValue(dValue), szText);
    if (pSel)
        pSel->SetCurrentChoice(iChoiceBefore);
    return 0;
}
