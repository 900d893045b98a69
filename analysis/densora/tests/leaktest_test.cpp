// The leak test on the scripted instrument: the question answered by the stand-in web application
// through the UDP request server, the 30 s settles and one-minute holds on the test clock. The
// plant never leaks: settled pressures, changes over the hold and temperature drifts are scripted,
// and so may be the time between the readings around a hold.
#include "operations/hwoperation.h"

#include "base/timetimer.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/analysis.h"
#include "operations/operexceptions.h"
#include "udppeer.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;

namespace {

const char *const cszQuestion = "Make sure the sample chamber is empty.";

// A scripted sub-test: the pressure once settled and after the hold, the block temperature at
// the same two readings.
struct SSubTest {
    float flStartP = 34.2f;
    float flEndP = 34.2f;
    float flStartT = 20.0f;
    float flEndT = 20.0f;
};

// The fake whose fills reach their target at once and whose readings after a settle and after a
// hold are the sub-tests' scripts (the last repeats); with fOverrange the settles read 37 psia.
class CLeakPort : public NTest::CFakeHWPort {
public:
    explicit CLeakPort(std::vector<SSubTest> vTests, bool fOverrange = false)
        : m_vTests(std::move(vTests)), m_fOverrange(fOverrange) {
        SetLastP0(14.7f);
        ScriptPressure([this](const CFakeHWPort &c) { return Reading(c); });
    }
    // The readings after each hold come exactly uiMs after those before it on rClock, however long
    // the operation took to notice the hold's end (otherwise 60 s and the valves' wait).
    void SetHeld(CTimeTestClock &rClock, uint32_t uiMs) {
        m_pClock = &rClock;
        m_uiHeldMs = uiMs;
    }
    void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                              const TValveVector &cvPostOpen) override {
        m_fInSettle = waitTime == CTimeInterval::Sec(30u);
        if (m_fInSettle) {
            m_flP = Test().flStartP;
            State().flBlockTemp = Test().flStartT;
            m_eReadings = ceSettling;
        } else if (waitTime == CTimeInterval::Sec(60u)) {
            m_flP = Test().flEndP;
            State().flBlockTemp = Test().flEndT;
            ++m_uiHolds;
            m_eReadings = ceHolding;
        }
        CFakeHWPort::SetValvesAndWaitTime(cvPreOpen, waitTime, cvPostOpen);
    }
    void CancelSetValvesAndWait() override {
        m_fInSettle = false;
        CFakeHWPort::CancelSetValvesAndWait();
    }
    float GetPressure() override {
        AtReading();
        return CFakeHWPort::GetPressure();
    }
    float GetTemperature() override {
        AtReading();
        return CFakeHWPort::GetTemperature();
    }
    SPressureReading GetPressureReading() override {
        AtReading();
        return CFakeHWPort::GetPressureReading();
    }
    size_t Holds() const { return m_uiHolds; }

private:
    // The first reading once a settle or a hold has ended (the guard's readings come while it runs).
    void AtReading() {
        if (!m_pClock || Step() != ceNoStep)
            return;
        if (m_eReadings == ceSettling)
            m_uiStartMs = m_pClock->Now();
        else if (m_eReadings == ceHolding)
            m_pClock->Set(m_uiStartMs + m_uiHeldMs);
        m_eReadings = ceNone;
    }

    const SSubTest &Test() const { return m_vTests[std::min(m_uiHolds, m_vTests.size() - 1)]; }
    float Reading(const CFakeHWPort &c) const {
        if (c.Step() == cePressureStep)
            return c.StepLimit();
        if (m_fOverrange && m_fInSettle && c.Step() == ceTimeStep)
            return 37.0f;
        return m_flP;
    }

