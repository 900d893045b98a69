// P1 and P2 at a fixed interval on the board emulator with a sample of 2.5 cm3 in the chamber, three
// cycles an analysis, on a board whose status replies come late by a random 30 to 130 ms each (at a
// fixed 5 s and 10 s), on one whose every answer comes 0.12 s late (at 10 s), and on a prompt board
// while two CPU-bound processes run on the program's own two cores (at 5 s), and on one whose every
// answer comes 0.3 s late and that is deaf for 2 s from 12, 14.5 and 17 s into each P2 (at 20 s,
// where the gas has settled): each analysis ends "C" with every cycle within 0.015 cm3 (at 5 s) or
// 0.01 cm3 (at 10 and 20 s) of the prompt board's mean at the same interval (its own cycles spread up
// to 0.006 cm3). The board's frame log shows how late it answered and how often the program asked
// for its status. Each interval's cases run as a CTest test of their own, the prompt board's
// analysis at that interval measured once for them.
// Each reading is timed when the board made it: replies 30 to 130 ms late came out +0.002 to +0.006
// cm3 from the prompt board at 5 s and -0.0005 to +0.0006 at 10 s, every answer 0.12 s late -0.0003
// to +0.0014 at 10 s. Before, a reading was timed when the program looked at the record: replies 30
// to 130 ms late gave +0.080, +0.047 and +0.002 cm3 at 5 s and +0.021, +0.026 and +0.015 at 10 s;
// every answer 0.12 s late was refused at 10 s ("P2 at 10 s had too few pressure readings from the
// instrument."; +0.024 to +0.026 where it measured), as its readings, seen at looks 0.1 s apart,
// came 0.3 s apart; so were the busy cores at 5 s on a loaded machine (its P2 at 9 s), and 6 of 33
// P2s at 20 s with answers 0.3 s late and a 2 s silence where the gas had settled.
// A second suite runs the same analyses on a board whose faults may also leave a step too few
// readings, so that it may end "E" telling which, every cycle before the refused one within the
// same bounds: status replies 30 to 130 ms late with one 0.6 s late 1.5 s into each P2 (at 5 and
// 10 s) and the expansion's valve frame lost once in each cycle (at 20 s) must end "C"; that lost
// frame at 10 s, the board's tick standing 0.2 s or jumping 90 ms ahead inside P2 or starting again
// from 0 in P1 (at 5 s) or standing 3 s inside P2 (at 10 s), and replies carrying readings up to 0.1
// s old (at 5 s) may be refused, in analyses of one or two cycles.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "children.h"
#include "fixedintervalrun.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <regex>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ciCycles = 3;
constexpr const char *cszSample = "set sample 2.5"; // cm3 in the sample chamber

struct SReadingTimesCase {
    const char *cszName;
    uint32_t uiAnlID;
    int iInterval;        // P1 and P2 at a fixed interval of so many seconds
    const char *cszFault; // the board emulator's fault from the analysis's start; "" for none
    bool fBusy;           // two CPU-bound processes on the program's cores
    double dLateMinMs;    // how late the board's status replies must have come (its frame log)
    double dLateMaxMs;    // (their median)
    // The board given cszAct so long after it took each cycle's expansion; with fActInP1, so long
    // after the last valve frame before its P1 (the fill's settle ends then), none having come since;
    // -1: not.
    std::array<int, ciCycles> aiActAfterMs = {-1, -1, -1};
    const char *cszAct = "";
    bool fActInP1 = false;
    size_t uiCycles = ciCycles;
    // The analysis may end "E", a step having had too few readings (the cycle refused ends it).
    bool fMayBeRefused = false;
    // The act delays one status reply so long: that many replies so late, one a cycle.
    double dOneLateMs = 0.0;
    // The act loses the next valve frame: the expansion's first, its second taken.
    bool fExpansionFrameLost = false;
};

void PrintTo(const SReadingTimesCase &c, std::ostream *pos) { *pos << c.cszName; }

std::string NameOf(const ::testing::TestParamInfo<SReadingTimesCase> &c) { return c.param.cszName; }

double ToleranceCm3(int iInterval) { return iInterval < 10 ? 0.015 : 0.01; }

// What the board's frame log shows from dFromMs to dToMs: how late it answered the status queries
// (from each query received to its answer sent) and how far apart the queries came, ms.
struct SStatusTimes {
    std::vector<double> vdLateMs;
    std::vector<double> vdAskedApartMs;
};

