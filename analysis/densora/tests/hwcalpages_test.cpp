/*
 * Turns fixed calibration records into report pages and checks the outcome at three depths: the
 * texts of the page's single table, the exact JSON of the whole page, and that JSON against the
 * page schema. Each test fills a fresh page from a pressure or an RTD record, then reads it back
 * through the fixture's helpers. The expected texts and JSON literals are worked out by hand from
 * the two records, so changing a value in a record means changing both.
 */
#include "results/hwcalpages.h"

#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "resultsfixture.h"
#include "schemacheck.h"

#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

using VTexts = std::vector<std::string>;

// The records and the expected date text share this one moment. The tests call GetBoth() on it
// instead of spelling the date out, so they check that the page shows the record's time without
// fixing how a date is written.
const CTimeDate &CalTime() {
    static const CTimeDate s_c(static_cast<time_t>(1700000000));
    return s_c;
}

// The values are exact in binary, so the check's difference comes out as exactly 20.0 - 20.25 =
// -0.25 and can be compared as text. The reading lies above the reference here to give the
// negative case.
SHWCalPressureResults PressureResults() {
    SHWCalPressureResults s;
    s.szGaugeSerial = "G-17";
    s.timeDate = CalTime();
    s.flPtVoltage = 0.5f;
    s.flPtPressure = 14.25f;
    s.flSlope = 6.5f;
    s.flCheckReference = 20.0f;
    s.flCheckReading = 20.25f;
    return s;
}

// The gauge serial is left unset, which supplies the row without a serial. The reading lies below
// the reference, so this record gives the positive difference: 25.5 - 25.0 = 0.5.
SHWCalRTDResults RTDResults(ETempChannel eChannel) {
    SHWCalRTDResults s;
    s.timeDate = CalTime();
    s.eChannel = eChannel;
    s.flPtRawResistance = 108.5f;
    s.flPtActualResistance = 107.75f;
    s.flSlope = 1.0625f;
    s.flCheckReference = 25.5f;
    s.flCheckReading = 25.0f;
    return s;
}

// The local vector holds only pointers, so the returned reference survives it. It refers to an
// item of cPage, and callers must use it while that page is in scope.
const CReportTableData &OnlyTable(const CReportPageData &cPage) {
    const std::vector<const CReportTableData *> v = ItemsOf<CReportTableData>(cPage);
    // An exception is used because ASSERT macros need a function that returns void. It also keeps
    // front() from being called on an empty vector, and a page with two tables fails instead of
    // having its first one checked.
    if (v.size() != 1)
        throw std::runtime_error("not one table");
    return *v.front();
}

} // namespace

using CHWCalPages = CResultsTest;

// The title names the channel; only the block channel is the block.
TEST_F(CHWCalPages, TemperatureTitleByChannel) {
    // The third case casts 7, which stands for neither channel tested by name, and expects the
    // inlet title: whatever is not the block channel falls to the inlet.
    const struct {
        ETempChannel eChannel;
        const char *cszTitle;
    } acCases[] = {
        {ceTempChannelBlock, "HW Block Temperature Calibration Results"},
        {ceTempChannelInlet, "HW Inlet Temperature Calibration Results"},
        {static_cast<ETempChannel>(7), "HW Inlet Temperature Calibration Results"},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.eChannel);
        // The page must be new for each case: a second table added to the same page would make
        // OnlyTable throw.
        CReportPageData cPage("Results");
        AddCalRTDResults(cPage, RTDResults(c.eChannel));
        EXPECT_EQ(OnlyTable(cPage).GetTitle(), CStr(c.cszTitle));
    }
}