    std::vector<SSubTest> m_vTests;
    bool m_fOverrange;
    bool m_fInSettle = false;
    float m_flP = 14.7f;
    size_t m_uiHolds = 0;
    CTimeTestClock *m_pClock = nullptr;
    uint32_t m_uiHeldMs = 0;
    enum { ceNone, ceSettling, ceHolding } m_eReadings = ceNone;
    uint64_t m_uiStartMs = 0;
};

// A rig whose question the stand-in answers (OK unless an answer is given), the start-up wait over.
struct SLeakRig {
    explicit SLeakRig(const char *cszAnswer = nullptr)
        : iUdpPort(NTest::FreeUdpPort()),
          rig(NTest::AnswerArgs(iUdpPort, cszAnswer ? std::vector<std::string>{cszAnswer}
                                                    : std::vector<std::string>{})) {
        rig.ServeAnswers(iUdpPort);
        CAnalysis::ms_startupTimer.Reset().Suspend();
        rig.Port().SetLastP0(14.7f);
    }
    // How the operation ended: "" normally, "cancel", or "error N".
    std::string Run(NTest::CFakeHWPort &rPort) {
        // Waits for the answer take real time, as on the rig's own port.
        rPort.OnLEDState([this](CHWProcess::ELEDState eState) {
            rig.Clock().SetPassWaits(eState != CHWProcess::ceLEDWaitingForUser);
        });
        CHWOperation op(5, rPort, rig.Status());
        try {
            op.OtherOperation(ceOtherOpLeakTest);
        } catch (const cancel_exception &) {
            return "cancel";
        } catch (const error_exception &e) {
            return "error " + std::to_string(e.GetError());
        }
        return "";
    }
    // The log lines and posts after the question.
    std::vector<std::string> Entries() {
        std::vector<std::string> v;
        for (const std::string &csz : NTest::LogEntries(rig.Web()))
            if (csz.find("Leak Test") != std::string::npos)
                v.push_back(csz);
        return v;
    }

    int iUdpPort;
    NTest::COperationRig rig;
};

// The vent of the terminating sequence with the sample chamber, the last valve step of the test.
bool EndsWithSampleVent(const NTest::CFakeHWPort &cPort) {
    const std::vector<std::string> v = cPort.Calls("SetValves open");
    return v.size() >= 2 &&
           v[v.size() - 2] == "SetValves open {sample, reference, expansion, vent} close {}" &&
           v.back() == NTest::cszAllValvesClosed && cPort.Valves() == TValveStates{};
}

} // namespace

// On the plant, which does not leak, the three sub-tests pass: reference chamber, both chambers,
// sample chamber, each filled to last P0 + 19.5, settled 30 s and held 60 s; the pass text names
// the sample chamber first; the sample chamber is vented at the end.
TEST(LeakTest, PassesOnThePlantAndVentsTheSampleChamber) {
    SLeakRig r;
    EXPECT_EQ(r.Run(r.rig.Port()), "");
    const std::vector<std::string> v = r.Entries();
    ASSERT_EQ(v.size(), 3u) << ::testing::PrintToString(v);
    EXPECT_EQ(v[0], "action 0: Leak Test started.");
    EXPECT_EQ(v[1].rfind("Post: Leak Test passed. Leak rate for Sample Chamber: ", 0), 0u) << v[1];
    EXPECT_NE(v[1].find(", Reference Chamber: "), std::string::npos);
    EXPECT_NE(v[1].find(", Both Chambers: "), std::string::npos);
    EXPECT_EQ(v[2], "action 0: Leak Test completed.");
    const std::vector<std::string> vszTimed = r.rig.Port().Calls("SetValvesAndWaitTime");
    const std::vector<std::string> vszExpected = {
        "SetValvesAndWaitTime {sample, reference, expansion, vent} 5000 {}",
        "SetValvesAndWaitTime {reference} 5000 {reference}",
        "SetValvesAndWaitTime {reference} 30000 {reference}",
        "SetValvesAndWaitTime {reference} 60000 {reference}",
        "SetValvesAndWaitTime {sample, reference} 5000 {sample, reference}",
        "SetValvesAndWaitTime {sample, reference} 30000 {sample, reference}",
        "SetValvesAndWaitTime {sample, reference} 60000 {sample, reference}",
        "SetValvesAndWaitTime {sample, vent} 5000 {sample, vent}",
        "SetValvesAndWaitTime {sample, vent} 30000 {sample, vent}",
        "SetValvesAndWaitTime {sample, vent} 60000 {sample, vent}"};
    std::vector<std::string> vszSeen;
    for (const std::string &csz : vszTimed)
        if (csz.find(" 3000 ") == std::string::npos) // the fills' own steps
            vszSeen.push_back(csz);
    EXPECT_EQ(vszSeen, vszExpected);
    for (const std::string &csz : r.rig.Port().Calls("SetValvesAndWaitPressure"))
        EXPECT_NE(csz.find(" 34.2 "), std::string::npos) << csz;
    EXPECT_TRUE(EndsWithSampleVent(r.rig.Port()));
}

