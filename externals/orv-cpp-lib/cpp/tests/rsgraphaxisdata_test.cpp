/*
 * Exercises a graph axis that keeps its limits as internal values and converts them when they are
 * read or set for display. Conversion depends on two selections shared with the axis, one
 * switching a mirror and one choosing the unit, so changing a choice alters what the axis reports
 * without any call on the axis itself. The tests therefore set the choices first, then read, and
 * often switch them back to see the stored internal values. Further tests cover title expansion,
 * setup and the marked initial scale.
 */
#include "base/units.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "basestringtable.h"
#include "report/rsgraphaxisdata.h"

#include <gtest/gtest.h>

namespace {

using A = CRSGraphAxisData;

// An inverter selection (choice 0 plain, choice 1 mirrored) and a display unit whose selection
// offers the internal value (choice 10) or value * 2 + 10 (choice 11); both are the test's own.
struct ReportGraphAxis : BaseStringTableTest {
    PCUnitSelection m_pInvertSel = CUnitSelection::Create("TestAxisInvert", {{0, 10348}, {1, 10349}});
    PCUnitSelection m_pUnitSel = CUnitSelection::Create("TestAxisUnit", {{10, 10122}, {11, 10120}});
    // Must stay declared after m_pUnitSel, since members are initialised in declaration order and
    // this one uses that selection. The last two numbers of a row are factor and offset.
    CUnits m_cScaled{"UT_TestAxisScaled", m_pUnitSel, {{10, 10122, 1, 0}, {11, 10120, 2, 10}}, true};
};

} // namespace

TEST_F(ReportGraphAxis, NewAxis) {
    A c(A::ceBottom, 7);
    EXPECT_EQ(c.GetID(), 7);
    EXPECT_EQ(c.GetType(), A::ceBottom);
    EXPECT_TRUE(c.IsLinear());
    EXPECT_FALSE(c.IsLogarithmic());
    EXPECT_TRUE(c.AllowLogAxis());
    EXPECT_TRUE(c.IsMinAutoscale());
    EXPECT_TRUE(c.IsMaxAutoscale());
    // Scale and data range both start at 0.1 to 1.0; a minimum above zero also suits a logarithmic
    // axis.
    EXPECT_EQ(c.GetMinScale(), 0.1);
    EXPECT_EQ(c.GetMaxScale(), 1.0);
    EXPECT_EQ(c.GetDataMin(), 0.1);
    EXPECT_EQ(c.GetDataMax(), 1.0);
    EXPECT_EQ(c.GetMinSeparation(), 0.0);
    EXPECT_FALSE(c.IsScaleInverted());
    EXPECT_TRUE(c.IsShown());
    EXPECT_TRUE(c.GetAllowGrid());
    EXPECT_EQ(c.GetTitleColor(), 0u);
    EXPECT_EQ(c.GetScaleColor(), 0u);
    // Units are asked for here, yet the default ones have no label, so the title stays empty.
    EXPECT_EQ(c.GetTitleText(true), "");
    EXPECT_FALSE(c.HasUnitsConversion());
    EXPECT_FALSE(c.IsInverterActive());

    const struct {
        A::EType eType;
        int iOrientation;
    } acOrientations[] = {{A::ceBottom, 0},   {A::ceTop, 0},       {A::ceLeft, 900},
                          {A::ceRight, 2700}, {A::ceDepthLeft, 0}, {A::ceDepthRight, 0}};
    // Only left and right axes start with a turned title; depth axes start at 0 like top and
    // bottom.
    for (const auto &t : acOrientations)
        EXPECT_EQ(A(t.eType, 1).GetTitleOrientation(), t.iOrientation) << t.eType;
}