// Five rows in order, as shown: an empty serial keeps its row; the check's difference is the
// reference less the reading, negative when the reading lies above.
TEST_F(CHWCalPages, RowsAsShown) {
    CReportPageData cPressure("Results");
    AddCalPressureResults(cPressure, PressureResults());
    CReportPageData cRTD("Results");
    AddCalRTDResults(cRTD, RTDResults(ceTempChannelBlock));
    const VTexts vszLabels = {"Gauge:", "Date:", "Offset:", "Slope:", "Check:"};
    const std::string szDate = CalTime().GetBoth();
    EXPECT_EQ(ColumnTexts(OnlyTable(cPressure), 0), vszLabels);
    EXPECT_EQ(ColumnTexts(OnlyTable(cRTD), 0), vszLabels);
    // Decimals differ by quantity: four for volts and for the slope, three for pressure. In the
    // check row the unit stands once, after the difference.
    EXPECT_EQ(ColumnTexts(OnlyTable(cPressure), 1), (VTexts{"G-17", szDate, "0.5000 V, 14.250 psia",
                                                            "6.5000 psia/V", "20.000, 20.250: -0.250 psia"}));
    // The resistance 107.75 is shown with one decimal as 107.8. The literal is split before the C
    // because a hex escape takes in every hex digit that follows, so \xb0C would be read as one
    // escape and not as the degree sign and a letter.
    EXPECT_EQ(ColumnTexts(OnlyTable(cRTD), 1),
              (VTexts{"", szDate, "108.5 \xce\xa9, 107.8 \xce\xa9", "1.0625 \xce\xa9/\xce\xa9",
                      "25.50, 25.00: 0.50 \xc2\xb0"
                      "C"}));
}