// Outcomes by the scripted readings: the first failing sub-test ends the test with its text and
// the others do not run; the tolerances are strict, the rates signed, the temperature tested first;
// the pass text gives each sub-test's own rate, sample chamber first. Every outcome is a normal end.
// The rates are the changes per minute of the time between the readings before and after the hold,
// also when the operation notices the hold's end 30 s late; readings in the same millisecond give
// no division by 0.
TEST(LeakTest, OutcomeTable) {
    struct SCase {
        const char *cszName;
        uint32_t uiHeldMs; // from the readings before each hold to those after it
        std::vector<SSubTest> vTests;
        size_t uiHolds;
        const char *cszPost;
    };
    // Single-precision figures, from numpy.float32: 34.204 - 34.2 = 0.0039978, 34.2041 - 34.2 =
    // 0.0041008, 34.1959 - 34.2 = -0.0041008, 20.026 - 20.0 = 0.025999; 33.19 * 6.89476 = 228.83708,
    // 33.2 * 6.89476 = 228.90604. Over 90 s (struct.pack('f') rounding in python3): 34.1955 - 34.2 =
    // -0.0045013, per minute -0.0030009 (-0.0206904 kPa); 34.209 - 34.2 = 0.0089989, per minute
    // 0.0059992 (0.0413636 kPa); 20.03 - 20.0 = 0.0300007, per minute 0.0200005; 20.045 - 20.0 =
    // 0.0450001, per minute 0.0300001.
    const SCase acCases[] = {
        {"low start",
         60000,
         {{33.19f, 33.19f}},
         0,
         "Post: Leak Test failed during Reference Chamber sub-test. Pressure: 33.1900 psia (228.8371 kPa), "
         "min allowed pressure: 33.2000 psia (228.9060 kPa)."},
        {"0.004 passes",
         60000,
         {{34.2f, 34.204f}, {34.2f, 34.2f}, {34.2f, 34.2f}},
         3,
         "Post: Leak Test passed. Leak rate for Sample Chamber: 0.0000 psi/min (0.0000 kPa/min), Reference "
         "Chamber: 0.0040 psi/min (0.0276 kPa/min), Both Chambers: 0.0000 psi/min (0.0000 kPa/min)."},
        {"0.0041 fails",
         60000,
         {{34.2f, 34.2041f}},
         1,
         "Post: Leak Test failed during Reference Chamber sub-test. Leak rate: 0.0041 psi/min (0.0283 "
         "kPa/min), max allowed rate: +/-0.0040 psi/min (0.0276 kPa/min)."},
        {"falling fails",
         60000,
         {{34.2f, 34.2f}, {34.2f, 34.1959f}},
         2,
         "Post: Leak Test failed during Both Chambers sub-test. Leak rate: -0.0041 psi/min (-0.0283 "
         "kPa/min), max allowed rate: +/-0.0040 psi/min (0.0276 kPa/min)."},
        {"temperature first",
         60000,
         {{34.2f, 34.2f}, {34.2f, 34.2f}, {34.2f, 34.3f, 20.0f, 20.026f}},
         3,
         "Post: Leak Test failed during Sample Chamber sub-test. Temperature rate: 0.026 °C/min, max "
         "allowed rate: +/-0.025 °C/min."},
        {"own rates",
         60000,
         {{34.2f, 34.201f}, {34.2f, 34.198f}, {34.2f, 34.203f}},
         3,
         "Post: Leak Test passed. Leak rate for Sample Chamber: 0.0030 psi/min (0.0207 kPa/min), Reference "
         "Chamber: 0.0010 psi/min (0.0069 kPa/min), Both Chambers: -0.0020 psi/min (-0.0138 kPa/min)."},
        {"late: 0.003 psi/min and 0.02 C/min pass",
         90000,
         {{34.2f, 34.1955f, 20.0f, 20.03f}, {34.2f, 34.2f}, {34.2f, 34.2f}},
         3,
         "Post: Leak Test passed. Leak rate for Sample Chamber: 0.0000 psi/min (0.0000 kPa/min), Reference "
         "Chamber: -0.0030 psi/min (-0.0207 kPa/min), Both Chambers: 0.0000 psi/min (0.0000 kPa/min)."},
        {"late: 0.006 psi/min fails",
         90000,
         {{34.2f, 34.209f}},
         1,
         "Post: Leak Test failed during Reference Chamber sub-test. Leak rate: 0.0060 psi/min (0.0414 "
         "kPa/min), max allowed rate: +/-0.0040 psi/min (0.0276 kPa/min)."},
        {"late: 0.03 C/min fails",
         90000,
         {{34.2f, 34.2f, 20.0f, 20.045f}},
         1,
         "Post: Leak Test failed during Reference Chamber sub-test. Temperature rate: 0.030 °C/min, max "
         "allowed rate: +/-0.025 °C/min."},
        {"a temperature that is not a number fails",
         60000,
         {{34.2f, 34.2f, 20.0f, NAN}},
         1,
         "Post: Leak Test failed during Reference Chamber sub-test. Temperature rate: nan °C/min, max "
         "allowed rate: +/-0.025 °C/min."},
        {"readings 0 ms apart",
         0,
         {{34.2f, 34.2f}},
         3,
         "Post: Leak Test passed. Leak rate for Sample Chamber: 0.0000 psi/min (0.0000 kPa/min), Reference "
         "Chamber: 0.0000 psi/min (0.0000 kPa/min), Both Chambers: 0.0000 psi/min (0.0000 kPa/min)."},
    };
    for (const SCase &rc : acCases) {
        SLeakRig r;
        CLeakPort port(rc.vTests);
        port.SetHeld(r.rig.Clock(), rc.uiHeldMs);
        EXPECT_EQ(r.Run(port), "") << rc.cszName;
        EXPECT_EQ(port.Holds(), rc.uiHolds) << rc.cszName;
        EXPECT_EQ(r.Entries(), (std::vector<std::string>{"action 0: Leak Test started.", rc.cszPost,
                                                         "action 0: Leak Test completed."}))
            << rc.cszName;
        EXPECT_TRUE(EndsWithSampleVent(port)) << rc.cszName;
    }
}

