#pragma once
// CUserDefinedThickness: a named table of (relative pressure, thickness in ångströms) rows,
// interpolated by an Akima spline. The rows are those both vectors hold; the interpolator always
// reflects them, and is empty while there are fewer than two, so that OK() is false then.

#include "num/numinterpolate.h"
#include "num/numvector.h"
#include "sorption/thicknessfunction.h"

class CUserDefinedThickness : public CThicknessFunction {
public:
    CUserDefinedThickness() { CUserDefinedThickness::SetDefaults(); }

    // The name "User-Defined" and one row (0, 0).
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    // A uint16 row count, then per row a uint16 (written 2) and the two doubles; then the name: none
    // below version 3, a 40-byte character field in version 3, a text from version 4 on.
    bool ReadData(std::istream &is) override;
    // Fails, writing no row, for a table of more rows than the 16-bit count can tell.
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override { return m_szEquationName; }
    // The title row, then one row per table row: "<row number>: <pressure and unit>" and the
    // thickness with its unit.
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    // True when the interpolator holds at least one point.
    bool OK() const override { return m_Spline.Dim() > 0; }
    // -1 outside the table's range (its first and last rows in row order, widened by 1e-7) and for
    // an empty table; otherwise the interpolated thickness.
    double EvalAt(double dPressRel) const override;

    void SetName(const CStr &szName) { m_szEquationName = szName; }
    CStr &GetNameRef() { return m_szEquationName; }
    const CNumVector<double> &GetUserDefinedPressures() const { return m_vdPressRel; }
    const CNumVector<double> &GetUserDefinedThickness() const { return m_vdThickness; }

    // Replaces the two vectors (each keeps its own length) and reloads.
    void SetUserDefinedThicknessCurve(const CNumVector<double> &vdPressures,
                                      const CNumVector<double> &vdThicknesses);
    // Hands the rows both vectors hold to the interpolator (which sorts them by pressure); with
    // fewer than two rows it empties it.
    void LoadUserDefinedThicknessCurve();
    void Clear();
    // Insert, Append and Delete work on the rows both vectors hold: an entry without its partner
    // is dropped by them. Insert, for 0 <= iRow < the row count: the rows from iRow on move down
    // and the pair becomes row iRow; any other row changes nothing (Insert never appends).
    void Insert(double dPressRel, double dThickness, int iRow);
    void Append(double dPressRel, double dThickness);
    // For 0 <= iRow < the row count; any other row changes nothing.
    void Delete(int iRow);
    // Each within its own vector's length; any other row changes nothing.
    void SetPressure(double dPress, int iRow);
    void SetThickness(double dThickness, int iRow);

private:
    // The number of rows both vectors hold.
    size_t Rows() const;
    // Replaces the table by the rows both vectors hold, changed by fnEdit, and reloads.
    template <typename TEdit> void EditRows(TEdit fnEdit);

    CStr m_szEquationName;
    CNumVector<double> m_vdPressRel;
    CNumVector<double> m_vdThickness;
    CNumInterpolate m_Spline{CNumInterpolate::ceAkima};
};
