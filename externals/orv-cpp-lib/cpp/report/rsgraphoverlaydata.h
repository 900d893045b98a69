#pragma once
// CRSGraphOverlayData: a line drawn over a graph's plot area that is not made of data points:
// a polynomial y = p(x), such as a fit or mean line, or a vertical line at one x. Values are in
// the internal units of the axes it names.

#include "num/numpolynomialextrap.h"
#include "report/colorref.h"

class CRSGraphOverlayData {
public:
    enum EType { cePolynomial = 0, ceVerticalLine = 1 };

    CRSGraphOverlayData(EType eType, int iHorzAxisID, int iVertAxisID)
        : m_ceType(eType), m_ciHorzAxisID(iHorzAxisID), m_ciVertAxisID(iVertAxisID) {}

    EType GetType() const { return m_ceType; }
    int GetHorzAxisID() const { return m_ciHorzAxisID; }
    int GetVertAxisID() const { return m_ciVertAxisID; }

    void SetShow(bool f) { m_fShow = f; }
    bool IsShown() const { return m_fShow; }
    void SetPenColor(COLORREF ulColor) { m_ulPenColor = ulColor; }
    COLORREF GetPenColor() const { return m_ulPenColor; }
    // Coded as for curves: 0 solid, 1 dashed.
    void SetPenStyle(int iStyle) { m_iPenStyle = iStyle; }
    int GetPenStyle() const { return m_iPenStyle; }
    void SetXPos(double dX) { m_dXPos = dX; }
    double GetXPos() const { return m_dXPos; }

    // A copy of the polynomial with its extrapolation rules.
    void SetPolynomial(const CNumPolynomialExtrap &cPoly) { m_Poly = cPoly; }
    const CNumPolynomialExtrap &GetPolynomial() const { return m_Poly; }

private:
    const EType m_ceType;
    CNumPolynomialExtrap m_Poly;
    double m_dXPos = 0;
    bool m_fShow = true;
    COLORREF m_ulPenColor = 0;
    int m_iPenStyle = 0;
    const int m_ciHorzAxisID;
    const int m_ciVertAxisID;
};