SStatusTimes StatusTimes(const NTest::CBoardEmulator &cBoard, double dFromMs, double dToMs) {
    SStatusTimes s;
    double dAskedMs = -1.0;
    for (const NTest::SBoardFrame &f : cBoard.Frames()) {
        if (f.dTimeMs < dFromMs || f.dTimeMs > dToMs || f.szBytes.size() < 2 ||
            static_cast<uint8_t>(f.szBytes[1]) != NBoardProtocol::ceGetStatus)
            continue;
        if (f.szKind == "rx") {
            if (dAskedMs >= 0.0)
                s.vdAskedApartMs.push_back(f.dTimeMs - dAskedMs);
            dAskedMs = f.dTimeMs;
        } else if (f.szKind == "tx" && dAskedMs >= 0.0) {
            s.vdLateMs.push_back(f.dTimeMs - dAskedMs);
        }
    }
    return s;
}

// The share q (0 to 1) of the sorted values; 0 for none.
double Quantile(std::vector<double> vd, double q) {
    if (vd.empty())
        return 0.0;
    std::sort(vd.begin(), vd.end());
    return vd[static_cast<size_t>(q * static_cast<double>(vd.size() - 1))];
}

// The processor time a process has had, in clock ticks (utime + stime of /proc/<pid>/stat).
long CpuTicks(pid_t pid) {
    std::ifstream is("/proc/" + std::to_string(pid) + "/stat");
    std::string sz((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    const size_t cuiEnd = sz.rfind(')');
    if (cuiEnd == std::string::npos)
        return 0;
    std::istringstream iss(sz.substr(cuiEnd + 2));
    std::string szField;
    long lUser = 0;
    long lSystem = 0;
    // Fields 3 on: state ... utime is field 14, stime 15.
    for (int i = 3; i <= 15 && iss >> szField; ++i) {
        if (i == 14)
            lUser = std::stol(szField);
        if (i == 15)
            lSystem = std::stol(szField);
    }
    return lUser + lSystem;
}

// Two processes that only compute, each on one of the first two processors this process may use,
// and every process of the program on those two, as on an instrument computer with two cores that
// something else keeps busy. The program's processes go back to any processor at the end.
class CBusyCores {
public:
    explicit CBusyCores(CRunningProgram &rProgram) : m_rProgram(rProgram) {
        cpu_set_t s;
        CPU_ZERO(&s);
        EXPECT_EQ(sched_getaffinity(0, sizeof s, &s), 0);
        m_sAll = s;
        std::vector<int> viCores;
        for (int i = 0; i < CPU_SETSIZE && viCores.size() < 2; ++i)
            if (CPU_ISSET(i, &s))
                viCores.push_back(i);
        CPU_ZERO(&m_sCores);
        for (const int ci : viCores)
            CPU_SET(ci, &m_sCores);
        for (const int ci : viCores) {
            m_vpLoops.push_back(std::make_unique<NTest::CChild>([ci] {
                cpu_set_t sOne;
                CPU_ZERO(&sOne);
                CPU_SET(ci, &sOne);
                sched_setaffinity(0, sizeof sOne, &sOne);
                for (volatile unsigned long ul = 0;; ul = ul + 1) {
                }
            }));
        }
        Pin(m_sCores);
    }
    ~CBusyCores() { Pin(m_sAll); }
    CBusyCores(const CBusyCores &) = delete;
    CBusyCores &operator=(const CBusyCores &) = delete;

    // The processor time each loop has had so far, s.
    std::vector<double> LoopSeconds() const {
        std::vector<double> vd;
        for (const std::unique_ptr<NTest::CChild> &cp : m_vpLoops)
            vd.push_back(static_cast<double>(CpuTicks(cp->Pid())) /
                         static_cast<double>(sysconf(_SC_CLK_TCK)));
        return vd;
    }

private:
    void Pin(const cpu_set_t &cs) {
        for (const pid_t pid : m_rProgram.Process().GroupPids())
            EXPECT_EQ(sched_setaffinity(pid, sizeof cs, &cs), 0) << pid;
    }

    CRunningProgram &m_rProgram;
    cpu_set_t m_sAll;
    cpu_set_t m_sCores;
    std::vector<std::unique_ptr<NTest::CChild>> m_vpLoops;
};

// What an analysis ended with, and how the board answered its status queries meanwhile.
struct SAnalysisEnd : SFixedIntervalEnd {
    SStatusTimes sStatus;
};

} // namespace

class FixedPortSlowProgramReadingTimes
    : public TBoardProgramSuite<FixedPortSlowProgramReadingTimes,
                                ::testing::TestWithParam<SReadingTimesCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }

