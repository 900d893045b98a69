/*
 * Checks the input form that the log front end can put to the user: its JSON for the display, the
 * reading of values by field name, and the way back from a JSON answer. UpdateValuesFromJson takes
 * over values without checking their limits. InvalidFields then names those outside the limits,
 * and UnansweredFields those the last answer did not set, so a caller needs both to judge an
 * answer. Nearly all tests start from the form that CalibrationForm builds, and the last one
 * passes it through NLogQuery to a recorder.
 */
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "log-query/loguiinput.h"
#include "logrecorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The value lives in the document's allocator, so it is turned into a string before the document
// goes out of scope.
std::string FormJson(const CLogUIInput &cForm) {
    rapidjson::Document doc;
    rapidjson::Value v = cForm.InputFormJson(doc.GetAllocator());
    return ToStdString(v);
}

// A pressure reference: 0 to 25 psia, printed with two decimals.
const TFormatter<double> &PressureFormatter() {
    // Of the two formats, the second is the one that reaches the form's JSON (width 0, precision
    // 2). The formatter is static because a reference to it is returned.
    static const TFormatter<double> s_fmt(0.0, 25.0, 14.7, CNumericFormat(8, 3, CNumericFormat::ceFixed),
                                          CNumericFormat(0, 2, CNumericFormat::ceFixed),
                                          fcn_UT_GasPressure());
    return s_fmt;
}

// A form with one field of each kind, text first.
CLogUIInput CalibrationForm() {
    // The adding order matters: text comes before the numeric field here, so the layout order
    // differs from the order of "fields" in the JSON. The last field has limits -1 to 1, three
    // decimals, no unit and the initial value 0.25.
    CLogUIInput form("Pressure calibration");
    form.Add("Gauge SN", "A-17", 12);
    form.Add("Reference", TFormattedNumeric<double>(PressureFormatter(), 14.7));
    form.Add("Gas", "Helium", std::vector<CStr>{"Helium", "Nitrogen"});
    form.Add("Offset", -1.0, 1.0, 3, "", 0.25);
    return form;
}

} // namespace

TEST(LogUIInput, EmptyFormJson) {
    const CLogUIInput form("Nothing to ask");
    EXPECT_EQ(FormJson(form), R"({"format":{"fields":{},"layout":[]},"data":{}})");
    EXPECT_EQ(form.GetTitle(), CStr("Nothing to ask"));
}

// "fields" and "data" are grouped: the number with a formatter, then text, choice, and the number
// given by plain limits. Only "layout" keeps the order of adding, so a display must take its order
// from there. The comparison is on the text, so the order of the keys counts too.
TEST(LogUIInput, FieldsInGroupOrderLayoutInAddingOrder) {
    const CLogUIInput form = CalibrationForm();
    EXPECT_EQ(
        FormJson(form),
        R"({"format":{"fields":{)"
        R"("Reference":{"field":"number","min":0.0,"max":25.0,"format":{"width":0,"precision":2,"style":"fixed"},)"
        R"("units":["UT_GasPressure"],"title":"Reference","showTitle":true},)"
        R"("Gauge SN":{"field":"text","maxLength":12,"title":"Gauge SN","showTitle":true},)"
        R"("Gas":{"field":"choice","choices":["Helium","Nitrogen"],"labels":["Helium","Nitrogen"],)"
        R"("title":"Gas","showTitle":true},)"
        R"("Offset":{"field":"number","min":-1.0,"max":1.0,"format":{"width":0,"precision":3,"style":"fixed"},)"
        R"("units":[""],"title":"Offset","showTitle":true}},)"
        R"("layout":["Gauge SN","Reference","Gas","Offset"]},)"
        R"("data":{"Reference":14.7,"Gauge SN":"A-17","Gas":"Helium","Offset":0.25}})");
}

