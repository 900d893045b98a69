// The temperature and pressure calibrations on the scripted instrument: the forms are shown to the
// stand-in web application and answered through the UDP request server, the readings come from
// the fake's state, and the results go to the stand-in. The slope and check limits, the exact
// result bodies, and the answers that must end a calibration before anything is stored.
#include "operations/hwoperation.h"

#include "hardware/hwinterface.h"
#include "hardware/simplant.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "udppeer.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

const char *const cszRTD = "/rest/hwcal_save_rtd/";
const char *const cszPressure = "/rest/hwcal_save_pressure/";
const char *const cszShowInput = "/rest/log_query/show_input/";

std::vector<std::string> WebArgs(int iUdpPort, const std::vector<std::string> &vszForms) {
    std::vector<std::string> v = {"--udp-port", std::to_string(iUdpPort)};
    for (const std::string &csz : vszForms) {
        v.push_back("--form");
        v.push_back(csz);
    }
    return v;
}

// An operation rig whose forms the stand-in answers ("TITLE=JSON" as its --form takes them; other
// forms with the values they show). Waits for an answer block for real; the others pass.
struct SCalibrationRig {
    const int iUdpPort = NTest::FreeUdpPort();
    NTest::COperationRig rig;

    explicit SCalibrationRig(const std::vector<std::string> &vszForms) : rig(WebArgs(iUdpPort, vszForms)) {
        rig.ServeAnswers(iUdpPort);
        rig.Clock().SetPassWaitsUpTo(CTimeInterval::Min(1u));
    }
    size_t Posts(const char *cszPath) { return rig.Web().Posts(cszPath).size(); }
    std::string LastEntry() {
        const std::vector<std::string> v = NTest::LogEntries(rig.Web());
        return v.empty() ? "" : v.back();
    }
};

// How an operation ended: "" normally, "cancel", or "error N".
template <class F> std::string EndOf(F fcn) {
    try {
        fcn();
    } catch (const cancel_exception &) {
        return "cancel";
    } catch (const error_exception &e) {
        return "error " + std::to_string(e.GetError());
    }
    return "";
}

const std::vector<std::string> cvszTemperatureForms = {
    "Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":4}",
    "Insert high temperature reference.={\"Reference\":60}",
    "Insert check temperature reference.={\"Reference\":23}"};
const std::vector<std::string> cvszPressureForms = {"={\"Atmospheric Pressure\":14.7}",
                                                    "={\"Gauge SN\":\"G-7\",\"Reference\":9.75}",
                                                    "={\"Reference\":19.5}"};

float NominalOhms(float flTempC) { return CHWInterface::NominalTempCal().RawFromCal(flTempC); }

// The block channel reads the three resistances in turn, one a state read.
void ScriptOhms(CFakeHWPort &rPort, std::vector<float> vfl) {
    rPort.ScriptState([v = std::move(vfl), k = size_t(0)](SHWState &r, const CFakeHWPort &) mutable {
        r.flBlockOhms = v[std::min(k++, v.size() - 1)];
    });
}

} // namespace

// Slopes between about 0.7778 and 1.2857 pass; a check reading within 0.2 C of its reference
// passes. References 4, 60 and 23 C; the low point reads its nominal resistance, the high point
// and the check point as a calibration of that slope would need.
TEST(HWCalibration, TemperatureSlopeAndCheckLimits) {
    struct SCase {
        float flSlope;
        float flCheckOff;       // C
        const char *cszFailure; // the post's beginning; nullptr: passes
    };
    const SCase acCases[] = {
        {0.0f, 0.0f, "Post: Temperature slope calibration too far from nominal (cal: 0.0000, nom: 1.0000"},
        {0.777f, 0.0f, "Post: Temperature slope calibration too far from nominal (cal: 0.7770"},
        {0.78f, 0.0f, nullptr},
        {1.25f, 0.0f, nullptr},
        {1.29f, 0.0f, "Post: Temperature slope calibration too far from nominal (cal: 1.2900"},
        {1.3f, 0.0f,
         "Post: Temperature slope calibration too far from nominal (cal: 1.3000, nom: 1.0000, max error frac "
         "allowed: 0.25). Calibration canceled."},
        {1.0f, 0.19f, nullptr},
        {1.0f, -0.19f, nullptr},
        {1.0f, 0.21f,
         "Post: Temperature check too far from reference (check: 23.2100 °C, ref: 23.0000 °C, max error "
         "allowed: 0.2000 °C). Calibration canceled."},
        {1.0f, -0.21f, "Post: Temperature check too far from reference (check: 22.7900 °C"},
    };
    SCalibrationRig cal(cvszTemperatureForms);
    const float flLow = NominalOhms(4.0f);
    size_t uiPosts = 0;
    for (const SCase &rc : acCases) {
        const float flHigh = rc.flSlope == 0.0f ? flLow : flLow + (NominalOhms(60.0f) - flLow) / rc.flSlope;
        const float flCheck =
            rc.flSlope == 0.0f ? flLow : flLow + (NominalOhms(23.0f + rc.flCheckOff) - flLow) / rc.flSlope;
        ScriptOhms(cal.rig.Port(), {flLow, flHigh, flCheck});
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        const std::string szEnd = EndOf([&] { op.Temperature(ceTempChannelBlock); });
        if (rc.cszFailure) {
            EXPECT_EQ(szEnd, "error 1") << rc.flSlope << " " << rc.flCheckOff;
            EXPECT_EQ(cal.LastEntry().rfind(rc.cszFailure, 0), 0u) << cal.LastEntry();
        } else {
            EXPECT_EQ(szEnd, "") << rc.flSlope << " " << rc.flCheckOff;
            ++uiPosts;
        }
        EXPECT_EQ(cal.rig.Web().WaitForPosts(cszRTD, uiPosts, 2000).size(), uiPosts);
    }
    // Every run turned the temperature control off and said so.
    EXPECT_EQ(cal.rig.Port().Calls("SetTempControl").size(), std::size(acCases));
}