protected:
    // Analysis uiAnlID of uiCycles cycles at a fixed iInterval, the temperature control off, the
    // board given cszFault ("" for none) from its start to its end, the program's cores kept busy
    // all the while with fBusy; fcnAt as RunFixedIntervalAnalysis calls it.
    void Analyse(uint32_t uiAnlID, size_t uiCycles, int iInterval, const char *cszFault, bool fBusy,
                 const std::function<void(size_t, bool)> &fcnAt, SAnalysisEnd &rEnd) {
        NTest::CBoardEmulator &rBoard = Rig().Board();
        rBoard.Command(cszSample);
        Started(uiAnlID);
        std::unique_ptr<CBusyCores> pBusy;
        if (fBusy)
            pBusy = std::make_unique<CBusyCores>(Rig().Program());
        if (*cszFault)
            rBoard.Command(cszFault);
        // The status queries from now on get the fault.
        const double cdFaultFromMs = NTest::BoardClockMs();
        RunFixedIntervalAnalysis(Rig(), uiAnlID, uiCycles, iInterval, fcnAt, rEnd);
        rBoard.Command("stale 0"); // which the analysis's closing "clear" leaves
        if (pBusy) {
            const std::vector<double> cvdLoops = pBusy->LoopSeconds();
            pBusy.reset();
            printf("Busy loops:%s s of processor time in %.0f s\n", JoinedValues(cvdLoops).c_str(),
                   rEnd.Sec());
            // Each computed all along as far as the machine's other work let it.
            for (const double cd : cvdLoops)
                EXPECT_GT(cd, 1.0) << "a loop hardly ran";
        }
        // A step that did not come, or an analysis that did not end, failed the test.
        if (::testing::Test::HasFatalFailure())
            return;
        rEnd.sStatus = StatusTimes(rBoard, cdFaultFromMs, rEnd.dEndedMs);
    }

    static void PrintEnd(const char *cszName, const SAnalysisEnd &c, const char *cszMore) {
        printf("%s:%s cm3%s, %s after %.0f s; status replies %.0f to %.0f ms late (median %.0f), asked "
               "%.0f ms apart (median; 99 %% within %.0f, longest %.0f)\n",
               cszName, JoinedValues(c.vdVolumes).c_str(), cszMore, c.szState.c_str(), c.Sec(),
               Quantile(c.sStatus.vdLateMs, 0.0), Quantile(c.sStatus.vdLateMs, 1.0),
               Quantile(c.sStatus.vdLateMs, 0.5), Quantile(c.sStatus.vdAskedApartMs, 0.5),
               Quantile(c.sStatus.vdAskedApartMs, 0.99), Quantile(c.sStatus.vdAskedApartMs, 1.0));
        fflush(stdout); // seen also when a later case runs out of the test's time
    }

    // The prompt board's mean volume at iInterval.
    void PromptMean(int iInterval, double &rdMean) {
        ms_cPromptMeans.Mean(
            iInterval, ciCycles,
            [&](SFixedIntervalEnd &rEnd) {
                SAnalysisEnd end;
                Analyse(
                    4760u + static_cast<uint32_t>(iInterval), ciCycles, iInterval, "", false,
                    [](size_t, bool) {}, end);
                rEnd = end;
            },
            rdMean);
    }

    // The prompt board's mean at case c's interval, then the analysis of case c, its act done as the
    // case says; rvdActedMs gets the moment before each.
    void AnalyseCase(const SReadingTimesCase &c, double &rdPrompt, SAnalysisEnd &rEnd,
                     std::vector<double> &rvdActedMs) {
        ASSERT_NO_FATAL_FAILURE(PromptMean(c.iInterval, rdPrompt));
        NTest::CBoardEmulator &rBoard = Rig().Board();
        Analyse(
            c.uiAnlID, c.uiCycles, c.iInterval, c.cszFault, c.fBusy,
            [&](size_t i, bool fExpansion) {
                if (fExpansion == c.fActInP1 || c.aiActAfterMs[i] < 0)
                    return;
                if (fExpansion)
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.aiActAfterMs[i]));
                else
                    QuietValves(rBoard, c.aiActAfterMs[i]);
                rvdActedMs.push_back(NTest::BoardClockMs());
                rBoard.Command(c.cszAct);
            },
            rEnd);
    }

    // Waits until no valve frame has come for iMs. The hook of a cycle's P1 comes as the fill's
    // inlet shuts; its settle sends the same valves again within a second or two, a top-up the
    // inlet's too, while P1 sends none for its whole window.
    static void QuietValves(const NTest::CBoardEmulator &cBoard, int iMs) {
        for (;;) {
            double dLastMs = 0.0;
            for (const NTest::SBoardFrame &f : cBoard.Frames("rx"))
                if (f.szBytes.size() >= 2 &&
                    static_cast<uint8_t>(f.szBytes[1]) == NBoardProtocol::ceSetValves)
                    dLastMs = f.dTimeMs;
            const double cdLeftMs = dLastMs + iMs - NTest::BoardClockMs();
            if (cdLeftMs <= 0.0)
                return;
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<int64_t>(cdLeftMs * 1000.0) + 1));
        }
    }

    static void PrintActs(const SReadingTimesCase &c, const SAnalysisEnd &cEnd) {
        for (size_t i = 0; i < cEnd.vP2.size(); ++i)
            if (c.aiActAfterMs[i] >= 0) {
                const SP2OnBoard &cP2 = cEnd.vP2[i];
                printf("  Cycle %zu: \"%s\" %.1f s after its %s, P2's readings' longest gap %.2f-%.2f s, P2 "
                       "%.2f s on the board\n",
                       i + 1, c.cszAct, c.aiActAfterMs[i] / 1000.0,
                       c.fActInP1 ? "valves' last frame" : "expansion", cP2.Sec(cP2.dGapFromMs),
                       cP2.Sec(cP2.dGapToMs), cP2.Sec(cP2.dEndMs));
            }
        fflush(stdout);
    }

