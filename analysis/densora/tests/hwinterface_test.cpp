/*
 * Exercises the queue-based hardware interface across process boundaries: callers, often forked
 * children, send requests, a serving process carries them out on a state record, and any process
 * reads that record back. Most tests follow one order: create the interface, start its process,
 * guard its PID, send, wait until a marker request shows in the record, then compare. Reading
 * before the marker arrives would race with the serving process. The temperature control status is
 * the exception, as the caller writes it straight into the record. The nominal calibrations are
 * checked apart, without any process.
 */
#include "bytes.h"
#include "hardware/hwqueueinterface.h"
#include "hwtestsupport.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// The smallest hardware interface on the shared part: its process serves the common requests with
// the record updates both implementations make. With a record pipe it hands each request's id and
// payload bytes to the test instead.
class CServingHW : public CHWQueueInterface {
public:
    explicit CServingHW(NTest::CReportPipe *pRecord = nullptr) {
        // The loop has no exit, so the process must be ended from outside; the tests that start it
        // hold a guard on its PID.
        m_process.SetProcessFcn([this] {
            for (;;)
                m_process.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(100u));
        });
        CQueueProcess::CIDCallBackMap map = CommonRequestMap();
        // Only the handlers are replaced, so the ids recorded are those of the real map, while the
        // state record is no longer updated. The id is captured by value because r is just the
        // loop's reference and the handler runs later.
        if (pRecord)
            for (auto &r : map)
                r.second = [pRecord, iID = r.first](CDataArchive &rAr) {
                    // This iterator takes the bytes raw, without skipping white space. That
                    // matters for 2.5f, whose bytes 00 00 20 40 contain a space character.
                    std::string szPayload(std::istreambuf_iterator<char>(rAr.GetIstream()), {});
                    pRecord->Send(std::to_string(iID) + ":" + NTest::Hex(szPayload));
                };
        m_process.SetRequestMap(std::move(map));
    }

    void Start(TOnCancelFcn fcnOnCancel) override {
        m_fcnOnCancel = std::move(fcnOnCancel);
        m_process.RunProcess("DBG_TEST_HW");
    }
    // These complete the interface so that the class can be created; the tests here send none of
    // these requests.
    void UseSmoothPressure() override {}
    void UseFastPressure() override {}
    void DownloadPCBSoftware(const CStr &) override {}
    void SetBlockTempCal(float, float, float) override {}
    void SetInletTempCal(float, float, float) override {}
    void SetPressureCal(float, float, float) override {}
    void SetFlowThresholdToDetect() override {}
    void SetFlowThresholdToAdjust() override {}
};

// Runs fcn in a forked child: the callers of the interface live in other processes.
void InOtherProcess(const std::function<void()> &fcn) {
    // The child works on a copy of this process's memory. It can read what fcn captured, but
    // changes to ordinary variables are lost, so results come back through the shared record, a
    // pipe or the exit status.
    const NTest::SChildResult r = NTest::RunInChild(fcn);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStderr;
}

// Requests are carried out in the order written: a P0 request behind another shows it was handled.
void Handled(CHWInterface &r, float flMarker) {
    // The marker must differ from the P0 already in the record, or the wait ends at once on the
    // old value and proves nothing.
    r.SetLastP0(flMarker);
    ASSERT_TRUE(NTest::WaitForState(r, [flMarker](const SHWState &s) { return s.flLastP0 == flMarker; }));
}

} // namespace