TEST_F(ReportGraphAxis, InverterMirrorsAndSwapsTheEnds) {
    A c(A::ceLeft, 1);
    // The mirror is active only while the selection's choice equals 1, and it then shows 100 minus
    // the value.
    c.SetInverter(m_pInvertSel, 1, 100);
    c.SetScale(20, 60);
    c.SetDataRange(25, 55);
    EXPECT_TRUE(c.HasUnitsConversion()) << "an inverter counts even with identity units";

    const struct {
        int iChoice;
        bool fActive;
        double dShown30, dMin, dMax, dDataMin, dDataMax;
    } acCases[] = {
        {0, false, 30, 20, 60, 25, 55},
        {1, true, 70, 40, 80, 45, 75},
        {5, false, 30, 20, 60, 25, 55}, // any other choice
    };
    // One axis serves all rows, so nothing from the mirrored row may stick. There the ends swap to
    // keep the minimum below the maximum: 100 - 60 = 40 becomes the minimum and 100 - 20 = 80 the
    // maximum.
    for (const auto &t : acCases) {
        m_pInvertSel->SetCurrentChoice(t.iChoice);
        EXPECT_EQ(c.IsInverterActive(), t.fActive) << t.iChoice;
        EXPECT_EQ(c.DisplayValue(30), t.dShown30) << t.iChoice;
        EXPECT_EQ(c.ConvertToInternal(t.dShown30), 30.0) << t.iChoice;
        EXPECT_EQ(c.GetMinScale(), t.dMin) << t.iChoice;
        EXPECT_EQ(c.GetMaxScale(), t.dMax) << t.iChoice;
        EXPECT_EQ(c.GetDataMin(), t.dDataMin) << t.iChoice;
        EXPECT_EQ(c.GetDataMax(), t.dDataMax) << t.iChoice;
    }

    // Displayed limits given while mirrored land on the other ends.
    m_pInvertSel->SetCurrentChoice(1);
    // Displayed 40 is internal 60 and becomes the maximum, while 80 is internal 20 and becomes the
    // minimum. Reading back needs choice 0, which shows the stored values unchanged.
    c.SetDisplayMinMaxScale(40, 80);
    m_pInvertSel->SetCurrentChoice(0);
    EXPECT_EQ(c.GetMinScale(), 20.0);
    EXPECT_EQ(c.GetMaxScale(), 60.0);
    c.SetDisplayMinMaxScale(15, 35);
    EXPECT_EQ(c.GetMinScale(), 15.0);
    EXPECT_EQ(c.GetMaxScale(), 35.0);

    // A null selection detaches the inverter, so moving the old selection to the active choice
    // afterwards has no effect on the axis.
    c.SetInverter(nullptr, 1, 100);
    m_pInvertSel->SetCurrentChoice(1);
    EXPECT_FALSE(c.IsInverterActive());
    EXPECT_FALSE(c.HasUnitsConversion());
}

// The mirror applies to internal values, before the unit's scale and offset.
TEST_F(ReportGraphAxis, ConversionThroughScaleAndOffset) {
    A c(A::ceBottom, 1);
    c.SetUnits(m_cScaled);
    c.SetInverter(m_pInvertSel, 1, 100);
    c.SetScale(20, 60);
    m_pUnitSel->SetCurrentChoice(11);

    const struct {
        int iInvertChoice;
        double dShown30, dMin, dMax;
    } acCases[] = {
        {0, 70, 50, 130},  // 30 * 2 + 10
        {1, 150, 90, 170}, // (100 - 30) * 2 + 10
    };
    // Going back undoes the steps in reverse order: 150 gives (150 - 10) / 2 = 70, then 100 - 70 =
    // 30. Mirrored limits swap before scaling, so the minimum shown is (100 - 60) * 2 + 10 = 90.
    for (const auto &t : acCases) {
        m_pInvertSel->SetCurrentChoice(t.iInvertChoice);
        EXPECT_EQ(c.DisplayValue(30), t.dShown30) << t.iInvertChoice;
        EXPECT_EQ(c.ConvertToInternal(t.dShown30), 30.0) << t.iInvertChoice;
        EXPECT_EQ(c.GetMinScale(), t.dMin) << t.iInvertChoice;
        EXPECT_EQ(c.GetMaxScale(), t.dMax) << t.iInvertChoice;
        // Exact comparison works because these values, the factor 2 and the offsets give results a
        // double holds without rounding.
        for (double d : {-40.0, 0.0, 37.25, 1e6})
            EXPECT_EQ(c.ConvertToInternal(c.DisplayValue(d)), d) << t.iInvertChoice << " " << d;
    }
    m_pInvertSel->SetCurrentChoice(1);
    // Displayed 90 goes back to 40 and then 60, the internal maximum; 170 goes back to 80 and then
    // 20, the minimum. Both selections are switched to their plain choices before the stored
    // values are read.
    c.SetDisplayMinMaxScale(90, 170);
    m_pInvertSel->SetCurrentChoice(0);
    m_pUnitSel->SetCurrentChoice(10);
    EXPECT_EQ(c.GetMinScale(), 20.0);
    EXPECT_EQ(c.GetMaxScale(), 60.0);

    // Degrees Fahrenheit from Celsius: the round trip holds to rounding in both states.
    PCUnitSelection pTempSel = CUnitSelection::Create("TestAxisTemp", {{1, 10120}});
    A cTemp(A::ceLeft, 2);
    // The factor 1.8 has no exact binary form, so these checks use EXPECT_DOUBLE_EQ, which allows
    // a few units in the last place.
    cTemp.SetUnits(CUnits("UT_TestAxisFahrenheit", pTempSel, {{1, 10120, 1.8, 32}}, true));
    cTemp.SetInverter(m_pInvertSel, 1, 100);
    for (int iChoice : {0, 1}) {
        m_pInvertSel->SetCurrentChoice(iChoice);
        for (double d : {-40.0, 0.0, 36.6, 100.0})
            EXPECT_DOUBLE_EQ(cTemp.ConvertToInternal(cTemp.DisplayValue(d)), d) << iChoice << " " << d;
    }
    // The mirror must be off for these fixed points; with it on, 100 would first become 0 and show
    // as 32.
    m_pInvertSel->SetCurrentChoice(0);
    EXPECT_DOUBLE_EQ(cTemp.DisplayValue(-40), -40);
    EXPECT_DOUBLE_EQ(cTemp.DisplayValue(100), 212);
}