private:
    static inline CPromptMeans ms_cPromptMeans;
};

TEST_P(FixedPortSlowProgramReadingTimes, EveryCycleMeasuresThePromptBoardsVolume) {
    const SReadingTimesCase &c = GetParam();
    double dPrompt = 0.0;
    SAnalysisEnd end;
    std::vector<double> vdActedMs;
    ASSERT_NO_FATAL_FAILURE(AnalyseCase(c, dPrompt, end, vdActedMs));
    char achPrompt[32];
    snprintf(achPrompt, sizeof achPrompt, " (prompt %.4f)", dPrompt);
    PrintEnd(c.cszName, end, achPrompt);
    PrintActs(c, end);
    // The board's answers came as late as the case says.
    ASSERT_FALSE(end.sStatus.vdLateMs.empty());
    EXPECT_GE(Quantile(end.sStatus.vdLateMs, 0.0), c.dLateMinMs);
    EXPECT_LE(Quantile(end.sStatus.vdLateMs, 0.5), c.dLateMaxMs);
    EXPECT_EQ(end.szState, "C") << ::testing::PrintToString(end.vszTold);
    EXPECT_EQ(end.vdVolumes.size(), c.uiCycles);
    for (size_t i = 0; i < end.vdVolumes.size(); ++i)
        EXPECT_NEAR(end.vdVolumes[i], dPrompt, ToleranceCm3(c.iInterval)) << "cycle " << i + 1;
}

// The emulator answers a moment after an answer is due (its loop's wake-up): a prompt board's
// status replies leave within a few ms, a late one's up to tens of ms after their time on a loaded
// machine, which the median's bound allows.
INSTANTIATE_TEST_SUITE_P(
    , FixedPortSlowProgramReadingTimes,
    ::testing::Values(
        SReadingTimesCase{"RepliesLateAt5s", 4771, 5, "fault late 1000000 64 30-130", false, 30.0, 130.0},
        SReadingTimesCase{"RepliesLateAt10s", 4772, 10, "fault late 1000000 64 30-130", false, 30.0, 130.0},
        SReadingTimesCase{"EveryAnswerLateAt10s", 4773, 10, "fault late 1000000 any 120", false, 120.0,
                          150.0},
        SReadingTimesCase{"BusyCoresAt5s", 4774, 5, "", true, 0.0, 20.0},
        SReadingTimesCase{"EveryAnswerLateWithASilenceAt20s",
                          4775,
                          20,
                          "fault late 1000000 any 300",
                          false,
                          300.0,
                          330.0,
                          {12000, 14500, 17000},
                          "deaf 2.0"}),
    NameOf);

