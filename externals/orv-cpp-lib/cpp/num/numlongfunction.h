#pragma once
// CNumLongFunction: the base of computations that run in small steps, so that a caller can
// interleave other work, show progress or give up between steps.
//
// The virtual operations keep this slot order (destructors, InitExec, StopExec, NextStep):
// host programs construct derived objects in place and call through the virtual table.

class CNumLongFunction {
public:
    enum EState { ceWaiting = 0, ceRunning = 1, ceDone = 2 };

    CNumLongFunction() = default;
    virtual ~CNumLongFunction() = default;

    // Advances by one stage; true once the computation has finished.
    bool IsDone();
    // Steps until finished; a finished computation returns at once with its old result.
    void Run();
    // Abandons a running computation; does nothing otherwise.
    void Cancel();
    // Makes the next IsDone or Run start over.
    void Reset();

protected:
    virtual void InitExec() {}
    virtual void StopExec() {}
    // One step; true while more steps remain.
    virtual bool NextStep() = 0;

    EState m_eState = ceWaiting;
};
