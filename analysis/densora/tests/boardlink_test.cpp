#include "base/timetimer.h"
#include "boardemulator.h"
#include "bytes.h"
#include "hardware/boardlink.h"
#include "num/pointslopecal.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace NBoardProtocol;

namespace {

// The serial line to a board emulator on a pseudo-terminal, opened as the interface process opens
// the instrument's device.
class BoardLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(link.Open(board.SlavePath()), CBoardLink::ceOpened); }

    // The frames of message ubID the board has received so far.
    std::vector<std::string> Received(uint8_t ubID) const {
        std::vector<std::string> v;
        for (const NTest::SBoardFrame &s : board.Frames("rx"))
            if (static_cast<uint8_t>(s.szBytes[1]) == ubID)
                v.push_back(s.szBytes);
        return v;
    }
    size_t Count(uint8_t ubID) const { return Received(ubID).size(); }

    NTest::CBoardEmulator board;
    CBoardLink link;
};

// The emulator's plant moved only by its steps, read and set over the line.
class SteppedPlant : public BoardLink {
protected:
    void SetUp() override {
        BoardLink::SetUp();
        board.Command("set speed 0");
    }

    // The transducer's pressure, psia.
    float Reading() {
        SStatusReply s;
        EXPECT_TRUE(link.QueryStatus(s));
        return cal.CalFromRaw(s.flFastVolts);
    }
    void Valves(const TValveStates &caf) {
        ASSERT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs(caf)));
    }

    const CPointSlopeCal cal{20.0f, 0.725f, 14.5f};
};

double Since(double dStartMs) { return NTest::BoardClockMs() - dStartMs; }

// The syslog lines that reached rReport, until none comes for 200 ms.
std::vector<std::string> SyslogLines(NTest::CReportPipe &rReport) {
    return NTest::SyslogLinesUntilQuiet(rReport, 200);
}

} // namespace

TEST_F(BoardLink, SetsTheLineUpRawAt921600BaudAndLeavesVMinAndVTime) {
    // A line left cooked, slow and with flow control by whoever used it before.
    const int fd = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios s;
    ASSERT_EQ(tcgetattr(fd, &s), 0);
    s.c_iflag |= IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXANY | IXOFF;
    s.c_oflag |= OPOST | ONLCR;
    s.c_cflag |= CSTOPB | CRTSCTS;
    s.c_cflag &= ~(CREAD | CLOCAL);
    s.c_lflag |= ECHO | ECHOE | ECHONL | ICANON | ISIG;
    s.c_cc[VMIN] = 7;
    s.c_cc[VTIME] = 3;
    cfsetspeed(&s, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &s), 0);

    ASSERT_EQ(link.Open(board.SlavePath()), CBoardLink::ceOpened);
    ASSERT_EQ(tcgetattr(fd, &s), 0);
    close(fd);
    EXPECT_EQ(s.c_iflag & (IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXANY | IXOFF),
              0u);
    EXPECT_EQ(s.c_oflag & (OPOST | ONLCR), 0u);
    EXPECT_EQ(s.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(s.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(s.c_lflag & (ECHO | ECHOE | ECHONL | ICANON | ISIG), 0u);
    EXPECT_EQ(cfgetospeed(&s), static_cast<speed_t>(B921600));
    EXPECT_EQ(cfgetispeed(&s), static_cast<speed_t>(B921600));
    EXPECT_EQ(s.c_cc[VMIN], 7);
    EXPECT_EQ(s.c_cc[VTIME], 3);
}

TEST(BoardLinkOpen, EachFailureOfTheSetUpHasItsOwnResultAndLeavesTheLineClosed) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("plain"), "not a terminal");
    struct SCase {
        std::string szPath;
        CBoardLink::EOpenResult eResult;
    };
    const SCase acCases[] = {
        {dir.File("ttyACM0"), CBoardLink::ceCannotOpen},
        {dir.Path(), CBoardLink::ceCannotOpen}, // a folder cannot be opened for writing
        {dir.File("plain"), CBoardLink::ceCannotGetAttributes},
        {"/dev/null", CBoardLink::ceCannotGetAttributes},
    };
    for (const SCase &c : acCases) {
        CBoardLink link;
        EXPECT_EQ(link.Open(c.szPath), c.eResult) << c.szPath;
        EXPECT_FALSE(link.IsOpen()) << c.szPath;
        uint8_t ubStatus = 0xAA;
        const double dStart = NTest::BoardClockMs();
        EXPECT_FALSE(link.ReadResponse(ceSetValves, ubStatus));
        EXPECT_LT(Since(dStart), 500.0) << "a closed line has nothing to wait for";
    }
    EXPECT_EQ(SyslogLines(report),
              (std::vector<std::string>{
                  "open failed for " + dir.File("ttyACM0") + ": No such file or directory (errno 2)",
                  "open failed for " + dir.Path() + ": Is a directory (errno 21)",
                  "tcgetattr failed for " + dir.File("plain") + ": Inappropriate ioctl for device (errno 25)",
                  "tcgetattr failed for /dev/null: Inappropriate ioctl for device (errno 25)"}));
}

