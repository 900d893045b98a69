#pragma once
// A view of a report item that records the flags it is told, in order, into a log it may share
// with other views.

#include "report/rsdataitembase.h"

#include <functional>
#include <vector>

struct CRecordingView : TUpdateViewBase<CReportDataItemBase> {
    struct SEntry {
        const CRecordingView *pView;
        unsigned int uiFlag;
        bool operator==(const SEntry &c) const { return pView == c.pView && uiFlag == c.uiFlag; }
    };

    CRecordingView() : m_pLog(&m_vOwnLog) {}
    explicit CRecordingView(std::vector<SEntry> &rvLog) : m_pLog(&rvLog) {}

    void OnBaseChanged(unsigned int uiFlag) override {
        m_pLog->push_back({this, uiFlag});
        if (m_fnOnChange)
            m_fnOnChange();
    }

    // The flags this view was told.
    std::vector<unsigned int> Flags() const {
        std::vector<unsigned int> vui;
        for (const SEntry &c : *m_pLog)
            if (c.pView == this)
                vui.push_back(c.uiFlag);
        return vui;
    }

    std::vector<SEntry> m_vOwnLog;
    std::vector<SEntry> *m_pLog;
    std::function<void()> m_fnOnChange;
};
