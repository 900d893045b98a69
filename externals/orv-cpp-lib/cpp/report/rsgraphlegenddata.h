#pragma once
// CRSGraphLegendData: where a graph's legend goes, and what that placement means to the layout.

class CRSGraphLegendData {
public:
    enum EType { ceNone = 0, ceAboveHorz = 1, ceLeft = 2, ceRight = 3, ceBottom = 4, ceTypeNum = 5 };

    explicit CRSGraphLegendData(EType eType) { SetType(eType); }

    // A value outside the placements (ceTypeNum included) is ignored.
    void SetType(EType eType) {
        if (static_cast<unsigned>(eType) < ceTypeNum)
            m_eType = eType;
    }
    EType GetType() const { return m_eType; }

    // Entries one below the other, beside the plot.
    bool IsVertical() const { return ms_fIsVertical[m_eType]; }
    bool IsHorizontal() const { return !IsVertical(); }
    bool IsLeft() const { return ms_fIsLeft[m_eType]; }
    bool IsRight() const { return ms_fIsRight[m_eType]; }
    bool IsAbove() const { return ms_fIsAbove[m_eType]; }
    bool IsBelow() const { return ms_fIsBelow[m_eType]; }

private:
    // Indexed by the placement: none, above, left, right, bottom.
    static constexpr bool ms_fIsVertical[ceTypeNum] = {false, false, true, true, false};
    static constexpr bool ms_fIsLeft[ceTypeNum] = {false, false, true, false, false};
    static constexpr bool ms_fIsRight[ceTypeNum] = {false, false, false, true, false};
    static constexpr bool ms_fIsAbove[ceTypeNum] = {false, true, false, false, false};
    static constexpr bool ms_fIsBelow[ceTypeNum] = {false, false, false, false, true};

    EType m_eType = ceNone;
};