TEST_F(BoardLink, EveryMessageKindGoesOutAsItsExactFrameAndIsAnswered) {
    EXPECT_TRUE(link.SendCommand(ceChannelValves, ceSetConfig, ConfigArgs()));
    EXPECT_TRUE(
        link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({true, true, false, false, false, false})));
    EXPECT_TRUE(link.SendCommand(ceChannelSetLED, ceSetLED, LEDArgs(255, 128, 0)));
    EXPECT_TRUE(link.SendCommand(ceChannelSetTempControl, ceSetTempControl, TempControlArgs(2.5f, 1200)));
    SStatusReply sStatus;
    EXPECT_TRUE(link.QueryStatus(sStatus));
    SInitStatusReply sInit;
    EXPECT_TRUE(link.QueryInitStatus(sInit));
    link.SendMessage(ceResetToProgram);
    board.WaitForFrames("rx", 7);

    const std::vector<std::string> vszExpected = {
        Bytes({0x01, 0x22, 0x00, 0x17, 0x4C}),
        Bytes({0x01, 0x24, 0x88, 0x27, 0x5B}),
        Bytes({0x01, 0x26, 0xFF, 0x80, 0x00, 0x72, 0xF4}),
        Bytes({0x01, 0x28, 0x00, 0x00, 0x20, 0x40, 0xB0, 0x04, 0x9B, 0x9F}),
        Bytes({0x01, 0x40, 0x80, 0x07}),
        Bytes({0x01, 0x41, 0x85, 0x87}),
        Bytes({0x01, 0x55, 0xFD, 0x87}),
    };
    std::vector<std::string> vszGot;
    for (const NTest::SBoardFrame &s : board.Frames("rx"))
        vszGot.push_back(s.szBytes);
    EXPECT_EQ(vszGot, vszExpected);
    EXPECT_TRUE(board.Frames("bad").empty());
    // The board was told what the frames said.
    EXPECT_NE(board.Command("state").find("\"valves\": 136,"), std::string::npos);
}

// Each fault is played once or more on the valve command's acknowledgement: every try that meets
// one fails, the first valid acknowledgement with status 2 ends the tries, there are at most five,
// and the line serves the next command at once.
TEST_F(BoardLink, RejectedAcknowledgementsAreRetriedAtMostFiveTimes) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    struct SCase {
        std::string szFault;
        bool fDone;
        size_t uiFrames;
    };
    const SCase acCases[] = {
        {"drop 1 36", true, 2},     // no answer within the second
        {"crc 1 36", true, 2},      // checksum
        {"id 1 36 2", true, 2},     // the success status in place of the id
        {"status 1 36 5", true, 2}, // not carried out
        {"start 1 36 2", true, 2},  // start byte
        {"short 1 36 4", true, 2},  // four bytes only
        {"status 4 36 0", true, 5}, // the fifth try is the last
        {"crc 5 36", false, 5},     // five failures: not done, no sixth try
    };
    for (const SCase &c : acCases) {
        board.Command("fault " + c.szFault);
        const size_t uiBefore = Count(ceSetValves);
        EXPECT_EQ(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})), c.fDone) << c.szFault;
        EXPECT_EQ(Count(ceSetValves) - uiBefore, c.uiFrames) << c.szFault;
    }
    const size_t uiBefore = Count(ceSetLED);
    EXPECT_TRUE(link.SendCommand(ceChannelSetLED, ceSetLED, LEDArgs(1, 2, 3)));
    EXPECT_EQ(Count(ceSetLED) - uiBefore, 1u);
    // Only the command that was never carried out leaves a trace.
    EXPECT_EQ(SyslogLines(report),
              std::vector<std::string>{"CBoardLink: command 36 not carried out after 5 tries"});
}

