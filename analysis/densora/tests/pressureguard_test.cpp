// The overrange guard on its own: the verdict on each reading of a sequence, and what a vent's
// readings keep. A reading that is not finite is a failed transducer, as one that is not a number
// is: it fails at once, whatever came before, and a vent stops judging by it.
#include "operations/pressureguard.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using NOperation::CPressureGuard;

namespace {

const float cflNaN = std::numeric_limits<float>::quiet_NaN();
const float cflInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(PressureGuard, AReadingThatIsNotFiniteFailsAtOnceAndThreeAboveTheLimitFail) {
    struct SCase {
        const char *cszName;
        std::vector<float> vflReadings;
        std::vector<CPressureGuard::EVerdict> veVerdicts; // of each reading in turn
        CPressureGuard::EVerdict eKeptInVent;             // the first failure of the same readings in a vent
    };
    const auto eOK = CPressureGuard::ceReadingOK;
    const auto eFailed = CPressureGuard::ceNotANumber;
    const auto eOver = CPressureGuard::ceOverrange;
    const SCase acCases[] = {
        {"a normal reading", {14.7f}, {eOK}, eOK},
        {"not a number", {cflNaN}, {eFailed}, eFailed},
        {"+inf", {cflInf}, {eFailed}, eFailed},
        {"-inf", {-cflInf}, {eFailed}, eFailed},
        {"three above 36.7 psia", {36.8f, 36.8f, 36.71f}, {eOK, eOK, eOver}, eOver},
        {"+inf as the third above the limit", {36.8f, 36.8f, cflInf}, {eOK, eOK, eFailed}, eFailed},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CPressureGuard guard;
        std::vector<CPressureGuard::EVerdict> ve;
        for (float fl : c.vflReadings)
            ve.push_back(guard.Judge(fl));
        EXPECT_EQ(ve, c.veVerdicts);

        // A vent judges a reading by its pressure only when it is finite; it keeps the first failure.
        CPressureGuard vent;
        for (size_t i = 0; i < c.vflReadings.size(); ++i)
            EXPECT_EQ(vent.NoteInVent(c.vflReadings[i]), c.veVerdicts[i] != eFailed) << "reading " << i;
        const CPressureGuard::SFailure cs = vent.TakeVentFailure();
        EXPECT_EQ(cs.eVerdict, c.eKeptInVent);
        EXPECT_EQ(vent.TakeVentFailure().eVerdict, eOK) << "taken once";
    }
}