// An overrange in a timed step ends the test with the overrange error after a vent; Cancel at the
// question vents and ends canceled.
TEST(LeakTest, OverrangeAndCancelVentAndEnd) {
    {
        SLeakRig r;
        CLeakPort port({{}}, true);
        EXPECT_EQ(r.Run(port), "error " + std::to_string(ceOverrange));
        EXPECT_EQ(r.Entries(),
                  (std::vector<std::string>{"action 0: Leak Test started.", "action 0: Leak Test error."}));
        EXPECT_TRUE(EndsWithSampleVent(port));
        EXPECT_EQ(port.Holds(), 0u);
    }
    {
        SLeakRig r((std::string(cszQuestion) + "=2").c_str());
        EXPECT_EQ(r.Run(r.rig.Port()), "cancel");
        EXPECT_EQ(r.Entries(), (std::vector<std::string>{"action 0: Leak Test started.",
                                                         "action 0: Leak Test canceled."}));
        EXPECT_TRUE(EndsWithSampleVent(r.rig.Port()));
        EXPECT_TRUE(r.rig.Port().Calls("SetValvesAndWaitPressure").empty());
    }
}

// The reference chamber leaking 0.0042 psi/min (the limit is 0.004) from the start of its hold, the
// board silent for a while from 57 s into the hold; the hold ends by time meanwhile. The end's
// reading is one the board gave after the hold's end, and the rate runs over the time between
// seeing the two readings: the leak fails as it does without the silence. A board that gives no
// reading within 30 s ends the test with an error, no verdict. Before, the reading the board gave
// at 57 s was taken over the 60 s: "-0.0040 psi/min", passed.
TEST(LeakTest, ASilenceAtTheHoldsEndLeavesTheLeakRateTheBoards) {
    class CLeakingPort : public NTest::CFakeHWPort {
    public:
        CLeakingPort() {
            SetLastP0(14.7f);
            ScriptPressure([this](const CFakeHWPort &c) {
                if (c.Step() == cePressureStep)
                    return c.StepLimit();
                return m_uiHoldMs == UINT32_MAX ? 34.2f
                                                : 34.2f - 0.0042f * float(c.Now() - m_uiHoldMs) / 60000.0f;
            });
        }
        void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                                  const TValveVector &cvPostOpen) override {
            CFakeHWPort::SetValvesAndWaitTime(cvPreOpen, waitTime, cvPostOpen);
            if (waitTime == CTimeInterval::Sec(60u) && m_uiHoldMs == UINT32_MAX)
                m_uiHoldMs = Now();
        }

    private:
        uint32_t m_uiHoldMs = UINT32_MAX;
    };
    const std::string cszFailed = "Post: Leak Test failed during Reference Chamber sub-test. Leak rate: ";
    const struct {
        const char *cszCase;
        uint32_t uiSilentMs; // from 57 s into the hold; 0 for none
        bool fError;
    } aCases[] = {{"no silence", 0, false}, {"silent 3.95 s", 3950, false}, {"silent 40 s", 40000, true}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        SLeakRig r;
        CLeakingPort port;
        if (c.uiSilentMs != 0)
            port.SilenceAfter("SetValvesAndWaitTime {reference} 60000", 57000, c.uiSilentMs, false);
        const std::string cszEnd = r.Run(port);
        const std::vector<std::string> vszAll = NTest::LogEntries(r.rig.Web());
        if (c.fError) {
            EXPECT_EQ(cszEnd, "error " + std::to_string(ceOverrange));
            EXPECT_EQ(r.Entries(), (std::vector<std::string>{"action 0: Leak Test started.",
                                                             "action 0: Leak Test error."}));
            EXPECT_EQ(NTest::CountStartingWith(
                          vszAll, "Post: No pressure reading came from the instrument within 30 s. Operation "
                                  "canceled."),
                      1u)
                << ::testing::PrintToString(vszAll);
        } else {
            EXPECT_EQ(cszEnd, "");
            const std::vector<std::string> v = r.Entries();
            ASSERT_EQ(v.size(), 3u) << ::testing::PrintToString(v);
            ASSERT_EQ(v[1].rfind(cszFailed, 0), 0u) << v[1];
            EXPECT_NEAR(std::stod(v[1].substr(cszFailed.size())), -0.0042, 0.00005) << v[1];
        }
        EXPECT_TRUE(EndsWithSampleVent(port));
    }
}