TEST_F(BoardLink, AFailedReadReportsNoStaleStatus) {
    struct SCase {
        std::string szFault;
        bool fValid;
        uint8_t ubStatus;
    };
    const SCase acCases[] = {
        {"", true, 2},
        {"drop 1 36", false, 0},
        {"short 1 36 2", false, 0},
        {"short 1 36 3", false, 2},
        {"status 1 36 7", true, 7},
        {"crc 1 36", false, 2},
        {"id 1 36 34", false, 2},
    };
    for (const SCase &c : acCases) {
        if (!c.szFault.empty())
            board.Command("fault " + c.szFault);
        link.SendMessage(ceSetValves, ValvesArgs({}));
        uint8_t ubStatus = 0xAA;
        EXPECT_EQ(link.ReadResponse(ceSetValves, ubStatus), c.fValid) << c.szFault;
        EXPECT_EQ(ubStatus, c.ubStatus) << c.szFault;
    }
}

TEST_F(BoardLink, AReadHasOneSecondInAllHoweverTheBytesTrickle) {
    // One byte every 300 ms: with a second for each wait the 56 bytes would arrive after 17 s.
    board.Command("fault trickle 1 64 300");
    SStatusReply s;
    const double dStart = NTest::BoardClockMs();
    EXPECT_FALSE(link.QueryStatus(s));
    const double dMs = Since(dStart);
    EXPECT_GE(dMs, 950.0);
    EXPECT_LT(dMs, 1600.0);
    // The next frame cuts the rest of the trickle off; its own answer comes whole.
    EXPECT_TRUE(link.QueryStatus(s));

    // An acknowledgement trickled at 400 ms a byte misses its second; the retry gets a whole one.
    board.Command("fault trickle 1 36 400");
    const size_t uiBefore = Count(ceSetValves);
    EXPECT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})));
    EXPECT_EQ(Count(ceSetValves) - uiBefore, 2u);
}

TEST_F(BoardLink, ALateAnswerIsFlushedBeforeTheNextFrame) {
    // The first acknowledgement comes 1.5 s late: the first try has given up by then, and the
    // board answers the second try only after the late one. Both end up on the line.
    board.Command("fault late 1 36 1500");
    EXPECT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})));
    EXPECT_EQ(Count(ceSetValves), 2u);
    ASSERT_EQ(board.WaitForFrames("tx", 2).size(), 2u);
    usleep(50 * 1000); // for the line to deliver the second acknowledgement, which then waits unread
    // Read as the LED command's answer it would be rejected, and the LED command sent again.
    EXPECT_TRUE(link.SendCommand(ceChannelSetLED, ceSetLED, LEDArgs(9, 9, 9)));
    EXPECT_EQ(Count(ceSetLED), 1u);
}

TEST_F(BoardLink, RetriesFollowEachOtherWithoutTheChannelsSpacing) {
    CTimeTestClock clock(1000);
    clock.SetPassWaits(true); // each spacing sleep advances the clock by its length
    EXPECT_TRUE(link.SendCommand(ceChannelSetTempControl, ceSetTempControl, TempControlArgs(1.0f, 500)));
    board.Command("fault crc 3 40");
    EXPECT_TRUE(link.SendCommand(ceChannelSetTempControl, ceSetTempControl, TempControlArgs(1.0f, 500)));
    EXPECT_EQ(Count(ceSetTempControl), 5u);
    EXPECT_EQ(clock.Now(), 1100u) << "one spacing for the command, none for its retries";
}

TEST_F(BoardLink, MessagesOfOneChannelAreSpacedOnTheLine) {
    // A frame reaches the board after the spacing check that let it go: measured from the moment
    // before the earlier message's check, the board's timestamp of the later one cannot come
    // sooner than the spacing, however long the board took to log the earlier one.
    const double dBeforeValves = NTest::BoardClockMs();
    ASSERT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})));
    ASSERT_TRUE(link.SendCommand(ceChannelSetLED, ceSetLED, LEDArgs(0, 0, 0)));
    ASSERT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})));
    SStatusReply s;
    const double dBeforeStatus = NTest::BoardClockMs();
    link.WaitRemainderIfNotFirst(ceChannelGetStatus);
    ASSERT_TRUE(link.QueryStatus(s));
    link.WaitRemainderIfNotFirst(ceChannelGetStatus);
    ASSERT_TRUE(link.QueryStatus(s));
    const std::vector<NTest::SBoardFrame> v = board.WaitForFrames("rx", 5);
    ASSERT_EQ(v.size(), 5u);
    // The stopwatch counts whole milliseconds: a spacing may come out up to 1 ms short.
    EXPECT_GE(v[2].dTimeMs - dBeforeValves, 29.0);
    EXPECT_GE(v[4].dTimeMs - dBeforeStatus, 9.0);
}

