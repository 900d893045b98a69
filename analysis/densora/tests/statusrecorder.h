#pragma once
// CStatusRecorder: the status texts an operation shows, in order, each once while it stands. It
// keeps a byte in a pipe that the operation's event loop serves at every pass of every wait; the
// handler notes the status text and moves the test clock on by 10 ms, so waits still pass without
// sleeping, in steps that see every status of a loop of waits. Make it after the rig, on the
// stack; it serves only the rig it was made for.

#include "linux/filedesc.h"
#include "operationrig.h"

#include <functional>
#include <string>
#include <vector>

namespace NTest {

class CStatusRecorder {
public:
    explicit CStatusRecorder(COperationRig &rRig) : m_pipe(MakePipe("the status recorder's pipe")) {
        WriteAll(m_pipe.fdWrite.Get(), "s", 1);
        rRig.Status().Wait().AddReadEventHandler(m_pipe.fdRead.Get(), [this, &rRig] {
            const std::string sz = StatusText(rRig.Status().GetStatus());
            if (m_vszTexts.empty() || m_vszTexts.back() != sz)
                m_vszTexts.push_back(sz);
            rRig.Clock().Advance(CTimeInterval::MilliSec(10u));
            if (m_fcnOnPass)
                m_fcnOnPass();
        });
    }

    // Also runs fcn at every pass (after the clock moved on): a test acts as a request would.
    void OnPass(std::function<void()> fcn) { m_fcnOnPass = std::move(fcn); }

    const std::vector<std::string> &Texts() const { return m_vszTexts; }
    // The texts that begin with cszPrefix, in order.
    std::vector<std::string> Texts(const std::string &cszPrefix) const {
        std::vector<std::string> v;
        for (const std::string &csz : m_vszTexts)
            if (csz.compare(0, cszPrefix.size(), cszPrefix) == 0)
                v.push_back(csz);
        return v;
    }

private:
    SPipe m_pipe;
    std::vector<std::string> m_vszTexts;
    std::function<void()> m_fcnOnPass;
};

} // namespace NTest
