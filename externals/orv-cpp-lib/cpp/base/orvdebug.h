#pragma once
// Internal consistency checks and the process-wide debug handler.

class CDebugHandler {
public:
    virtual ~CDebugHandler() = default;
    virtual void AssertFailed(int iLevel, const char* szFilename, int iLine);
    virtual void ShowTraceString(const char* szStr);
    virtual void ShowTestString(const char* szStr);

    static CDebugHandler* Get();
    static CDebugHandler* CreateHandler();

private:
    static CDebugHandler* ms_pHandler;
};

// The console handler: a failed check prints a fixed message and ends the process (status 255).
class CDebugHandlerCon : public CDebugHandler {
public:
    void AssertFailed(int iLevel, const char* szFilename, int iLine) override;
    void ShowTraceString(const char* szStr) override;
    void ShowTestString(const char* szStr) override;
};

void OrvAssertFailed(int iLevel, const char* szFilename, int iLine);

extern "C" {
void TraceMsg(const char* szFmt, ...);
void TestMsg(const char* szFmt, ...);
void TraceMsgBool(int bShow, const char* szFmt, ...);
void TestMsgBool(int bShow, const char* szFmt, ...);
}