// On the simulated instrument each reference temperature is handed to the simulator before the
// channel is read: the body holds the nominal Pt1000 resistance at 4 C as the calibration point
// and the check reads back its reference. The inlet channel reads its own ohms.
TEST(HWCalibration, TemperatureOnTheSimulatorPostsTheResult) {
    for (ETempChannel eChannel : {ceTempChannelBlock, ceTempChannelInlet}) {
        SCalibrationRig cal(cvszTemperatureForms);
        cal.rig.Port().SetSimulated(true);
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        EXPECT_EQ(EndOf([&] { op.Temperature(eChannel); }), "");
        const std::vector<NTest::SWebPost> v = cal.rig.Web().WaitForPosts(cszRTD, 1);
        ASSERT_EQ(v.size(), 1u);
        const rapidjson::Document doc = v[0].Json();
        std::vector<std::string> vszKeys;
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
            vszKeys.push_back(it->name.GetString());
        EXPECT_EQ(vszKeys,
                  (std::vector<std::string>{"channel", "slope", "raw_resistance", "actual_resistance",
                                            "check_reference", "check_reading", "gauge_sn"}));
        EXPECT_EQ(doc["channel"].GetString(), std::string(eChannel == ceTempChannelBlock ? "B" : "I"));
        // The base library's Pt1000 at 4 C, 1015.623 ohm, as a float; the inlet reads 0.02 C above.
        if (eChannel == ceTempChannelBlock) {
            EXPECT_NE(v[0].szBody.find("\"actual_resistance\":1015.6229858398438,"), std::string::npos)
                << v[0].szBody;
        }
        EXPECT_NE(v[0].szBody.find("\"check_reference\":23.0,"), std::string::npos) << v[0].szBody;
        EXPECT_NEAR(doc["check_reading"].GetDouble(), 23.0, 0.01);
        EXPECT_NE(v[0].szBody.find(",\"gauge_sn\":\"T-1\"}"), std::string::npos) << v[0].szBody;
        EXPECT_EQ(cal.rig.Port().Calls("SetSimReferenceTemp"),
                  (std::vector<std::string>{"SetSimReferenceTemp 4", "SetSimReferenceTemp 60",
                                            "SetSimReferenceTemp 23"}));
        EXPECT_EQ(cal.rig.Port().Calls("SetTempControl"), std::vector<std::string>{"SetTempControl 0 0"});
        EXPECT_EQ(NTest::LogEntries(cal.rig.Web()).front(), "Post: Temperature control is disabled.");
        EXPECT_EQ(StatusText(cal.rig.Status().GetStatus()), "");
    }
}

// On the simulator each resistance is read only once the block reads its reference: a simulator
// whose block stays where it was ends the calibration with that said, and nothing is stored.
TEST(HWCalibration, OnTheSimulatorABlockThatMissesItsReferenceEndsTheCalibration) {
    class CStuckSimulator : public CFakeHWPort {
    public:
        void SetSimReferenceTemp(float) override {}
    };
    SCalibrationRig cal(cvszTemperatureForms);
    CStuckSimulator port;
    port.SetSimulated(true);
    CHWOperation op(7, port, cal.rig.Status());
    EXPECT_EQ(EndOf([&] { op.Temperature(ceTempChannelBlock); }),
              "error " + std::to_string(ceTemperatureFailure));
    EXPECT_EQ(cal.LastEntry(), "Post: The simulated block did not reach the reference temperature 4.00 °C. "
                               "Calibration canceled.");
    EXPECT_EQ(cal.Posts(cszShowInput), 1u);
    EXPECT_EQ(cal.Posts(cszRTD), 0u);
}