TEST(LogUIInput, ReadingFieldsByName) {
    const CLogUIInput form = CalibrationForm();
    EXPECT_DOUBLE_EQ(form.GetDouble("Reference"), 14.7); // the internal value
    EXPECT_DOUBLE_EQ(form.GetDouble("Offset"), 0.25);
    // For a name that is not found, or a field that is not a number, GetDouble returns 1.0. That
    // is also a possible value, so the result alone does not tell whether the field exists.
    // GetString returns an empty text for a numeric field.
    EXPECT_DOUBLE_EQ(form.GetDouble("reference"), 1.0); // names match exactly
    EXPECT_DOUBLE_EQ(form.GetDouble("Gauge SN"), 1.0);
    EXPECT_EQ(form.GetString("Gauge SN"), CStr("A-17"));
    EXPECT_EQ(form.GetString("Gas"), CStr("Helium"));
    EXPECT_EQ(form.GetString("Offset"), CStr(""));
}

TEST(LogUIInput, AnswerUpdates) {
    struct SCase {
        const char *cszAnswer;
        double dReference;
        const char *cszGauge;
        const char *cszGas;
        double dOffset;
    };
    // Members are judged one by one: a wrong type or bad UTF-8 leaves only that field at its old
    // value. An answer that does not parse changes nothing at all, so with 9e308 in it the valid
    // "B-2" is not taken either. "Argon" and 7 are stored although they are no choice and above
    // the maximum, since limits are left to InvalidFields.
    const SCase acCases[] = {
        {R"({"Reference":14.2})", 14.2, "A-17", "Helium", 0.25},
        {R"({"Reference":"14.2"})", 14.7, "A-17", "Helium", 0.25}, // a string is not a number
        {R"({"Reference":14})", 14.0, "A-17", "Helium", 0.25},     // an integer is
        {R"({"Gauge SN":"B-2","Gas":"Argon","Offset":7})", 14.7, "B-2", "Argon", 7.0}, // taken as given
        {R"({"Gauge SN":5,"Gas":["Helium"],"Offset":null,"Other":1})", 14.7, "A-17", "Helium", 0.25},
        {R"({"Reference":14.2)", 14.7, "A-17", "Helium", 0.25},                    // malformed
        {R"([{"Reference":14.2}])", 14.7, "A-17", "Helium", 0.25},                 // not an object
        {"{\"Gauge SN\":\"\xC3\x28\"}", 14.7, "A-17", "Helium", 0.25},             // not UTF-8: not taken
        {"{\"Gas\":\"\xEE\"}", 14.7, "A-17", "Helium", 0.25},                      // cut off at the end
        {"{\"Gauge SN\":\"B-\xE2\x82\"}", 14.7, "A-17", "Helium", 0.25},           // the same
        {R"({"Reference":9e308,"Gauge SN":"B-2"})", 14.7, "A-17", "Helium", 0.25}, // beyond a double
        {R"({"Offset":-1e400})", 14.7, "A-17", "Helium", 0.25},
    };
    for (const SCase &rc : acCases) {
        // A new form for each case, so that no value from an earlier answer is carried over.
        CLogUIInput form = CalibrationForm();
        form.UpdateValuesFromJson(rc.cszAnswer);
        EXPECT_DOUBLE_EQ(form.GetDouble("Reference"), rc.dReference) << rc.cszAnswer;
        EXPECT_EQ(form.GetString("Gauge SN"), CStr(rc.cszGauge)) << rc.cszAnswer;
        EXPECT_EQ(form.GetString("Gas"), CStr(rc.cszGas)) << rc.cszAnswer;
        EXPECT_DOUBLE_EQ(form.GetDouble("Offset"), rc.dOffset) << rc.cszAnswer;
    }
}