// The same analyses on a board whose faults may leave a step too few readings to measure by: each
// ends "C" with every cycle within the tolerance of the prompt board's mean, or, where the case
// allows it, "E" telling that a step's second had too few readings, every cycle before the one
// refused within the tolerance.
class FixedPortSlowProgramReadingTimesFaults : public FixedPortSlowProgramReadingTimes {};

namespace {

// A step's refusal at a fixed iInterval among what the web application was told, at a second from
// the interval to the last of its window; "" for none.
std::string TooFewReadings(const std::vector<std::string> &cvszTold, int iInterval) {
    static const std::regex cre(
        R"(post: P[12] at (\d+) s had too few pressure readings from the instrument\.( .*)?)");
    for (const std::string &csz : cvszTold) {
        std::smatch m;
        if (!std::regex_match(csz, m, cre))
            continue;
        const int ciSecond = std::stoi(m[1].str());
        if (ciSecond >= iInterval && ciSecond <= iInterval + 4)
            return csz;
    }
    return "";
}

// The valve frames in the log from each moment on, until the first answered: "lost, taken" where
// the first was the expansion's, neither carried out nor answered, and the next the same frame,
// answered; else what the log shows (received masks and "ack").
std::vector<std::string> ExpansionFrames(const NTest::CBoardEmulator &cBoard,
                                         const std::vector<double> &cvdFromMs) {
    const std::string cszExpansion(1, static_cast<char>(ciBoardSample | ciBoardExpansion));
    std::vector<std::string> vsz;
    for (const double cdFromMs : cvdFromMs) {
        std::vector<std::string> vszSeen;
        for (const NTest::SBoardFrame &f : cBoard.Frames()) {
            if (f.dTimeMs < cdFromMs || f.szBytes.size() < 3 ||
                static_cast<uint8_t>(f.szBytes[1]) != NBoardProtocol::ceSetValves)
                continue;
            if (f.szKind == "tx") {
                vszSeen.emplace_back("ack");
                break;
            }
            if (f.szKind == "rx")
                vszSeen.push_back(f.szBytes.substr(2, 1) == cszExpansion
                                      ? "expansion"
                                      : "mask " + std::to_string(static_cast<uint8_t>(f.szBytes[2])));
        }
        const bool cfLostTaken = vszSeen == std::vector<std::string>{"expansion", "expansion", "ack"};
        std::string sz;
        for (const std::string &csz : vszSeen)
            sz += (sz.empty() ? "" : ", ") + csz;
        vsz.push_back(cfLostTaken ? "lost, taken" : sz);
    }
    return vsz;
}

// A case of uiCycles cycles on a board given cszFault from the analysis's start, its status replies
// prompt; with fMayBeRefused it may end "E".
SReadingTimesCase FaultCase(const char *cszName, uint32_t uiAnlID, int iInterval, const char *cszFault,
                            size_t uiCycles, bool fMayBeRefused) {
    SReadingTimesCase c{cszName, uiAnlID, iInterval, cszFault, false, 0.0, 20.0};
    c.uiCycles = uiCycles;
    c.fMayBeRefused = fMayBeRefused;
    return c;
}

// The case with cszAct given iAfterMs after each cycle's expansion, with fInP1 so long into its P1.
SReadingTimesCase Acting(SReadingTimesCase c, const char *cszAct, int iAfterMs, bool fInP1 = false) {
    c.aiActAfterMs.fill(iAfterMs);
    c.cszAct = cszAct;
    c.fActInP1 = fInP1;
    return c;
}

// Status replies 30 to 130 ms late, the one after 1.5 s into each P2 0.6 s late (a pending fault
// comes before the "every").
SReadingTimesCase RepliesLateOneLater(const char *cszName, uint32_t uiAnlID, int iInterval) {
    SReadingTimesCase c =
        Acting(FaultCase(cszName, uiAnlID, iInterval, "every 1 late 64 30-130", ciCycles, false),
               "fault late 1 64 600", 1500);
    c.dLateMinMs = 30.0;
    c.dLateMaxMs = 130.0;
    c.dOneLateMs = 600.0;
    return c;
}

// The first valve frame after each cycle's fill, the expansion's, lost.
SReadingTimesCase ExpansionFrameLost(const char *cszName, uint32_t uiAnlID, int iInterval, size_t uiCycles,
                                     bool fMayBeRefused) {
    SReadingTimesCase c = Acting(FaultCase(cszName, uiAnlID, iInterval, "", uiCycles, fMayBeRefused),
                                 "fault ignore 1 36", 3000, true);
    c.fExpansionFrameLost = true;
    return c;
}

} // namespace

