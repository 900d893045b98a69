#pragma once
// CHeldMessages: what an operation tells the user about its own end, held until the instrument is
// at rest. A cancel, a reading that is not finite, an overrange, a time-out or a flow limit ends
// the hardware's step and closes every valve first, then holds its message and throws; the end
// path tells the held messages once its vent is open (or the valves are reset), before the
// operation's end notice. So a web application that takes long to answer a post delays no valve.
//
// Each process that runs operations (the operation and the idle process) has its own, in its status
// process; the copy a child inherits at its fork is empty and stays its own.

#include "base/cstr.h"

#include <string>
#include <vector>

namespace NOperation {

class CHeldMessages {
public:
    // cePostOnce: posted once under a post id (NLogQuery::PostOnce).
    enum EKind { cePost, ceSampleLog, ceLogOnly, cePostOnce };

    // A message already held, or told since the last operation ended, is not held again: a
    // transducer that stays failed fails the end's vent too, and its message is told once. The key
    // says which messages are the same (the text itself when empty): an overrange told with one
    // reading is not told again with the next. iPostID goes with cePostOnce.
    void Hold(EKind eKind, const CStr &cszText, const std::string &cszKey = std::string(), int iPostID = 0);
    // Posted and sample-logged, as the failures of the analysis steps are.
    void HoldPostAndSampleLog(const CStr &cszText, const std::string &cszKey = std::string());
    // Told now, or after the held ones when some are held, so that the order stays.
    void Tell(EKind eKind, const CStr &cszText);
    // Tells the held messages in order, each post waited for, and forgets them. A message that
    // fails is written to syslog; the others still go.
    void TellHeld() noexcept;
    bool IsEmpty() const { return m_vHeld.empty(); }
    // The operation has ended: what is still held is told, and the next operation's messages are
    // its own.
    void OperationEnded() noexcept;

private:
    struct SMessage {
        EKind eKind;
        CStr szText;
        std::string szKey;
        int iPostID;
    };
    bool Knows(EKind eKind, const std::string &cszKey) const;
    static void TellNow(const SMessage &c);

    std::vector<SMessage> m_vHeld;
    std::vector<SMessage> m_vTold;
};

} // namespace NOperation
