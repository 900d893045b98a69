/*
 * Keeps a table of pressure and thickness rows in two parallel vectors, with a spline built from
 * them. Defaults, reading, clearing and row edits replace both vectors through
 * SetUserDefinedThicknessCurve, while the single-cell setters write into one vector; both ways end
 * in LoadUserDefinedThicknessCurve, so the spline follows the rows. EvalAt takes its range from
 * the vectors and its value from the spline. Code that walks the rows stops at Rows(), the shorter
 * vector's length.
 */
#include "sorption/userdefinedthickness.h"

#include "base/dataarchive.h"
#include "base/dataitems.h"
#include "base/fmt.h"
#include "report/rsoptionstable.h"
#include "sorption/sorptiondataitems.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// The pressures of the first and last rows are widened by this much before a pressure counts as
// outside the table.
constexpr double cdRangeSlack = 1e-7;
// Version 3 stored the name in a fixed character field.
constexpr int ciVersion3NameChars = 40;
// The tag written before each row.
constexpr uint16_t cuiRowTag = 2;

// The sign is tested before the cast, since a negative row would turn into a huge size_t.
bool IsRow(int iRow, size_t uiRows) { return iRow >= 0 && static_cast<size_t>(iRow) < uiRows; }

} // namespace

void CUserDefinedThickness::SetDefaults() {
    m_szEquationName = CStr(32044u);
    // Emptied first because Append adds to the rows present. The single row appended next leaves
    // the spline empty, so OK() is false until a second row comes.
    SetUserDefinedThicknessCurve(CNumVector<double>(), CNumVector<double>());
    Append(DPressureRel::GetStaticFormat().GetMinimum(), DThickness::GetStaticFormat().GetMinimum());
}

bool CUserDefinedThickness::ReadData(std::istream &is) {
    CDataArchive ar(is);
    uint16_t uiRows = 0;
    Serialize(ar, uiRows);
    std::vector<double> vdPress, vdThick;
    for (uint16_t i = 0; i < uiRows && ar.IsValid(); ++i) {
        uint16_t uiTag = 0;
        double dPress = 0, dThick = 0;
        Serialize(ar, uiTag);
        Serialize(ar, dPress);
        Serialize(ar, dThick);
        // A row cut short by a failed read is dropped whole, which keeps the two vectors equally
        // long.
        if (ar.IsValid()) {
            vdPress.push_back(dPress);
            vdThick.push_back(dThick);
        }
    }
    // Rows read before a failure are installed too, so a false return can leave a partial table in
    // place of the former one.
    SetUserDefinedThicknessCurve(vdPress, vdThick);
    const uint_8 ubVersion = GetDiskVersion();
    if (ubVersion < 3)
        m_szEquationName = CStr(32044u);
    else if (ubVersion == 3 && ar.IsValid())
        m_szEquationName.ReadCharArray(is, ciVersion3NameChars);
    else
        Serialize(ar, m_szEquationName);
    return ar.IsValid();
}

bool CUserDefinedThickness::WriteData(std::ostream &os) {
    CDataArchive ar(os);
    const size_t uiRows = Rows();
    // The count goes out in 16 bits ahead of the rows: 70000 rows would be written as 4464, and a
    // reader would take the later rows for the name.
    if (uiRows > std::numeric_limits<uint16_t>::max()) {
        ar.SetBad();
        return false;
    }
    uint16_t uiCount = static_cast<uint16_t>(uiRows);
    Serialize(ar, uiCount);
    for (size_t i = 0; i < uiRows && ar.IsValid(); ++i) {
        uint16_t uiTag = cuiRowTag;
        double dPress = m_vdPressRel[i], dThick = m_vdThickness[i];
        Serialize(ar, uiTag);
        Serialize(ar, dPress);
        Serialize(ar, dThick);
    }
    Serialize(ar, m_szEquationName);
    return ar.IsValid();
}

void CUserDefinedThickness::Print(CReportOptionsTable &rTable) const {
    rTable.AddItem(32051, CStr(" "));
    const size_t uiRows = Rows();
    for (size_t i = 0; i < uiRows; ++i) {
        const CStr szLabel = Fmt("%d: %s") % (i + 1) % DPressureRel(m_vdPressRel[i]).ValueAndUnits();
        rTable.AddItem(szLabel, DThickness(m_vdThickness[i]).ValueAndUnits());
    }
}