// Answers that cannot be used end the calibration before any value is: a reference outside its
// limits, a field the answer lacks, a serial number longer than 16 characters, or Cancel. Nothing
// is stored, the last P0 stays.
TEST(HWCalibration, UnusableAnswersEndTheCalibrationWithNothingStored) {
    struct SCase {
        bool fPressure;
        std::vector<std::string> vszForms;
        const char *cszEnd;
        const char *cszLastEntry;
        size_t uiForms; // forms shown
    };
    const SCase acCases[] = {
        {false,
         {"Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":7}"},
         "cancel",
         "Post: Invalid or missing value for Reference. Calibration canceled.",
         1},
        {false,
         {"Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":4}",
          "Insert high temperature reference.={\"Reference\":\"60\"}"},
         "cancel",
         "Post: Invalid or missing value for Reference. Calibration canceled.",
         2},
        {false,
         {"Insert low temperature reference.={\"Standard SN\":\"12345678901234567\"}"},
         "cancel",
         "Post: Invalid or missing value for Reference, Standard SN. Calibration canceled.",
         1},
        {false,
         {"Insert high temperature reference.=Cancel"},
         "cancel",
         "Post: Temperature control is disabled.",
         2},
        {true,
         {"={}"},
         "cancel",
         "Post: Invalid or missing value for Atmospheric Pressure. Calibration canceled.",
         1},
        {true, {"={\"Atmospheric Pressure\":14.7}", "=Cancel"}, "cancel", "", 2},
        {true,
         {"={\"Atmospheric Pressure\":14.7}", "={\"Gauge SN\":\"G-7\",\"Reference\":9.75}",
          "={\"Reference\":27}"},
         "cancel",
         "Post: Invalid or missing value for Reference. Calibration canceled.",
         3},
    };
    for (const SCase &rc : acCases) {
        SCalibrationRig cal(rc.vszForms);
        cal.rig.Port().SetLastP0(14.5f);
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        EXPECT_EQ(EndOf([&] {
                      if (rc.fPressure)
                          op.Pressure();
                      else
                          op.Temperature(ceTempChannelBlock);
                  }),
                  rc.cszEnd)
            << rc.vszForms.back();
        if (*rc.cszLastEntry) {
            EXPECT_EQ(cal.LastEntry(), rc.cszLastEntry) << rc.vszForms.back();
        }
        EXPECT_EQ(cal.Posts(cszShowInput), rc.uiForms) << rc.vszForms.back();
        EXPECT_EQ(cal.Posts(cszRTD) + cal.Posts(cszPressure), 0u);
        EXPECT_EQ(cal.rig.Port().Calls("SetLastP0"), std::vector<std::string>{"SetLastP0 14.5"});
    }
}

// The pressure calibration on the fake plant: vented, filled 9.75 and 19.5 psi above the ambient
// reading, the transducer volts by the nominal calibration. The typed atmospheric pressure is the
// calibration point and the new last P0; the check reference is absolute.
TEST(HWCalibration, PressureOnThePlantPostsTheResultAndSetsTheLastP0) {
    SCalibrationRig cal(cvszPressureForms);
    CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
    EXPECT_EQ(EndOf([&] { op.Pressure(); }), "");
    const std::vector<NTest::SWebPost> v = cal.rig.Web().WaitForPosts(cszPressure, 1);
    ASSERT_EQ(v.size(), 1u);
    const rapidjson::Document doc = v[0].Json();
    std::vector<std::string> vszKeys;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        vszKeys.push_back(it->name.GetString());
    EXPECT_EQ(vszKeys, (std::vector<std::string>{"slope", "voltage", "pressure", "check_reference",
                                                 "check_reading", "gauge_sn"}));
    EXPECT_NE(v[0].szBody.find(",\"pressure\":14.699999809265137,\"check_reference\":24.450000762939453,"),
              std::string::npos)
        << v[0].szBody;
    EXPECT_NEAR(doc["voltage"].GetDouble(), 0.735, 0.001);
    EXPECT_NEAR(doc["slope"].GetDouble(), 20.0, 0.2);
    // The chambers settle below the fill's target: the check holds, not much more.
    EXPECT_NEAR(doc["check_reading"].GetDouble(), 24.45, 0.5);
    EXPECT_NE(v[0].szBody.find(",\"gauge_sn\":\"G-7\"}"), std::string::npos);
    EXPECT_EQ(cal.rig.Port().Calls("SetLastP0"), std::vector<std::string>{"SetLastP0 14.7"});
    EXPECT_EQ(cal.rig.Port().GetLastP0(), 14.7f);
    EXPECT_EQ(cal.rig.Port().Calls("SetValvesAndWaitPressure").size(), 2u);
    EXPECT_EQ(cal.rig.Port().Valves(), TValveStates{});
    EXPECT_EQ(StatusText(cal.rig.Status().GetStatus()), "");
}