TEST(HWInterface, NominalCalibrations) {
    const CPointSlopeCal cPressure = CHWInterface::NominalPressureCal();
    // The slope is compared by its bits because it would print as 20, which is 0x41A00000. Floats
    // from 16 to 32 lie 2^-19 apart, so the last bit makes the difference. Copying with memcpy
    // reads the bits without breaking the aliasing rules.
    uint32_t uiSlopeBits;
    const float flSlope = cPressure.Slope();
    std::memcpy(&uiSlopeBits, &flSlope, sizeof uiSlopeBits);
    EXPECT_EQ(uiSlopeBits, 0x41A00001u) << "20 + 2^-19, the float next above 20";
    EXPECT_EQ(cPressure.Point(), std::make_pair(0.725f, 14.5f));
    EXPECT_EQ(cPressure.CalFromRaw(0.725f), 14.5f);

    const CRTDCal cTemp = CHWInterface::NominalTempCal();
    EXPECT_EQ(cTemp.Slope(), 1.0f);
    EXPECT_EQ(cTemp.Point(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(cTemp.CalFromRaw(1000.0f), 0.0f); // the Pt1000's own resistance at 0 C
}

TEST(HWQueueInterface, BeforeAnyRequestEveryProcessReadsTheInitialRecord) {
    CServingHW hw;
    EXPECT_EQ(BytesOf(hw.GetState()), BytesOf(SHWState()));
    // Expectations that fail in a child would not reach the parent's test result, so the child
    // reports through its exit status. With _exit it also skips the exit handlers it inherited.
    InOtherProcess([&] {
        const SHWState s = hw.GetState();
        if (BytesOf(s) != BytesOf(SHWState()) || HWText(s.szFirmwareVersion) != "DEMO VER" || hw.IsInit() ||
            hw.Is100cm3() || hw.HasHWError() || hw.HasHWFatalError() || hw.GetTemperature() != 25.0f ||
            hw.GetValveBlockTemperature() != 25.0f || hw.GetPressure() != 0.0f || hw.GetLastP0() != 0.0f)
            _exit(1);
    });
}

TEST(HWQueueInterface, CommonRequestsCarryTheirArgumentsInArchiveForm) {
    NTest::CReportPipe record;
    CServingHW hw(&record);
    hw.Start(nullptr);
    const NTest::CChildGuard guard(hw.GetProcess().PID());
    struct SCase {
        std::function<void()> fcnSend;
        std::string szReceived;
    };
    // Each text is the request id, then the payload in little-endian order. For SetConfig(true,
    // 20.0f) that is one byte for the flag and 00 00 A0 41 for 0x41A00000.
    const SCase acCases[] = {
        {[&] { hw.SetConfig(true, 20.0f); }, "0:01 00 00 00 A0 41"},
        {[&] { hw.SetLastP0(14.5f); }, "1:00 00 68 41"},
        {[&] {
             // Each of the six valves takes two bytes in this form, so the inlet valve, index 0,
             // sets byte 0 and the vent valve, index 4, sets byte 8.
             hw.SetValves(TValveStates{true, false, false, false, true, false});
         },
         "2:01 00 00 00 00 00 00 00 01 00 00 00"},
        {[&] { hw.SetValves({ceInletValve}, {ceVentValve}); },
         "3:01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00"},
        // A value that names no valve is left out; the rest of the request goes.
        {[&] {
             // The two-list form sends four bytes per valve, a pair for opening and then a pair
             // for closing. The vacuum valve, index 5, opens at byte 20; in the case before,
             // closing the vent valve, index 4, sets byte 4 * 4 + 2 = 18.
             hw.SetValves({ceVacuumValve, static_cast<EValve>(6), static_cast<EValve>(-1)}, {});
         },
         "3:00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"},
        {[&] { hw.SetLEDColor(1, 2, 3); }, "4:01 02 03"},
        {[&] { hw.SetTempControl(2.5f, 1200); }, "5:00 00 20 40 B0 04"},
    };
    for (const SCase &c : acCases) {
        c.fcnSend();
        EXPECT_EQ(record.Next(), c.szReceived);
    }
}

TEST(HWQueueInterface, ValveRequestsFromAnotherProcessLandInTheRecord) {
    CServingHW hw;
    hw.Start(nullptr);
    const NTest::CChildGuard guard(hw.GetProcess().PID());
    struct SCase {
        std::function<void(CHWInterface &)> fcnSend;
        TValveStates afOpen; // afterwards
    };
    // The cases build on each other: each starts from the valves the one before left open, so they
    // cannot be reordered or removed singly.
    const SCase acCases[] = {
        {[](CHWInterface &r) {
             r.SetValves({ceInletValve, ceVentValve}, {});
         },
         {true, false, false, false, true, false}},
        {[](CHWInterface &r) { r.SetValves({ceSampleValve}, {ceSampleValve}); }, // closing wins
         {true, false, false, false, true, false}},
        {[](CHWInterface &r) { r.SetValves({ceReferenceValve}, {ceInletValve}); }, // the others stay
         {false, false, true, false, true, false}},
        {[](CHWInterface &r) { r.SetValves({}, {}); }, {false, false, true, false, true, false}},
        {[](CHWInterface &r) {
             // The array form sets all six valves, so the reference and vent valves, open until
             // now, close without being named.
             r.SetValves(TValveStates{false, true, false, true, false, true});
         },
         {false, true, false, true, false, true}},
        {[](CHWInterface &r) { r.SetValves({static_cast<EValve>(9)}, {ceSampleValve}); },
         {false, false, false, true, false, true}},
    };
    // The record's P0 starts at 0, so the markers start at 1 and grow with each case. A failure
    // prints the marker after its increment: 2 stands for the first case.
    float flMarker = 1.0f;
    for (const SCase &c : acCases) {
        // The child has ended before the marker is sent, so its request is already ahead of the
        // marker in the queue.
        InOtherProcess([&] { c.fcnSend(hw); });
        Handled(hw, flMarker++);
        EXPECT_EQ(hw.GetState().afValveOpen, c.afOpen) << flMarker;
    }
}

TEST(HWQueueInterface, CommonRequestsUpdateOnlyTheirOwnFields) {
    CServingHW hw;
    hw.Start(nullptr);
    const NTest::CChildGuard guard(hw.GetProcess().PID());
    InOtherProcess([&] {
        hw.SetConfig(true, 21.5f);
        hw.SetConfig(false, 22.5f);
        hw.SetLEDColor(10, 20, 30);
        hw.SetTempControl(-1.25f, 750);
    });
    Handled(hw, 14.25f);
    // Starting from the initial record and comparing all bytes makes any field not set below count
    // as one that must stay untouched.
    SHWState sExpected;
    sExpected.fIs100cm3 = false;
    sExpected.fIsInit = true;
    // Both configurations count, although only the second one's values remain.
    sExpected.ubConfigCount = 2;
    sExpected.flDefaultTemp = 22.5f;
    sExpected.ubLEDRed = 10;
    sExpected.ubLEDGreen = 20;
    sExpected.ubLEDBlue = 30;
    sExpected.flHeaterCurrent = -1.25f;
    sExpected.uiFanSpeedSet = 750;
    sExpected.flLastP0 = 14.25f;
    sExpected.flGaugePressure = -14.25f; // the selected pressure (0 so far) minus P0
    EXPECT_EQ(BytesOf(hw.GetState()), BytesOf(sExpected));
    EXPECT_TRUE(hw.IsInit());
    EXPECT_FALSE(hw.Is100cm3());
    EXPECT_EQ(hw.GetLastP0(), 14.25f);
}

TEST(HWQueueInterface, TemperatureControlFieldsAreWrittenInPlaceByTheCallingProcess) {
    CServingHW hw; // no interface process: nobody else could write them
    InOtherProcess([&] {
        hw.AllowTempControl(false);
        hw.SetTempControlStatus(true, 30.0f);
        hw.SetTempControlStatus(false, 33.0f); // inactive: the target stays
    });
    // No marker is needed: the child wrote the record itself and has ended.
    SHWState s = hw.GetState();
    EXPECT_FALSE(s.fAllowTempCtrl);
    EXPECT_FALSE(s.fIsTempControlActive);
    EXPECT_EQ(s.flTempControlTarget, 30.0f);

    // The interface process's updates leave them as the callers set them.
    hw.Start(nullptr);
    const NTest::CChildGuard guard(hw.GetProcess().PID());
    // This is set after the serving process started. If that process wrote back an older copy of
    // the whole record with the requests below, the target would return to 30 and the control to
    // inactive.
    InOtherProcess([&] { hw.SetTempControlStatus(true, 35.0f); });
    InOtherProcess([&] {
        hw.SetConfig(false, 20.0f);
        hw.SetValves({ceVentValve}, {});
        hw.SetTempControl(3.0f, 1000);
    });
    Handled(hw, 14.0f);
    s = hw.GetState();
    EXPECT_FALSE(s.fAllowTempCtrl);
    EXPECT_TRUE(s.fIsTempControlActive);
    EXPECT_EQ(s.flTempControlTarget, 35.0f);
    EXPECT_TRUE(s.fIsInit);
    EXPECT_TRUE(s.afValveOpen[ceVentValve]);
    EXPECT_EQ(s.flHeaterCurrent, 3.0f);
}