TEST_F(BoardLink, AVanishedBoardEndsEveryExchangeAtOnce) {
    board.Kill();
    const double dStart = NTest::BoardClockMs();
    EXPECT_FALSE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({})));
    SStatusReply s;
    EXPECT_FALSE(link.QueryStatus(s));
    EXPECT_LT(Since(dStart), 900.0) << "a hung-up line is not waited for";
}

TEST_F(BoardLink, TheBoardOutlivesTheLineBeingClosedItsFirmwareLoaderAndSilence) {
    SStatusReply s;
    link.SendMessage(ceResetToProgram);
    // Closing the line right away could discard the frame before the board has read it.
    ASSERT_EQ(board.WaitForFrames("rx", 1).size(), 1u);
    link.Close();
    // The board is in its firmware loader: it hears the line but answers nothing.
    ASSERT_EQ(link.Open(board.SlavePath()), CBoardLink::ceOpened);
    EXPECT_FALSE(link.QueryStatus(s));
    board.Command("resume");
    EXPECT_TRUE(link.QueryStatus(s));
    // Told to go silent, it hears every frame and answers none until told otherwise.
    board.Command("silent on");
    EXPECT_FALSE(link.QueryStatus(s));
    board.Command("silent off");
    EXPECT_TRUE(link.QueryStatus(s));
    EXPECT_EQ(Count(ceGetStatus), 4u);
}

TEST_F(BoardLink, TheBoardDropsBytesThatMakeNoFrame) {
    // Noise, a frame with a wrong checksum, and the start of a frame that never ends.
    const std::string szNoise = Bytes({0x07, 0x00, 0x01, 0x99, 0x01, 0x40, 0x80, 0x08, 0x01, 0x24});
    const int fd = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, szNoise.data(), szNoise.size()), static_cast<ssize_t>(szNoise.size()));
    close(fd);
    usleep(300 * 1000); // the unfinished frame is given up after 200 ms
    SStatusReply s;
    EXPECT_TRUE(link.QueryStatus(s));
    std::string szDropped;
    for (const NTest::SBoardFrame &c : board.Frames("bad"))
        szDropped += c.szBytes;
    EXPECT_EQ(szDropped, szNoise);
    EXPECT_EQ(board.Frames("rx").size(), 1u);
}

TEST_F(BoardLink, RepliesReportWhatTheBoardWasTold) {
    board.Command("errors 0x08 0 0x10");
    board.Command("set firmware ABCDEFGHIJKL");
    board.Command("notready 1");
    ASSERT_TRUE(
        link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({true, false, false, false, true, false})));
    ASSERT_TRUE(link.SendCommand(ceChannelSetTempControl, ceSetTempControl, TempControlArgs(1.5f, 750)));
    SStatusReply s;
    ASSERT_TRUE(link.QueryStatus(s));
    EXPECT_EQ(s.ubValveMask, 0xA0);
    EXPECT_EQ(s.aubStatus[0], 0x08);
    EXPECT_EQ(s.aubStatus[1], 0x00);
    EXPECT_EQ(s.aubStatus[2], 0x10);
    EXPECT_EQ(s.uiFanSpeedHz, 750u);
    EXPECT_EQ(s.flPeltierCurrent, 1.5f);
    SInitStatusReply sInit;
    ASSERT_TRUE(link.QueryInitStatus(sInit));
    EXPECT_EQ(sInit.uiReady, 0u);
    ASSERT_TRUE(link.QueryInitStatus(sInit));
    EXPECT_EQ(sInit.uiReady, 1u);
    EXPECT_EQ(std::string(sInit.szFirmwareVersion.data(), 12), "ABCDEFGHIJKL");
}

// A line that is no terminal, adopted as it is (the fuzz target's socket pair): the link sends its
// frames and reads its answers through it like through the device, and a line whose other end
// sends nothing more fails the next read at once.
TEST(BoardLinkAdopted, ExchangesThroughAnyLineAndFailsAtOnceWhenItEnds) {
    int afd[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, afd), 0);
    CFileDesc fdBoard(afd[1]);
    CBoardLink link;
    link.Adopt(CFileDesc(afd[0]));
    ASSERT_TRUE(link.IsOpen());

    // Checksum from the board emulator's with_crc.
    const std::string szAcknowledge = Bytes({0x01, 0x24, 0x02, 0x18, 0xD8});
    ASSERT_TRUE(WriteAll(fdBoard.Get(), szAcknowledge.data(), szAcknowledge.size()));
    ASSERT_EQ(shutdown(fdBoard.Get(), SHUT_WR), 0);

    EXPECT_TRUE(
        link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({true, true, false, false, false, false})));
    SStatusReply s;
    const double dStart = NTest::BoardClockMs();
    EXPECT_FALSE(link.QueryStatus(s));
    EXPECT_LT(Since(dStart), 500.0) << "an ended line has nothing to wait for";

    char ach[16] = {};
    const ssize_t n = read(fdBoard.Get(), ach, sizeof ach);
    EXPECT_EQ(std::string(ach, n > 0 ? static_cast<size_t>(n) : 0),
              Bytes({0x01, 0x24, 0x88, 0x27, 0x5B}) + Bytes({0x01, 0x40, 0x80, 0x07}));
}

