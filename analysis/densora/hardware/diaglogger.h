#pragma once
// CDiagLogger: a source of columns of the diagnostic log. It registers with its controller on
// construction and leaves it on destruction, unless the controller went first.

#include <iosfwd>

class CDiagLogController;

class CDiagLogger {
public:
    // Registers with pLogCtrl unless it is null.
    explicit CDiagLogger(CDiagLogController *pLogCtrl);
    virtual ~CDiagLogger();
    CDiagLogger(const CDiagLogger &) = delete;
    CDiagLogger &operator=(const CDiagLogger &) = delete;

    // Each column preceded by one tab, no line end: the titles, then one line of values (the
    // stream comes in fixed-point notation with 6 decimals).
    virtual void LogHeader(std::ostream &rOs) = 0;
    virtual void LogLine(std::ostream &rOs) = 0;

    // The controller is gone: nothing to leave on destruction.
    void UnregisterController() { m_pLogCtrl = nullptr; }

protected:
    CDiagLogController *m_pLogCtrl;
};
