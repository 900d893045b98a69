/*
 * Implements the log interface without a database or a window: its answers come from an SLogRecord
 * that the test fills in beforehand, and what it is called with goes into the same record.
 * MakeRecorder hands out the interface as an owning pointer while the test keeps the record, so
 * the test can still read it after the interface is gone.
 */
#pragma once
// A recording stand-in for the log user interface.

#include "log-query/loguiinterface.h"

#include <deque>
#include <memory>
#include <vector>

namespace NTest {

// What the stand-in saw; it outlives the interface, which the front end owns and destroys.
struct SLogRecord {
    bool fCreateDB = true;
    bool fOpenDB = true;
    bool fDidAppCrash = false;
    std::deque<NLogQuery::EUserResponse> deAnswers; // ShowModal answers in turn; OK when none left
    NLogQuery::VLogEntry vAdded;                    // AddLogEntry
    NLogQuery::VLogEntry vShown;                    // ShowModal
    std::vector<NLogQuery::CModalContext> viContexts;
    CStr szDataFile;
    // Stays -1 until GetData is called, which tells "not asked" from a range starting at 0.
    int64_t iFrom = -1, iTo = -1;
    std::vector<NLogQuery::ESeverity> veSeverities;
    // Counts rather than flags, so a test can tell one destroyed recorder from several that shared
    // the record.
    int iDestroyed = 0;

    std::vector<std::string> AddedTexts() const {
        std::vector<std::string> v;
        for (const auto &c : vAdded)
            v.push_back(c.szMessage.GetStringPtr());
        return v;
    }
};

class CLogRecorder : public CLogUIInterface {
public:
    explicit CLogRecorder(SLogRecord &rRecord) : m_rRecord(rRecord) {}
    ~CLogRecorder() override { ++m_rRecord.iDestroyed; }
    bool CreateDB() override { return m_rRecord.fCreateDB; }
    bool OpenDB() override { return m_rRecord.fOpenDB; }
    NLogQuery::VLogEntry GetData(const CStr &szLogFile, int64_t iFrom, int64_t iTo,
                                 std::vector<NLogQuery::ESeverity> &veSeverities) override {
        // Each call overwrites the request of the one before, unlike the added and shown entries,
        // which pile up in call order.
        m_rRecord.szDataFile = szLogFile;
        m_rRecord.iFrom = iFrom;
        m_rRecord.iTo = iTo;
        m_rRecord.veSeverities = veSeverities;
        return {NLogQuery::SLogEntry("stored", NLogQuery::ceUActNone, NLogQuery::ceDefaultInfo)};
    }
    bool DidAppCrash() override { return m_rRecord.fDidAppCrash; }
    void AddLogEntry(const NLogQuery::SLogEntry &cLogEntry) override {
        m_rRecord.vAdded.push_back(cLogEntry);
    }
    NLogQuery::EUserResponse ShowModal(const NLogQuery::SLogEntry &cLogEntry,
                                       NLogQuery::CModalContext iContext) override {
        m_rRecord.vShown.push_back(cLogEntry);
        m_rRecord.viContexts.push_back(iContext);
        // With two answers queued, the first two calls take them in order and the third gets
        // ceRespOK; the entry and context are recorded in either case.
        if (m_rRecord.deAnswers.empty())
            return NLogQuery::ceRespOK;
        const NLogQuery::EUserResponse e = m_rRecord.deAnswers.front();
        m_rRecord.deAnswers.pop_front();
        return e;
    }
    NLogQuery::EUserResponse GetUserData(CLogUIInput &, int) override { return NLogQuery::ceRespOK; }

private:
    // Must outlive the recorder, whose destructor still writes to it.
    SLogRecord &m_rRecord;
};

inline std::unique_ptr<CLogUIInterface> MakeRecorder(SLogRecord &rRecord) {
    return std::make_unique<CLogRecorder>(rRecord);
}

} // namespace NTest
