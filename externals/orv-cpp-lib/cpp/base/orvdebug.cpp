/*
 * Sends failed checks and debug text to one process-wide handler. OrvAssertFailed reaches it
 * through Get, which creates the console handler on first use; the base class methods do nothing.
 * The C-style trace functions bypass the handler and discard their arguments.
 */
#include "base/orvdebug.h"

#include "base/orvsyslog.h"

#include <cstdio>
#include <cstdlib>

CDebugHandler* CDebugHandler::ms_pHandler = nullptr;

void CDebugHandler::AssertFailed(int, const char*, int) {}
void CDebugHandler::ShowTraceString(const char*) {}
void CDebugHandler::ShowTestString(const char*) {}

CDebugHandler* CDebugHandler::Get() {
    if (!ms_pHandler)
        ms_pHandler = CreateHandler();
    return ms_pHandler;
}

CDebugHandler* CDebugHandler::CreateHandler() {
    // A function-local static is built on the first call and needs no delete.
    static CDebugHandlerCon s_handler;
    return &s_handler;
}

void CDebugHandlerCon::AssertFailed(int, const char*, int) {
    fputs("Internal Error: Program exiting.\n", stdout);
    // exit flushes the buffered stdout, so the message still appears.
    exit(-1);
}

void CDebugHandlerCon::ShowTraceString(const char* szStr) {
    fputs(szStr, stderr);
    WriteSyslogDebug(szStr);
}

void CDebugHandlerCon::ShowTestString(const char* szStr) { ShowTraceString(szStr); }

void OrvAssertFailed(int iLevel, const char* szFilename, int iLine) {
    CDebugHandler::Get()->AssertFailed(iLevel, szFilename, iLine);
}

extern "C" {
void TraceMsg(const char*, ...) {}
void TestMsg(const char*, ...) {}
void TraceMsgBool(int, const char*, ...) {}
void TestMsgBool(int, const char*, ...) {}
}