TEST_F(ReportGraphAxis, HasUnitsConversion) {
    A c(A::ceBottom, 1);
    c.SetUnits(CUnits());
    EXPECT_FALSE(c.HasUnitsConversion()) << "the default units convert nothing";
    const CUnits cFixed("UT_TestAxisFixed", 10077);
    c.SetUnits(cFixed);
    EXPECT_TRUE(c.HasUnitsConversion()) << "any other units count, even with scale 1";
    EXPECT_TRUE(c.GetUnits() == cFixed);
}

TEST_F(ReportGraphAxis, TitleWithUnitsAndContext) {
    PCUnitSelection pDim = CUnitSelection::Create("TestAxisDim", {{1, 10121}, {2, 10123}});
    auto pContext = CUnitsContext::Create("TestAxisContext", {{"Dim", pDim}}, {});
    const CUnits cLabelled("UT_TestAxisPressure", 10077); // "mmHg"

    // The placeholder is replaced by the label of the current choice of the selection the context
    // lists as "Dim". The unit suffix is appended separately, and keeps its leading space even
    // after an empty title.
    const struct {
        const char *cszTitle;
        bool fUnits, fContext, fAddUnits;
        const char *cszExpected;
    } acCases[] = {
        {"Pressure", true, false, true, "Pressure (mmHg)"},
        {"Pressure", true, false, false, "Pressure"},
        {"Pressure", false, false, true, "Pressure"}, // no label, no parentheses
        {"Size {%US:Dim%}", true, true, true, "Size Celsius (mmHg)"},
        {"Size {%US:Dim%}", true, false, true, "Size {%US:Dim%} (mmHg)"}, // the default context
        {"", true, false, true, " (mmHg)"},
    };
    for (const auto &t : acCases) {
        // A fresh axis for each row keeps units or context set by an earlier row from carrying
        // over.
        A c(A::ceLeft, 1);
        c.SetTitleText(CUnitsStr(CStr(t.cszTitle)));
        if (t.fUnits)
            c.SetUnits(cLabelled);
        if (t.fContext)
            c.SetUnitsContext(pContext);
        EXPECT_EQ(c.GetTitleText(t.fAddUnits), t.cszExpected) << t.cszTitle;
    }

    A c(A::ceLeft, 1);
    c.SetTitleText(CUnitsStr(CStr("Size {%US:Dim%}")));
    c.SetUnitsContext(pContext);
    // The axis is not touched here; the changed choice alone turns Celsius into Kelvin.
    pDim->SetCurrentChoice(2);
    EXPECT_EQ(c.GetTitleText(false), "Size Kelvin") << "expanded at each call";
    // A null context returns the axis to the default one, which does not resolve "Dim", so the
    // placeholder comes back verbatim.
    c.SetUnitsContext(nullptr);
    EXPECT_EQ(c.GetTitleText(false), "Size {%US:Dim%}");
}

TEST_F(ReportGraphAxis, SetupAndInitialScale) {
    A c(A::ceBottom, 1);
    c.SetScaleInverted(true);
    // The arguments run linear, autoscale minimum, autoscale maximum, minimum, maximum, so the
    // leading false makes the axis logarithmic.
    c.Setup(false, false, true, 2, 8);
    EXPECT_TRUE(c.IsLogarithmic());
    EXPECT_FALSE(c.IsMinAutoscale());
    EXPECT_TRUE(c.IsMaxAutoscale());
    EXPECT_EQ(c.GetMinScale(), 2.0);
    EXPECT_EQ(c.GetMaxScale(), 8.0);
    EXPECT_TRUE(c.IsScaleInverted()) << "the five-value form keeps the inverted flag";
    c.Setup(A::SSetup{true, true, false, 3, 9, false});
    EXPECT_TRUE(c.IsLinear());
    EXPECT_TRUE(c.IsMinAutoscale());
    EXPECT_FALSE(c.IsMaxAutoscale());
    EXPECT_EQ(c.GetMinScale(), 3.0);
    EXPECT_EQ(c.GetMaxScale(), 9.0);
    EXPECT_FALSE(c.IsScaleInverted()) << "the record overwrites it";

    c.ReloadInitial();
    EXPECT_EQ(c.GetMinScale(), 3.0) << "nothing marked yet: nothing to reload";
    EXPECT_TRUE(c.IsMinAutoscale());
    EXPECT_FALSE(c.IsMaxAutoscale());

    c.MarkInitial();
    // Limits, both autoscale flags and the scale type all move away from the marked state, so the
    // checks after the reload show which of them it restores.
    c.SetScale(-1, 1);
    c.SetAutoscale(false, true);
    c.SetLogarithmic();
    c.ReloadInitial();
    EXPECT_EQ(c.GetMinScale(), 3.0);
    EXPECT_EQ(c.GetMaxScale(), 9.0);
    EXPECT_TRUE(c.IsMinAutoscale());
    EXPECT_FALSE(c.IsMaxAutoscale());
    EXPECT_TRUE(c.IsLogarithmic()) << "the scale type is not part of the marked set";
}