TEST_P(FixedPortSlowProgramReadingTimesFaults,
       EveryCycleMeasuresThePromptBoardsVolumeOrTheAnalysisSaysWhyNot) {
    const SReadingTimesCase &c = GetParam();
    double dPrompt = 0.0;
    SAnalysisEnd end;
    std::vector<double> vdActedMs;
    ASSERT_NO_FATAL_FAILURE(AnalyseCase(c, dPrompt, end, vdActedMs));
    const std::string cszRefused = TooFewReadings(end.vszTold, c.iInterval);
    char achMore[160];
    snprintf(achMore, sizeof achMore, " (prompt %.4f)%s%s", dPrompt, cszRefused.empty() ? "" : ", ",
             cszRefused.c_str());
    PrintEnd(c.cszName, end, achMore);
    PrintActs(c, end);
    ASSERT_FALSE(end.sStatus.vdLateMs.empty());
    EXPECT_GE(Quantile(end.sStatus.vdLateMs, 0.0), c.dLateMinMs);
    EXPECT_LE(Quantile(end.sStatus.vdLateMs, 0.5), c.dLateMaxMs);
    if (c.dOneLateMs > 0.0) {
        EXPECT_EQ(std::count_if(end.sStatus.vdLateMs.begin(), end.sStatus.vdLateMs.end(),
                                [&](double d) { return d >= c.dOneLateMs; }),
                  static_cast<std::ptrdiff_t>(vdActedMs.size()));
    }
    if (c.fExpansionFrameLost) {
        EXPECT_EQ(ExpansionFrames(Rig().Board(), vdActedMs),
                  std::vector<std::string>(vdActedMs.size(), "lost, taken"));
    }
    for (size_t i = 0; i < end.vdVolumes.size(); ++i)
        EXPECT_NEAR(end.vdVolumes[i], dPrompt, ToleranceCm3(c.iInterval)) << "cycle " << i + 1;
    if (end.szState == "C") {
        EXPECT_EQ(end.vdVolumes.size(), c.uiCycles);
        EXPECT_EQ(end.uiCyclesBegun, c.uiCycles);
        return;
    }
    EXPECT_TRUE(c.fMayBeRefused) << "refused: " << ::testing::PrintToString(end.vszTold);
    EXPECT_EQ(end.szState, "E");
    EXPECT_NE(cszRefused, "") << ::testing::PrintToString(end.vszTold);
}

// Each status reply 30 to 130 ms late, and the one after 1.5 s into each P2 0.6 s late; the
// expansion's valve frame lost once in each cycle (the fault armed 3 s into the cycle's P1, no valve
// frame having come since its fill); the board's tick standing 0.2 s, jumping 90 ms ahead or starting again
// from 0, or standing 3 s; its status replies carrying readings up to 0.1 s old. A case that may end "E" has
// the cycles it takes to show it.
INSTANTIATE_TEST_SUITE_P(
    , FixedPortSlowProgramReadingTimesFaults,
    ::testing::Values(RepliesLateOneLater("RepliesLateOneLaterAt5s", 4791, 5),
                      RepliesLateOneLater("RepliesLateOneLaterAt10s", 4792, 10),
                      ExpansionFrameLost("ExpansionFrameLostAt20s", 4793, 20, ciCycles, false),
                      ExpansionFrameLost("ExpansionFrameLostAt10s", 4794, 10, 2, true),
                      Acting(FaultCase("TickStandsInP2At5s", 4795, 5, "", 1, true), "tick stand 0.2", 3000),
                      Acting(FaultCase("TickJumpsInP2At5s", 4796, 5, "", 1, true), "tick jump 90", 3000),
                      Acting(FaultCase("TickRestartsInP1At5s", 4797, 5, "", 1, true), "tick restart", 2000,
                             true),
                      Acting(FaultCase("TickStandsInP2At10s", 4798, 10, "", 1, true), "tick stand 3", 6000),
                      FaultCase("StaleReadingsAt5s", 4799, 5, "stale 100", 2, true)),
    NameOf);