// The page as the web application receives it: the values internal, with their formats and units.
TEST_F(CHWCalPages, GoldenPageJson) {
    // The date is the one part of the JSON that is computed; it is spliced between the raw
    // literals.
    const std::string szDate = CalTime().GetBoth();
    // clang-format off
    const std::string cszPressure =
        R"j({"name":"Results","items":[{"item_type":"table","is_key_value":true,"show_title":true,"show_)j"
        R"j(header":false,"title":{"format":"HW Pressure Calibration Results","values":[]},"columns":[{")j"
        R"j(align":"right","is_visible":true,"is_sizeable":true,"width":350,"header":{"format":"","value)j"
        R"j(s":[]},"units":[""],"format":{"width":5,"precision":2,"style":"fixed"},"column_string":[{"fo)j"
        R"j(rmat":"Gauge:","values":[]},{"format":"Date:","values":[]},{"format":"Offset:","values":[]},)j"
        R"j({"format":"Slope:","values":[]},{"format":"Check:","values":[]}]},{"align":"left","is_visibl)j"
        R"j(e":true,"is_sizeable":true,"width":350,"header":{"format":"","values":[]},"units":[""],"form)j"
        R"j(at":{"width":5,"precision":2,"style":"fixed"},"column_string":[{"format":"G-17","values":[]})j"
        R"j(,{"format":")j"
        + szDate +
        R"j(","values":[]},{"format":"{%0%}, {%1%}","values":[{"units":["UT_Volts"],"format":{"width":0,)j"
        R"j("precision":4,"style":"fixed"},"value":0.5},{"units":["UT_AbsPressurePSIA"],"format":{"width)j"
        R"j(":0,"precision":3,"style":"fixed"},"value":14.25}]},{"format":"{%0%}","values":[{"units":["U)j"
        R"j(T_PsiaPerVolt"],"format":{"width":0,"precision":4,"style":"fixed"},"value":6.5}]},{"format":)j"
        R"j("{%0-v%}, {%1-v%}: {%2-v%} {%0-u%}","values":[{"units":["UT_AbsPressurePSIA"],"format":{"wid)j"
        R"j(th":0,"precision":3,"style":"fixed"},"value":20.0},{"units":["UT_AbsPressurePSIA"],"format":)j"
        R"j({"width":0,"precision":3,"style":"fixed"},"value":20.25},{"units":["UT_AbsPressurePSIA"],"fo)j"
        R"j(rmat":{"width":0,"precision":3,"style":"fixed"},"value":-0.25}]}]}]}]})j";
    // Values stay unrounded in the JSON: 107.75 is sent with precision 1, and rounding is left to
    // whoever shows it. The difference is sent as a third value of its own. In the check format,
    // -v places a value alone and -u its unit alone, so the unit of value 0 serves all three.
    const std::string cszRTD =
        R"j({"name":"Results","items":[{"item_type":"table","is_key_value":true,"show_title":true,"show_)j"
        R"j(header":false,"title":{"format":"HW Inlet Temperature Calibration Results","values":[]},"col)j"
        R"j(umns":[{"align":"right","is_visible":true,"is_sizeable":true,"width":350,"header":{"format":)j"
        R"j("","values":[]},"units":[""],"format":{"width":5,"precision":2,"style":"fixed"},"column_stri)j"
        R"j(ng":[{"format":"Gauge:","values":[]},{"format":"Date:","values":[]},{"format":"Offset:","val)j"
        R"j(ues":[]},{"format":"Slope:","values":[]},{"format":"Check:","values":[]}]},{"align":"left",")j"
        R"j(is_visible":true,"is_sizeable":true,"width":350,"header":{"format":"","values":[]},"units":[)j"
        R"j(""],"format":{"width":5,"precision":2,"style":"fixed"},"column_string":[{"format":"","values)j"
        R"j(":[]},{"format":")j"
        + szDate +
        R"j(","values":[]},{"format":"{%0%}, {%1%}","values":[{"units":["UT_Resistance"],"format":{"widt)j"
        R"j(h":0,"precision":1,"style":"fixed"},"value":108.5},{"units":["UT_Resistance"],"format":{"wid)j"
        R"j(th":0,"precision":1,"style":"fixed"},"value":107.75}]},{"format":"{%0%}","values":[{"units":)j"
        R"j(["UT_ResistanceSlope"],"format":{"width":0,"precision":4,"style":"fixed"},"value":1.0625}]},)j"
        R"j({"format":"{%0-v%}, {%1-v%}: {%2-v%} {%0-u%}","values":[{"units":["UT_Temperature"],"format")j"
        R"j(:{"width":0,"precision":2,"style":"fixed"},"value":25.5},{"units":["UT_Temperature"],"format)j"
        R"j(":{"width":0,"precision":2,"style":"fixed"},"value":25.0},{"units":["UT_Temperature"],"forma)j"
        R"j(t":{"width":0,"precision":2,"style":"fixed"},"value":0.5}]}]}]}]})j";
    // clang-format on
    CReportPageData cPressure("Results");
    AddCalPressureResults(cPressure, PressureResults());
    CReportPageData cRTD("Results");
    AddCalRTDResults(cRTD, RTDResults(ceTempChannelInlet));
    // The comparison is by text, so key order and number form count as well: 20.0 must not become
    // 20.
    EXPECT_EQ(PageJson(cPressure), cszPressure);
    EXPECT_EQ(PageJson(cRTD), cszRTD);
    // The expected literals are validated, not the generated pages. An edit that makes a literal
    // match new output still fails here if the schema refuses that form.
    EXPECT_TRUE(IsJsonValid(ParseJson(cszPressure), NReportPageData::JsonSchema()));
    EXPECT_TRUE(IsJsonValid(ParseJson(cszRTD), NReportPageData::JsonSchema()));
}

// The pressure and temperature calibration pages pass the page schema, by the library's validator
// and by python3-jsonschema, for every temperature channel.
TEST_F(CHWCalPages, PagesPassTheSchema) {
    // One pressure page and two temperature pages are gathered first, so that a single call checks
    // all three.
    std::vector<std::string> vszPages;
    CReportPageData cPressure("Results");
    AddCalPressureResults(cPressure, PressureResults());
    vszPages.push_back(PageJson(cPressure));
    for (const ETempChannel eChannel : {ceTempChannelInlet, ceTempChannelBlock}) {
        CReportPageData cRTD("Results");
        AddCalRTDResults(cRTD, RTDResults(eChannel));
        vszPages.push_back(PageJson(cRTD));
    }
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), vszPages), "");
}
