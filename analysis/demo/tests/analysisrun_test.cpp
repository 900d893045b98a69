// The demo's reading of the instrument: which status is a new step worth a line, and the end
// state an end-of-analysis post carries.
#include "analysisrun.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace NLauncher;

namespace {

// Builds a status of a three-cycle analysis. The cycle index counts from 0, so 0 to 2 are real
// cycles; the cases whose step belongs to no cycle leave it at -1.
NOperation::SStatus Status(const char *cszText, int32_t iCycle = -1) {
    NOperation::SStatus s;
    s.eOperation = NOperation::ceAnalyze;
    s.iCycle = iCycle;
    s.iCycleNum = 3;
    strncpy(s.szStatus.data(), cszText, s.szStatus.size() - 1);
    return s;
}

} // namespace

// Each row gives two successive statuses and whether the second deserves a line of its own.
// Changed readings alone do not: 9 s to 10 s is the same step even though the text grows by a
// digit. Changed wording does, as when the rate first joins the equilibration text, and so does
// the next cycle under the same wording.
TEST(DemoStatusSteps, ANewStepIsMoreThanACountDownOrAReading) {
    NOperation::SStatus sSkippable = Status("Waiting for stability for 29:16 min:sec. ");
    sSkippable.fIsWaitingSkip = true;
    // Differs from the plain status of the same text in this flag alone, so its row fails if the
    // comparison looks at the flag.
    NOperation::SStatus sError = Status("Purging.");
    sError.eError = NOperation::ceOverrange;
    NOperation::SStatus sIdle = Status("Purging.");
    // Like the error status above, this keeps the text "Purging." and changes one field, which
    // shows that equal text is not enough for two statuses to be the same step.
    sIdle.eOperation = NOperation::ceIdle;
    const struct {
        NOperation::SStatus sBefore, sNow;
        bool fNew;
    } acCases[] = {
        {Status("Waiting for other operations to finish for 3 s."),
         Status("Waiting for other operations to finish for 4 s."), false},
        {Status("Waiting for other operations to finish for 9 s."),
         Status("Waiting for other operations to finish for 10 s."), false},
        {Status("Waiting for stability for 29:16 min:sec. "),
         Status("Waiting for stability for 0:05 min:sec. "), false},
        {Status("Equilibrating P2 for 16 s. Rate: 0.0253 psi/min, Target: 0.0050 psi/min", 0),
         Status("Equilibrating P2 for 17 s. Rate: 0.0109 psi/min, Target: 0.0050 psi/min", 0), false},
        {Status("Filling to 19.500 psig for 3 s.", 1), Status("Filling to 19.500 psig for 4 s.", 1), false},
        {Status("Filling to 19.500 psig for 16 s.", 1), Status("Equilibrating P1 for 0 s.", 1), true},
        {Status("Equilibrating P1 for 7 s.", 1), Status("Equilibrating P2 for 0 s.", 1), true},
        {Status("Equilibrating P2 for 7 s.", 1),
         Status("Equilibrating P2 for 8 s. Rate: 71.7287 psi/min, Target: 0.0050 psi/min", 1), true},
        {Status("Waiting for stability for 29:16 min:sec. "), Status("Waiting for stability. "), true},
        {Status("Venting and equilibrating for 18 s.", 0), Status("Venting and equilibrating for 0 s.", 1),
         true},
        // A flag that no line shows, and the cycle counter standing one past the last cycle.
        {Status("Waiting for stability for 29:16 min:sec. "), sSkippable, false},
        {Status("Equilibrating P2 for 12 s.", 2), Status("Equilibrating P2 for 12 s.", 3), false},
        {Status("Purging."), sError, true},
        {Status("Purging."), sIdle, true},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(IsNewStep(c.sBefore, c.sNow), c.fNew)
            << NOperation::StatusText(c.sBefore) << " -> " << NOperation::StatusText(c.sNow);
}

// A state comes back only from a whole JSON object whose anl_id is the integer asked for and whose
// state is a string, in either order of members. Another analysis, the id as a string, a numeric
// or absent state, an array, a cut-off object and an empty body each give an empty string.
TEST(DemoEndState, TheEndPostOfTheAnalysisGivesItsState) {
    const struct {
        const char *cszBody;
        const char *cszState;
    } acCases[] = {
        {R"({"anl_id":4242,"state":"C"})", "C"},
        {R"({"anl_id":4242,"state":"X"})", "X"},
        {R"({"state":"E","anl_id":4242})", "E"},
        {R"({"anl_id":4243,"state":"C"})", ""},
        {R"({"anl_id":-1,"state":"C"})", ""},
        {R"({"anl_id":"4242","state":"C"})", ""},
        {R"({"anl_id":4242,"state":1})", ""},
        {R"({"anl_id":4242})", ""},
        {R"([4242,"C"])", ""},
        {R"({"anl_id":4242,"state":"C")", ""},
        {"", ""},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(EndState(c.cszBody, 4242), c.cszState) << c.cszBody;
    // The three letters an end post can carry in these tests each have a meaning; a letter outside
    // them reads as "unknown".
    EXPECT_EQ(EndStateMeaning("C"), "complete");
    EXPECT_EQ(EndStateMeaning("X"), "canceled");
    EXPECT_EQ(EndStateMeaning("E"), "ended by an error");
    EXPECT_EQ(EndStateMeaning("Q"), "unknown");
}