CStr CUserDefinedThickness::ToString() const { return CStr(32046u) + m_szEquationName; }

double CUserDefinedThickness::EvalAt(double dPressRel) const {
    const size_t uiRows = Rows();
    if (uiRows == 0)
        return -1;
    // The test needs rows in rising pressure, as it looks at the first and last only. With rows
    // from 0.1 to 0.5, a pressure of 0.50000005 is still interpolated and 0.6 gives -1.
    if (dPressRel < m_vdPressRel[0] - cdRangeSlack || dPressRel > m_vdPressRel[uiRows - 1] + cdRangeSlack)
        return -1;
    return m_Spline.Interpolate(dPressRel);
}

void CUserDefinedThickness::SetUserDefinedThicknessCurve(const CNumVector<double> &vdPressures,
                                                         const CNumVector<double> &vdThicknesses) {
    m_vdPressRel = vdPressures;
    m_vdThickness = vdThicknesses;
    LoadUserDefinedThicknessCurve();
}

void CUserDefinedThickness::LoadUserDefinedThicknessCurve() {
    const size_t uiRows = Rows();
    // Emptying the spline, rather than leaving it, keeps points of an earlier, longer table from
    // answering.
    if (uiRows < 2)
        m_Spline.Set(0, nullptr, nullptr);
    else
        m_Spline.Set(uiRows, m_vdPressRel.Data(), m_vdThickness.Data());
}

void CUserDefinedThickness::Clear() {
    SetUserDefinedThicknessCurve(CNumVector<double>(), CNumVector<double>());
}

size_t CUserDefinedThickness::Rows() const { return std::min(m_vdPressRel.Dim(), m_vdThickness.Dim()); }

// Works on copies cut to the common rows, so the spline is rebuilt once, after both columns have
// changed. fnEdit must add or remove the same row in both vectors, or later thicknesses pair with
// the wrong pressures.
template <typename TEdit> void CUserDefinedThickness::EditRows(TEdit fnEdit) {
    const size_t uiRows = Rows();
    std::vector<double> vdPress(m_vdPressRel.begin(), m_vdPressRel.begin() + uiRows);
    std::vector<double> vdThick(m_vdThickness.begin(), m_vdThickness.begin() + uiRows);
    fnEdit(vdPress, vdThick);
    SetUserDefinedThicknessCurve(vdPress, vdThick);
}

void CUserDefinedThickness::Insert(double dPressRel, double dThickness, int iRow) {
    if (!IsRow(iRow, Rows()))
        return;
    EditRows([&](std::vector<double> &vdPress, std::vector<double> &vdThick) {
        // Rows are not sorted here: the caller picks the iRow that keeps pressures rising.
        // Inserting 0.2 at row 1 of 0.1, 0.3 gives 0.1, 0.2, 0.3.
        vdPress.insert(vdPress.begin() + iRow, dPressRel);
        vdThick.insert(vdThick.begin() + iRow, dThickness);
    });
}

void CUserDefinedThickness::Append(double dPressRel, double dThickness) {
    EditRows([&](std::vector<double> &vdPress, std::vector<double> &vdThick) {
        vdPress.push_back(dPressRel);
        vdThick.push_back(dThickness);
    });
}

void CUserDefinedThickness::Delete(int iRow) {
    if (!IsRow(iRow, Rows()))
        return;
    EditRows([&](std::vector<double> &vdPress, std::vector<double> &vdThick) {
        vdPress.erase(vdPress.begin() + iRow);
        vdThick.erase(vdThick.begin() + iRow);
    });
}

// The limit is this vector's own length, not Rows(): with three pressures and two thicknesses, row
// 2 can be set, but it stays out of the spline until it has a partner.
void CUserDefinedThickness::SetPressure(double dPress, int iRow) {
    if (!IsRow(iRow, m_vdPressRel.Dim()))
        return;
    m_vdPressRel[static_cast<size_t>(iRow)] = dPress;
    LoadUserDefinedThicknessCurve();
}

void CUserDefinedThickness::SetThickness(double dThickness, int iRow) {
    if (!IsRow(iRow, m_vdThickness.Dim()))
        return;
    m_vdThickness[static_cast<size_t>(iRow)] = dThickness;
    LoadUserDefinedThicknessCurve();
}
