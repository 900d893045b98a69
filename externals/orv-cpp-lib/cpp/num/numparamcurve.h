#pragma once
// CNumParamCurve: a peak-shaped curve of up to four parameters with its analytic derivatives.
// p0 is the height (the value at the peak), p1 the peak position, p2 the width, p3 the shape.

class CNumParamCurve {
public:
    enum ECurveType : int {
        ceGaussian = 0,
        ceLogNormal4 = 1,
        ceLogNormal3 = 2,
        ceLorentzian = 3,
        cePearsonVII = 4,
        cePseudoVoigt = 5
    };

    CNumParamCurve() = default;
    CNumParamCurve(const CNumParamCurve &) = default;
    CNumParamCurve &operator=(const CNumParamCurve &) = default;
    virtual ~CNumParamCurve() = default;

    // The value at x for the parameters p (the curve's own when p is null); d, when not null,
    // receives dy/dp_i for the curve's NumParams() parameters. An unknown type gives 0 and
    // leaves d untouched.
    double Y(double x, const double *p = nullptr, double *d = nullptr) const;
    int NumParams() const;
    // Sets the type; the shapes with a fourth parameter also take shape as p3.
    void ChangeCurve(ECurveType type, double shape);

    ECurveType Type() const { return m_eType; }
    double Param(int i) const { return m_adParam[i]; }
    double &Param(int i) { return m_adParam[i]; }
    unsigned char Fixed(int i) const { return m_afFixed[i]; }
    unsigned char &Fixed(int i) { return m_afFixed[i]; }
    double Height() const { return m_adParam[0]; }
    double Center() const { return m_adParam[1]; }
    void SetCenter(double d) { m_adParam[1] = d; }
    double Width() const { return m_adParam[2]; }
    double Shape() const { return m_adParam[3]; }

private:
    ECurveType m_eType = ceGaussian;
    double m_adParam[4] = {1.0, 1.0, 1.0, 2.0};
    unsigned char m_afFixed[4] = {0, 0, 0, 0};
};
