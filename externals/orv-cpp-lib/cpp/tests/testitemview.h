#pragma once
// TTestItemView<T>: an item view over report items of class T for tests of the view base and the
// page layout. It records its calls, one line each, into a log it may share with other views
// ("A AutoSize", "A OnBaseChanged 3", "A PrintPartial 1 entries 1", "A DrawItem 0 0 9 9"), and
// AutoSize gives the item the display height the test set (none: the item keeps its size), as the
// views of real content do.

#include "view/rsdataitemview.h"

#include <optional>
#include <string>
#include <vector>

template <typename T> class TTestItemView : public TReportDataItemView<T> {
public:
    TTestItemView(std::string szName, std::vector<std::string> &rvLog)
        : m_szName(std::move(szName)), m_pLog(&rvLog) {}
    explicit TTestItemView(std::string szName = "view") : m_szName(std::move(szName)), m_pLog(&m_vOwnLog) {}

    void OnBaseChanged(unsigned int uiUpdateFlag) override {
        Log("OnBaseChanged " + std::to_string(uiUpdateFlag));
    }
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override {
        Log("PrintPartial " + std::to_string(uPageIndex) + " entries " + std::to_string(cPageInfo.size()));
    }
    void DrawItem(const SRect &c) override {
        Log("DrawItem " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
            std::to_string(c.right) + " " + std::to_string(c.bottom));
    }
    void AutoSize() override {
        Log("AutoSize");
        if (m_oiAutoHeight)
            this->SetDisplayLength(*m_oiAutoHeight);
    }

    // The lines of this view.
    std::vector<std::string> Calls() const {
        std::vector<std::string> v;
        for (const std::string &csz : *m_pLog)
            if (csz.compare(0, m_szName.size() + 1, m_szName + " ") == 0)
                v.push_back(csz.substr(m_szName.size() + 1));
        return v;
    }

    std::optional<int> m_oiAutoHeight; // display units

private:
    void Log(const std::string &csz) { m_pLog->push_back(m_szName + " " + csz); }

    std::string m_szName;
    std::vector<std::string> m_vOwnLog;
    std::vector<std::string> *m_pLog;
};
