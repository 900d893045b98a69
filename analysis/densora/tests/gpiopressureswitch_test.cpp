/*
 * Tests the flow switch's driver against a folder tree of plain files that stands in for the
 * kernel's GPIO and PWM files. CFileTrace turns inotify events into a list of the files written
 * and read, which proves the order of the accesses and also that none took place; the files'
 * contents are then read back to check the values. The cases cover a fitted switch, an absent one,
 * the texts of the flow pin and a system that has no pin files. A trace has to start after the
 * tree is built and before the switch object is made, and reads by the test itself land in it too.
 */
#include "base/filedesc.h"
#include "hardware/gpiopressureswitch.h"
#include "hwtestsupport.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

// The switch's state is process-wide: each test sets it up afresh in a process of its own
// (NTest::RunIsolated), on a sysfs tree of its own.

namespace {

using NTest::CSwitchTree;

// Every file of the tree closed after a write ("w gpio86/direction") or a read ("r ..."), in the
// order it happened.
class CFileTrace {
public:
    // Non-blocking, so that Take can drain the queue and return instead of waiting for another
    // event. The folders must exist by now, since a watch can only be put on an existing path.
    CFileTrace() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        const std::string cszGpio = PlatformPaths().szGPIOFolder;
        const std::string cszPwm = PlatformPaths().szPWMChipFolder;
        // A watch covers only the files directly in its folder, so each pin's and channel's folder
        // needs its own.
        for (const std::string &csz : {cszGpio, cszGpio + "/gpio86", cszGpio + "/gpio87", cszGpio + "/gpio85",
                                       cszPwm, cszPwm + "/pwm0"})
            m_mapFolder[inotify_add_watch(m_fd.Get(), csz.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)] =
                csz.substr(csz.rfind('/') + 1);
    }

    // What happened since the last call.
    std::vector<std::string> Take() {
        // inotify merges identical events that follow each other unread, so the same access twice
        // in a row may show up once.
        std::vector<std::string> v;
        // Aligned because the event headers are read in place from this buffer.
        alignas(inotify_event) char ach[8192];
        ssize_t n;
        while ((n = read(m_fd.Get(), ach, sizeof ach)) > 0)
            for (char *p = ach; p < ach + n;) {
                const auto *pe = reinterpret_cast<const inotify_event *>(p);
                // An event names only the file; its watch descriptor gives the folder. A write to
                // direction under gpio86 becomes "w gpio86/direction".
                v.push_back(std::string(pe->mask & IN_CLOSE_WRITE ? "w " : "r ") + m_mapFolder[pe->wd] + "/" +
                            pe->name);
                // Events vary in length: len counts the name with its padding, so header plus len
                // leads to the next one.
                p += sizeof(inotify_event) + pe->len;
            }
        return v;
    }

private:
    CFileDesc m_fd;
    std::map<int, std::string> m_mapFolder;
};

// A pin's own files appear only once it is exported, so each export comes before that pin's other
// accesses. The read of the presence pin stands last, which the test without a switch relies on
// when it drops that entry.
const std::vector<std::string> cvszPinSetUp = {"w gpio/export",      "w gpio86/direction", "w gpio86/value",
                                               "w gpio/export",      "w gpio87/direction", "w gpio/export",
                                               "w gpio85/direction", "r gpio87/value"};
// The period goes before the duty cycle because the kernel refuses a duty cycle longer than the
// period, and a fresh channel's period is 0.
const std::vector<std::string> cvszThreshold = {"w pwmchip0/export", "w pwm0/period", "w pwm0/duty_cycle",
                                                "w pwm0/enable"};

std::vector<std::string> Join(std::vector<std::string> v, const std::vector<std::string> &cv) {
    v.insert(v.end(), cv.begin(), cv.end());
    return v;
}

} // namespace

TEST(GPIOPressureSwitch, AFittedSwitchHasItsPinsSetUpAndItsThresholdWrittenInOrder) {
    NTest::RunIsolated([] {
        CSwitchTree tree("1\n");
        CFileTrace trace;
        const CGPIOPressureSwitch gpio;
        EXPECT_EQ(trace.Take(), Join(cvszPinSetUp, cvszThreshold));
        struct SFile {
            std::string szPath;
            std::string szText;
        };
        // All three pins go through the same export file, so it holds just the last number
        // written, 85. The duty cycle is 313300 of 1000000, or 31.33 %.
        for (const SFile &c : std::vector<SFile>{{CSwitchTree::Gpio("export"), "85"},
                                                 {CSwitchTree::Gpio("gpio86/direction"), "out"},
                                                 {CSwitchTree::Gpio("gpio86/value"), "1"},
                                                 {CSwitchTree::Gpio("gpio87/direction"), "in"},
                                                 {CSwitchTree::Gpio("gpio85/direction"), "in"},
                                                 {CSwitchTree::Pwm("export"), "0"},
                                                 {CSwitchTree::Pwm("pwm0/period"), "1000000"},
                                                 {CSwitchTree::Pwm("pwm0/duty_cycle"), "313300"},
                                                 {CSwitchTree::Pwm("pwm0/enable"), "1"}})
            EXPECT_EQ(NTest::ReadFile(c.szPath), c.szText) << c.szPath;
        // Drops the reads that the checks above have just caused.
        trace.Take();
        EXPECT_TRUE(gpio.IsPresent());
        EXPECT_EQ(gpio.PWMPeriod(), 1000000u);
        EXPECT_EQ(gpio.PWMDutyCycle(), 313300u);

        CGPIOPressureSwitch adjusting;
        // The getters called since the last Take are covered as well: they answer from memory and
        // touch no file.
        EXPECT_EQ(trace.Take(), std::vector<std::string>{}) << "a second object writes nothing";
        adjusting.SetToAdjust();
        EXPECT_EQ(trace.Take(), cvszThreshold);
        EXPECT_EQ(NTest::ReadFile(CSwitchTree::Pwm("pwm0/duty_cycle")), "526600");
        // Asked of the first object, though the second one made the change.
        EXPECT_EQ(gpio.PWMDutyCycle(), 526600u) << "the choice holds for the whole process";
        trace.Take();
        adjusting.SetToDetect();
        EXPECT_EQ(trace.Take(), cvszThreshold);
        EXPECT_EQ(NTest::ReadFile(CSwitchTree::Pwm("pwm0/duty_cycle")), "313300");
        EXPECT_EQ(NTest::ReadFile(CSwitchTree::Pwm("pwm0/period")), "1000000");
    });
}