TEST(BoardEmulatorPlant, PressuresAndTemperaturesFollowTheCommands) {
    // Plant time runs 100 times faster than the real clock.
    NTest::CBoardEmulator board({"--speed", "100"});
    CBoardLink link;
    ASSERT_EQ(link.Open(board.SlavePath()), CBoardLink::ceOpened);
    const CPointSlopeCal cal(20.0f, 0.725f, 14.5f);
    SStatusReply s;
    ASSERT_TRUE(link.QueryStatus(s));
    EXPECT_NEAR(cal.CalFromRaw(s.flFastVolts), 14.7f, 0.01f) << "closed volumes start at the vent's pressure";
    const float flBlockOhmsCold = s.flBlockOhms;

    // Gas supply into the transducer volume; 2 A into the block.
    ASSERT_TRUE(link.SendCommand(ceChannelValves, ceSetValves,
                                 ValvesArgs({true, false, false, false, false, false})));
    ASSERT_TRUE(link.SendCommand(ceChannelSetTempControl, ceSetTempControl, TempControlArgs(2.0f, 1000)));
    usleep(300 * 1000);
    ASSERT_TRUE(link.QueryStatus(s));
    EXPECT_NEAR(cal.CalFromRaw(s.flFastVolts), 36.75f, 0.05f);
    EXPECT_GT(s.flBlockOhms, flBlockOhmsCold + 5.0f); // about 3.9 ohm a degree

    // Supply closed, vent, reference and sample open: back to the vent's pressure.
    ASSERT_TRUE(
        link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs({false, true, true, false, true, false})));
    usleep(300 * 1000);
    ASSERT_TRUE(link.QueryStatus(s));
    EXPECT_NEAR(cal.CalFromRaw(s.flFastVolts), 14.7f, 0.05f);
}

// A leak of 0.01 psi/min lowers the transducer's reading of a closed volume by 0.01 psi each minute,
// whatever valves join the transducer volume to the chambers; a volume at the vent's pressure
// stays there.
TEST_F(SteppedPlant, ALeakLowersAClosedVolumeAtItsRateWhateverValvesJoinIt) {
    board.Command("set leak 0.01");
    // inlet, sample, reference, expansion, vent, vacuum
    const TValveStates aafJoined[] = {{false, false, false, false, false, false},
                                      {false, false, true, false, false, false},
                                      {false, true, true, false, false, false},
                                      {false, true, false, false, false, false},
                                      {false, true, true, true, false, false}};
    for (const TValveStates &caf : aafJoined) {
        Valves({false, true, true, true, true, false});
        board.Command("step 30");
        Valves({});
        board.Command("step 60");
        EXPECT_NEAR(Reading(), 14.7f, 1e-4f);
        TValveStates afFill = caf;
        afFill[ceInletValve] = true;
        Valves(afFill);
        board.Command("step 30");
        Valves(caf);
        board.Command("step 5");
        const float flStart = Reading();
        EXPECT_GT(flStart, 30.0f);
        board.Command("step 60");
        EXPECT_NEAR(flStart - Reading(), 0.01f, 1e-4f) << ::testing::PrintToString(caf);
    }
}

// A sample of 2.5 cm3 leaves 7.5 cm3 of gas in the sample chamber: gas at 30 psia in the transducer
// volume and the sample chamber (1 + 7.5 cm3), expanded into the reference chamber (10 cm3) at the
// vent's 14.7 psia, comes to (30 * 8.5 + 14.7 * 10) / 18.5 psia. A sample that leaves no gas is
// refused.
TEST_F(SteppedPlant, ASampleTakesItsVolumeOutOfTheSampleChamber) {
    board.Command("set sample 2.5");
    EXPECT_THROW(board.Command("set sample 10"), std::runtime_error);
    EXPECT_THROW(board.Command("set sample -1"), std::runtime_error);
    // inlet, sample, reference, expansion, vent, vacuum
    Valves({false, false, false, false, true, false});
    board.Command("set inlet_psia 30");
    Valves({true, true, false, false, false, false});
    board.Command("step 60");
    Valves({false, true, false, false, false, false});
    board.Command("step 1");
    EXPECT_NEAR(Reading(), 30.0f, 1e-3f);
    Valves({false, true, false, true, false, false});
    board.Command("step 60");
    EXPECT_NEAR(Reading(), (30.0f * 8.5f + 14.7f * 10.0f) / 18.5f, 1e-3f);
}