// A pressure calibration that ends before its last vent (Cancel at the check form, the chambers at
// the first dose's pressure) vents them through the sample chamber for 5 s before it ends.
TEST(HWCalibration, PressureEndedEarlyVentsTheChambers) {
    SCalibrationRig cal({"={\"Atmospheric Pressure\":14.7}", "=Cancel"});
    CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
    EXPECT_EQ(EndOf([&] { op.Pressure(); }), "cancel");
    const std::vector<std::string> v = cal.rig.Port().Calls("SetValves");
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(v.end() - 2, v.end()),
              (std::vector<std::string>{"SetValves open {sample, reference, expansion, vent} close {}",
                                        NTest::cszAllValvesClosed}));
    const CSimPlant &cPlant = cal.rig.Port().Plant();
    for (ESimVolume e : {ceVolumePressureXDucer, ceVolumeSample, ceVolumeReference})
        EXPECT_NEAR(NSimPlant::MmHgToPsia(cPlant.Pressure(e)), 14.7f, 0.5f) << e;
    EXPECT_EQ(cal.Posts(cszPressure), 0u);
}

// Pressure slopes between about 15.56 and 25.71 psia/V pass (equal volts give 0 and fail); a check
// reading more than 0.5 psia from the absolute check reference fails. Volts scripted at the three
// readings taken: the atmospheric point (its pressure and volts from one reading), check, high.
TEST(HWCalibration, PressureSlopeAndCheckLimits) {
    struct SCase {
        float flSlope;    // 0: equal volts at the low and the high point
        float flCheckOff; // psi
        const char *cszFailure;
    };
    const SCase acCases[] = {
        {15.1f, 0.0f,
         "Post: Pressure slope calibration too far from nominal (cal: 15.1 psia/V, nom: 20.0 psia/V, "
         "max error frac allowed: 0.25). Calibration canceled."},
        {16.0f, 0.0f, nullptr},
        {25.5f, 0.0f, nullptr},
        {26.0f, 0.0f, "Post: Pressure slope calibration too far from nominal (cal: 26.0 psia/V"},
        {0.0f, 0.0f, "Post: Pressure slope calibration too far from nominal (cal: 0.0 psia/V"},
        {20.0f, 0.45f, nullptr},
        {20.0f, 0.6f,
         "Post: Pressure check too far from reference (check: 25.0500 psia, ref: 24.4500 psia, max error "
         "allowed: 0.5000 psia). Calibration canceled."},
    };
    for (const SCase &rc : acCases) {
        SCalibrationRig cal(cvszPressureForms);
        cal.rig.Port().SetLastP0(14.5f);
        const float flLow = 0.735f;
        const float flSlope = rc.flSlope == 0.0f ? 20.0f : rc.flSlope;
        const std::vector<float> vfl = {flLow, flLow + (9.75f + rc.flCheckOff) / flSlope,
                                        rc.flSlope == 0.0f ? flLow : flLow + 19.5f / flSlope};
        cal.rig.Port().ScriptState([vfl, k = size_t(0)](SHWState &r, const CFakeHWPort &) mutable {
            r.flPressureVolts = vfl[std::min(k++, vfl.size() - 1)];
        });
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        const std::string szEnd = EndOf([&] { op.Pressure(); });
        if (rc.cszFailure) {
            EXPECT_EQ(szEnd, "error 1") << rc.flSlope << " " << rc.flCheckOff;
            EXPECT_EQ(cal.LastEntry().rfind(rc.cszFailure, 0), 0u) << cal.LastEntry();
            EXPECT_EQ(cal.Posts(cszPressure), 0u);
            EXPECT_EQ(cal.rig.Port().Calls("SetLastP0"), std::vector<std::string>{"SetLastP0 14.5"});
        } else {
            EXPECT_EQ(szEnd, "") << rc.flSlope << " " << rc.flCheckOff;
            EXPECT_EQ(cal.rig.Web().WaitForPosts(cszPressure, 1).size(), 1u);
            EXPECT_EQ(cal.rig.Port().GetLastP0(), 14.7f);
        }
    }
}