TEST(GPIOPressureSwitch, WithoutASwitchNothingIsWrittenToTheThresholdButTheChoiceIsKept) {
    struct SCase {
        const char *szName;
        const char *szPresence; // the presence pin's text; nullptr: no such file
    };
    // Only a 1 followed by a newline counts as a fitted switch; a missing or incomplete text
    // counts as none.
    const SCase acCases[] = {
        {"reads 0", "0\n"},      {"no file", nullptr}, {"no newline after the 1", "1"},
        {"not a number", "x\n"}, {"reads 2", "2\n"},
    };
    for (const SCase &c : acCases)
        NTest::RunIsolated([&c] {
            CSwitchTree tree(c.szPresence);
            NTest::WriteFile(CSwitchTree::Gpio("gpio85/value"), "1\n"); // would mean no flow
            CFileTrace trace;
            CGPIOPressureSwitch gpio;
            std::vector<std::string> vszSetUp = cvszPinSetUp;
            if (!c.szPresence)
                vszSetUp.pop_back(); // a file that is not there is never read
            EXPECT_EQ(trace.Take(), vszSetUp) << c.szName;
            EXPECT_FALSE(gpio.IsPresent()) << c.szName;
            EXPECT_TRUE(gpio.HasFlow()) << c.szName;
            EXPECT_EQ(gpio.PWMPeriod(), 1000000u) << c.szName;
            EXPECT_EQ(gpio.PWMDutyCycle(), 313300u) << c.szName;
            gpio.SetToAdjust();
            EXPECT_EQ(gpio.PWMDutyCycle(), 526600u) << c.szName;
            // This also shows that HasFlow left the flow pin unread. It has to come before the
            // next line, whose own read would be recorded.
            EXPECT_EQ(trace.Take(), std::vector<std::string>{}) << c.szName;
            EXPECT_EQ(NTest::ReadFile(CSwitchTree::Pwm("pwm0/duty_cycle")), "") << c.szName;
        });
}

TEST(GPIOPressureSwitch, OnlyAFlowPinReadingOneMeansNoFlow) {
    NTest::RunIsolated([] {
        CSwitchTree tree("1\n");
        const CGPIOPressureSwitch gpio;
        struct SCase {
            const char *szText; // nullptr: no file
            bool fFlow;
        };
        // Anything but a complete 1 counts as flow, an unreadable or missing file included; a
        // leading space does no harm.
        const SCase acCases[] = {
            {"1\n", false}, {"0\n", true}, {" 1\n", false},
            {"2\n", true},  {"1", true}, // the number ends the file: not a complete reading
            {"x\n", true},  {"", true},    {nullptr, true},
        };
        for (const SCase &c : acCases) {
            // Removed first so that the nullptr case finds no file. One object serves all the
            // cases, so HasFlow must read the pin anew at each call.
            std::remove(CSwitchTree::Gpio("gpio85/value").c_str());
            if (c.szText)
                NTest::WriteFile(CSwitchTree::Gpio("gpio85/value"), c.szText);
            EXPECT_EQ(gpio.HasFlow(), c.fFlow) << (c.szText ? c.szText : "no file");
        }
    });
}

TEST(GPIOPressureSwitch, PinFilesAreNeverMadeWhereTheKernelHasNone) {
    NTest::RunIsolated([] {
        NTest::CTempPlatformPaths paths; // the folders only, without a file
        CGPIOPressureSwitch::ResetForTests();
        const CGPIOPressureSwitch gpio;
        EXPECT_FALSE(gpio.IsPresent());
        // In an ordinary folder, opening a missing file with leave to create it would leave an
        // "export" file behind, so an empty folder shows that no such open took place.
        EXPECT_TRUE(std::filesystem::is_empty(PlatformPaths().szGPIOFolder));
        EXPECT_TRUE(std::filesystem::is_empty(PlatformPaths().szPWMChipFolder));
    });
}