TEST(LogUIInput, InvalidFieldsNameAnswersOutsideTheirLimits) {
    struct SCase {
        const char *cszAnswer;
        std::vector<CStr> vszInvalid;
    };
    // Limits are inclusive: 25.0, -1.0 and twelve characters pass, thirteen do not. Length counts
    // characters, not bytes: the text with umlauts has 11 characters in 20 bytes and still fits
    // into 12.
    const SCase acCases[] = {
        {R"({})", {}},
        {R"({"Reference":25.0,"Offset":-1.0,"Gauge SN":"123456789012"})", {}},
        {R"({"Reference":30})", {"Reference"}},
        {R"({"Reference":-3})", {"Reference"}},
        {R"({"Offset":1.5})", {"Offset"}},
        {R"({"Gas":"Argon","Gauge SN":"1234567890123"})", {"Gauge SN", "Gas"}},
        {R"({"Gauge SN":"ÄÖÜ-äöü-ßßß"})", {}}, // eleven characters, more bytes
    };
    for (const SCase &rc : acCases) {
        CLogUIInput form = CalibrationForm();
        form.UpdateValuesFromJson(rc.cszAnswer);
        EXPECT_EQ(form.InvalidFields(), rc.vszInvalid) << rc.cszAnswer;
    }
    CLogUIInput form("f");
    // NaN compares false with both limits, so a check for "below minimum or above maximum" alone
    // would let it through; it must be named as invalid.
    form.Add("x", 0.0, 1.0, 1, "mm", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(form.InvalidFields(), std::vector<CStr>{"x"});
}

// A field the answer did not set (absent, of the wrong kind, a text that is no UTF-8) keeps its
// initial value and is named, each answer on its own; before any answer every field is.
TEST(LogUIInput, UnansweredFieldsNameWhatTheLastAnswerDidNotSet) {
    // In the order of adding, as in the layout, not in the grouped order of "fields".
    const std::vector<CStr> cvszAll = {"Gauge SN", "Reference", "Gas", "Offset"};
    struct SCase {
        const char *cszAnswer;
        std::vector<CStr> vszUnanswered;
    };
    // Answered does not mean valid: 30 is above the maximum of Reference, but the field was set
    // and is not named.
    const SCase acCases[] = {
        {R"({"Reference":30,"Gauge SN":"B-2","Gas":"Argon","Offset":7})", {}}, // out of range: answered
        {R"({"Gauge SN":"B-2","Gas":"Argon","Offset":7})", {"Reference"}},
        {R"({"Reference":"14.2","Gauge SN":5,"Gas":"Argon","Offset":null})",
         {"Gauge SN", "Reference", "Offset"}},
        {"{\"Reference\":1,\"Gauge SN\":\"\xC3\x28\",\"Gas\":\"Argon\",\"Offset\":1}", {"Gauge SN"}},
        {R"({"Reference":14.2)", cvszAll}, // malformed
        {R"([])", cvszAll},
    };
    for (const SCase &rc : acCases) {
        CLogUIInput form = CalibrationForm();
        EXPECT_EQ(form.UnansweredFields(), cvszAll);
        // A complete answer comes first to show that the next one starts afresh. In the second
        // case Reference is named although this answer had set it, and a malformed answer makes
        // all four unanswered again.
        form.UpdateValuesFromJson(R"({"Reference":1,"Gauge SN":"x","Gas":"Argon","Offset":1})");
        form.UpdateValuesFromJson(rc.cszAnswer);
        EXPECT_EQ(form.UnansweredFields(), rc.vszUnanswered) << rc.cszAnswer;
    }
}

TEST(LogUIInput, FrontEndHandsTheFormToTheInterface) {
    NTest::SLogRecord rec;
    // This test has no fixture, so it resets the front end itself, at the start to drop what other
    // tests left behind.
    NLogQuery::ResetForTests();
    CLogUIInput form = CalibrationForm();
    // Like a question asked before initialisation, a form that cannot be shown counts as
    // cancelled.
    EXPECT_TRUE(NLogQuery::GetUserData(form, 3).IsCancel()); // no interface yet
    NLogQuery::InitializeLog(NTest::MakeRecorder(rec));
    EXPECT_TRUE(NLogQuery::GetUserData(form, 3).IsOK());
    EXPECT_TRUE(rec.vAdded.empty()); // a form makes no log entry
    // Must run before rec goes out of scope, because the front end still holds the interface that
    // writes to it.
    NLogQuery::ResetForTests();
}