// An atmospheric point whose reading is not finite, its pressure or its transducer volts, ends the
// calibration with the failed reading's text before any dose: nothing is stored and the last P0
// stays. Before, an infinite pressure became the base the doses aimed from, and infinite volts
// the calibration point's.
TEST(HWCalibration, AnAtmosphericReadingThatIsNotFiniteEndsTheCalibration) {
    const float cflNaN = std::numeric_limits<float>::quiet_NaN();
    const float cflInf = std::numeric_limits<float>::infinity();
    const struct {
        const char *cszCase;
        float SHWState::*pflField;
        float flValue;
    } aCases[] = {
        {"pressure not a number", &SHWState::flPressure, cflNaN},
        {"pressure +inf", &SHWState::flPressure, cflInf},
        {"pressure -inf", &SHWState::flPressure, -cflInf},
        {"volts not a number", &SHWState::flPressureVolts, cflNaN},
        {"volts +inf", &SHWState::flPressureVolts, cflInf},
        {"volts -inf", &SHWState::flPressureVolts, -cflInf},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        SCalibrationRig cal(cvszPressureForms);
        cal.rig.Port().SetLastP0(14.5f);
        // The atmospheric point is the first state read.
        cal.rig.Port().ScriptState([&c, fFirst = true](SHWState &r, const CFakeHWPort &) mutable {
            if (fFirst)
                r.*c.pflField = c.flValue;
            fFirst = false;
        });
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        EXPECT_EQ(EndOf([&] { op.Pressure(); }), "error 1");
        EXPECT_EQ(cal.rig.Port().Calls("SetValvesAndWaitPressure"), std::vector<std::string>{});
        EXPECT_EQ(NTest::CountStartingWith(NTest::LogEntries(cal.rig.Web()),
                                           "Post: Pressure reading is not a number. Operation canceled."),
                  1u);
        EXPECT_EQ(cal.Posts(cszPressure), 0u);
        EXPECT_EQ(cal.rig.Port().Calls("SetLastP0"), std::vector<std::string>{"SetLastP0 14.5"});
    }
}

// The board silent from the start of the first vent, the chambers at 20 psia before it: the
// atmospheric point is a reading the board gave after the user answered, with the vent's valves
// (14.7 psia, 0.735 V), and the doses aim from it. A board that gives none within 30 s of the
// answer ends the calibration with an error and nothing stored. Before, the reading it left (20 psia, the
// chambers before the vent) became the atmospheric point's volts and the doses' base.
TEST(HWCalibration, PressureReadingsAreTheBoardsAfterEachAnswer) {
    const struct {
        const char *cszCase;
        const char *cszSilentFrom;
        uint32_t uiSilentMs;
        const char *cszEnd;
    } aCases[] = {{"silent 15 s from the vent",
                   "SetValvesAndWaitTime {reference, sample, expansion, vent} 10000", 15000, ""},
                  {"silent 40 s from the answer", "GetPressureReading", 40000, "error 1"}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        SCalibrationRig cal(cvszPressureForms);
        cal.rig.Port().ScriptPressure([](const CFakeHWPort &cPort) {
            return cPort.Valves()[ceVentValve] || cPort.Readings() > 0 ? cPort.PlantPressure() : 20.0f;
        });
        cal.rig.Port().GetPressure(); // the chambers before the vent
        cal.rig.Port().SilenceAfter(c.cszSilentFrom, 0, c.uiSilentMs, false);
        CHWOperation op(7, cal.rig.Port(), cal.rig.Status());
        EXPECT_EQ(EndOf([&] { op.Pressure(); }), c.cszEnd);
        if (*c.cszEnd != '\0') {
            EXPECT_EQ(cal.Posts(cszPressure), 0u);
            EXPECT_EQ(
                NTest::CountStartingWith(
                    NTest::LogEntries(cal.rig.Web()),
                    "Post: No pressure reading came from the instrument within 30 s. Operation canceled."),
                1u);
            EXPECT_TRUE(cal.rig.Port().Calls("SetValvesAndWaitPressure").empty());
            continue;
        }
        const std::vector<NTest::SWebPost> v = cal.rig.Web().WaitForPosts(cszPressure, 1);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0].Json()["voltage"].GetDouble(), 0.735, 0.001) << v[0].szBody;
        const std::vector<std::string> vszDoses = cal.rig.Port().Calls("SetValvesAndWaitPressure");
        ASSERT_EQ(vszDoses.size(), 2u);
        EXPECT_NE(vszDoses[0].find(" 24.4"), std::string::npos) << vszDoses[0];
    }
}