// "late LOW-HIGH" sends each answer late by its own number of milliseconds in that range, drawn
// afresh for each; a range that runs backwards is refused.
TEST_F(BoardLink, AnswersLateByARandomSpanEachComeWithinIt) {
    EXPECT_THROW(board.Command("fault late 20 64 130-30"), std::runtime_error);
    board.Command("fault late 20 64 30-130");
    for (int i = 0; i < 20; ++i) {
        SStatusReply s;
        ASSERT_TRUE(link.QueryStatus(s)) << i;
    }
    std::vector<double> vdLateMs;
    const auto LateMs = [&] {
        vdLateMs.clear();
        double dAskedMs = -1.0;
        for (const NTest::SBoardFrame &f : board.Frames()) {
            if (f.szBytes.size() < 2 || static_cast<uint8_t>(f.szBytes[1]) != ceGetStatus)
                continue;
            if (f.szKind == "rx")
                dAskedMs = f.dTimeMs;
            else if (f.szKind == "tx" && dAskedMs >= 0.0)
                vdLateMs.push_back(f.dTimeMs - dAskedMs);
        }
        return vdLateMs.size() >= 20u;
    };
    // The emulator logs an answer once it has written it: the last may be read before it is logged.
    NTest::WaitFor(LateMs, 5000);
    ASSERT_EQ(vdLateMs.size(), 20u);
    const auto cpr = std::minmax_element(vdLateMs.begin(), vdLateMs.end());
    // The emulator's loop wakes a little after an answer is due, on a loaded machine up to tens
    // of ms; twenty uniform draws all within 50 ms of each other come once in 20 000 runs.
    EXPECT_GE(*cpr.first, 30.0);
    EXPECT_LE(*cpr.second, 130.0 + 60.0);
    EXPECT_GT(*cpr.second - *cpr.first, 50.0) << "not spread over the range";
}

namespace {

// A fault of the board's tick or of the age of its samples, given between the status replies before
// and those after.
struct SSampleCase {
    const char *cszName;
    const char *cszCommand;
    double dStandMs = 0.0;       // the tick stands so long from the command
    double dJumpMs = 0.0;        // jumps so far ahead at it
    bool fRestart = false;       // starts again from 0 at it
    double dStaleMs = 0.0;       // each reply's sample up to so old from it
    bool fValvesSampled = false; // the valve bits of the sample, not of the moment
};

void PrintTo(const SSampleCase &c, std::ostream *pos) { *pos << c.cszName; }

std::string NameOf(const ::testing::TestParamInfo<SSampleCase> &c) { return c.param.cszName; }

// A status reply and the moment (ms, the frame log's clock) the board took its query.
struct STakenReply {
    double dTakenMs;
    SStatusReply sReply;
};

class BoardSamples : public BoardLink, public ::testing::WithParamInterface<SSampleCase> {
protected:
    // A leak of 120 psi/min lowers the closed transducer volume's pressure by exactly 2 psi a second
    // for about ten seconds once it is filled: the pressure of a reply tells when it was sampled.
    static constexpr double cdPsiPerMs = 0.002;

    void FillAndLeak() {
        Valves(ceInletValve);
        usleep(1000 * 1000);
        Valves(ceValveNum);
        board.Command("set leak 120");
    }
    // Only valve e open; none for ceValveNum.
    void Valves(int e) {
        TValveStates af = {};
        if (e < ceValveNum)
            af[e] = true;
        ASSERT_TRUE(link.SendCommand(ceChannelValves, ceSetValves, ValvesArgs(af)));
    }
    // n status replies, the queries iApartMs apart.
    void Replies(int n, int iApartMs = 10) {
        for (int i = 0; i < n; ++i) {
            SStatusReply s;
            ASSERT_TRUE(link.QueryStatus(s));
            m_vReplies.push_back({0.0, s});
            usleep(static_cast<useconds_t>(iApartMs) * 1000);
        }
    }
    // The replies so far, each with the moment its query was taken by the frame log.
    std::vector<STakenReply> Taken() {
        std::vector<NTest::SBoardFrame> vAsked;
        for (const NTest::SBoardFrame &f : board.Frames("rx"))
            if (static_cast<uint8_t>(f.szBytes[1]) == ceGetStatus)
                vAsked.push_back(f);
        EXPECT_EQ(vAsked.size(), m_vReplies.size()) << "a query was tried more than once";
        std::vector<STakenReply> v = m_vReplies;
        for (size_t i = 0; i < v.size() && i < vAsked.size(); ++i)
            v[i].dTakenMs = vAsked[i].dTimeMs;
        return v;
    }

    std::vector<STakenReply> m_vReplies;
};

double Psia(const SStatusReply &c) { return CPointSlopeCal(20.0f, 0.725f, 14.5f).CalFromRaw(c.flFastVolts); }

} // namespace

// What the pseudo-terminal gets after "tick stand", "tick jump", "tick restart" and "stale": the
// tick and the pressure of each status reply against the moment the board took its query, the
// vacuum valve opened and closed meanwhile (it leaves the transducer's volume alone). The tick
// counts the milliseconds of the log's clock from its start to the query (to the ms: the tick is
// whole, the log's time is not); a reply carries the pressure of the moment its tick gives, or of
// the query's for a fault of the tick alone; the valve bits are those of the query's moment, or of
// the sample's. "stale 0" makes the replies fresh again.
TEST_P(BoardSamples, RepliesCarryTheTickAndPressureOfTheirSample) {
    const SSampleCase &c = GetParam();
    ASSERT_EQ(Count(ceGetStatus), 0u);
    ASSERT_NO_FATAL_FAILURE(FillAndLeak());
    ASSERT_NO_FATAL_FAILURE(Replies(5));
    const size_t cuiBefore = m_vReplies.size();
    const double cdCommandFromMs = NTest::BoardClockMs();
    board.Command(c.cszCommand);
    const double cdCommandToMs = NTest::BoardClockMs();
    // Rounds of the vacuum valve opened or closed and replies, until well after a stand. Stale
    // samples are drawn afresh for queries at least their age apart, and come no older than the
    // last for queries closer together.
    const int ciApartMs = static_cast<int>(c.dStaleMs) + 10;
    for (int i = 0; i < 3 || NTest::BoardClockMs() < cdCommandToMs + c.dStandMs + 200.0; ++i) {
        ASSERT_NO_FATAL_FAILURE(Valves(i % 2 == 0 ? ceVacuumValve : ceValveNum));
        ASSERT_NO_FATAL_FAILURE(Replies(8, ciApartMs));
    }
    ASSERT_NO_FATAL_FAILURE(Replies(10));
    const size_t cuiDuring = m_vReplies.size();
    if (c.dStaleMs > 0.0) {
        board.Command("stale 0");
        ASSERT_NO_FATAL_FAILURE(Replies(5));
    }
    const std::vector<STakenReply> cv = Taken();
    ASSERT_EQ(cv.size(), m_vReplies.size());

    // The valve commands' moments and masks, to tell which a moment had.
    std::vector<std::pair<double, uint8_t>> vValves;
    for (const NTest::SBoardFrame &f : board.Frames("rx"))
        if (static_cast<uint8_t>(f.szBytes[1]) == ceSetValves)
            vValves.emplace_back(f.dTimeMs, static_cast<uint8_t>(f.szBytes[2]));
    // The mask at dMs; -1 within dToleranceMs of a command.
    const auto MaskAt = [&](double dMs, double dToleranceMs) {
        int iMask = 0;
        for (const auto &cpr : vValves) {
            if (std::abs(dMs - cpr.first) <= dToleranceMs)
                return -1;
            if (cpr.first < dMs)
                iMask = cpr.second;
        }
        return iMask;
    };

    // Before the command: fresh replies, which give the tick's start and the leak's line.
    double dTickStartMs = cv[0].dTakenMs;
    double dLine = 0.0;
    for (size_t i = 0; i < cuiBefore; ++i) {
        dTickStartMs = std::min(dTickStartMs, cv[i].dTakenMs - cv[i].sReply.ulSysTick);
        dLine += (Psia(cv[i].sReply) + cdPsiPerMs * cv[i].dTakenMs) / static_cast<double>(cuiBefore);
    }
    // The tick is whole ms, the start and the log's moments are not.
    constexpr double cdTickMs = 2.0;
    int iInTheStand = 0;
    int iAfterTheStand = 0;
    int iOldSamplesAcrossValves = 0;
    double dOldestMs = 0.0;
    for (size_t i = 0; i < cv.size(); ++i) {
        const double cdMs = cv[i].dTakenMs;
        const SStatusReply &cs = cv[i].sReply;
        const double cdTick = cs.ulSysTick;
        const bool cfAfter = i >= cuiBefore;
        const bool cfStale = cfAfter && i < cuiDuring && c.dStaleMs > 0.0;
        SCOPED_TRACE(::testing::Message()
                     << "reply " << i << " taken " << cdMs - cdCommandFromMs << " ms after the command");
        // The tick as the case has it, from a low to a high bound (the command came between
        // cdCommandFromMs and cdCommandToMs).
        double dLow = cdMs - dTickStartMs;
        double dHigh = dLow;
        if (cfAfter && c.dStandMs > 0.0) {
            dLow = std::max(cdCommandFromMs, cdMs - c.dStandMs) - dTickStartMs;
            dHigh = std::max(cdCommandToMs, cdMs - c.dStandMs) - dTickStartMs;
            iInTheStand += cdMs < cdCommandFromMs + c.dStandMs - cdTickMs;
            iAfterTheStand += cdMs > cdCommandToMs + c.dStandMs + cdTickMs;
        } else if (cfAfter && c.fRestart) {
            dLow = cdMs - cdCommandToMs;
            dHigh = cdMs - cdCommandFromMs;
        } else if (cfAfter) {
            dLow = dHigh += c.dJumpMs;
        }
        if (cfStale) {
            dLow -= c.dStaleMs;
            dOldestMs = std::max(dOldestMs, cdMs - dTickStartMs - cdTick);
            EXPECT_GE(cdTick, static_cast<double>(cv[i - 1].sReply.ulSysTick)) << "an older sample";
        }
        EXPECT_GE(cdTick, dLow - cdTickMs);
        EXPECT_LE(cdTick, dHigh + cdTickMs);
        // Sampled when its tick says where the samples are stale, else when the query was taken.
        const double cdSampledMs = cfStale ? dTickStartMs + cdTick : cdMs;
        EXPECT_NEAR(Psia(cs) + cdPsiPerMs * cdSampledMs, dLine, cdPsiPerMs * cdTickMs + 1e-4);
        // The query's moment is exact, the sample's known to its tick.
        const int ciMaskTaken = MaskAt(cdMs, 0.0);
        const int ciMaskSampled = MaskAt(cdSampledMs, cdTickMs);
        const int ciMask = c.fValvesSampled && cfStale ? ciMaskSampled : ciMaskTaken;
        if (ciMask >= 0) {
            EXPECT_EQ(cs.ubValveMask, ciMask);
        }
        iOldSamplesAcrossValves += cfStale && ciMaskSampled >= 0 && ciMaskSampled != ciMaskTaken;
    }
    if (c.dStandMs > 0.0) {
        EXPECT_GT(iInTheStand, 0) << "no reply while the tick stood";
        EXPECT_GT(iAfterTheStand, 0);
    }
    if (c.dStaleMs > 0.0) {
        // Some samples are old; some taken before a valve command came with a reply after it.
        EXPECT_GT(dOldestMs, c.dStaleMs / 2.0);
        EXPECT_GT(iOldSamplesAcrossValves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, BoardSamples,
                         ::testing::Values(SSampleCase{"TickStands", "tick stand 0.6", 600.0},
                                           SSampleCase{"TickJumps", "tick jump 90", 0.0, 90.0},
                                           SSampleCase{"TickRestarts", "tick restart", 0.0, 0.0, true},
                                           SSampleCase{"StaleSamples", "stale 100", 0.0, 0.0, false, 100.0},
                                           SSampleCase{"StaleSamplesWithTheirValves", "stale 100 sampled",
                                                       0.0, 0.0, false, 100.0, true}),
                         NameOf);

// What "tick" and "stale" cannot do is refused and changes nothing: from a status reply before them
// to one after, the tick moved on as the log's clock did.
TEST_F(BoardLink, TickAndStaleRefuseWhatTheyCannotDo) {
    SStatusReply sBefore;
    ASSERT_TRUE(link.QueryStatus(sBefore));
    for (const char *csz : {"tick", "tick stand", "tick stand -1", "tick stand x", "tick jump -5",
                            "tick jump 1 2", "tick restart 3", "tick back 5", "stale", "stale -1",
                            "stale nan", "stale inf", "stale 100 live", "stale 100 sampled 2"})
        EXPECT_THROW(board.Command(csz), std::runtime_error) << csz;
    SStatusReply sAfter;
    ASSERT_TRUE(link.QueryStatus(sAfter));
    const std::vector<NTest::SBoardFrame> cv = board.WaitForFrames("rx", 2);
    ASSERT_EQ(cv.size(), 2u);
    // Whole ms of the tick against the log's thousandths.
    EXPECT_NEAR(static_cast<double>(sAfter.ulSysTick - sBefore.ulSysTick), cv[1].dTimeMs - cv[0].dTimeMs,
                1.002);
}
