// The queue request path beside a raw pipe carrying the same 76 bytes, both in one process on
// one CPU: a blocking queue request of three arguments (header and payload 12 + 64 bytes) sent
// with SendReq and served by the event wait, against write, select and read on a bare pipe.
#include "linux/eventwait.h"
#include "linux/filedesc.h"
#include "linux/queueprocess.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/select.h>
#include <unistd.h>

namespace {

constexpr int ciRequests = 200000;
constexpr int ciRounds = 5;
constexpr size_t cuiBytes = 76;

// A queue whose requests this process serves itself.
class CBenchQueue : public CQueueProcess {
public:
    CBenchQueue() : CQueueProcess(nullptr, true) {
        SetRequestMap({{1, MakeReq(this, &CBenchQueue::OnSet)}});
        AddWaitHandler(m_wait);
    }
    void OnSet(int32_t iValve, double dTarget, const std::string &csz) {
        m_uiSum += static_cast<uint64_t>(iValve) + static_cast<uint64_t>(dTarget) + csz.size();
    }
    CEventWait m_wait;
    uint64_t m_uiSum = 0;
};

// Requests a second of fnOne, the best of ciRounds rounds.
double Rate(const std::function<void()> &fnOne) {
    double dBest = 0;
    for (int iRound = 0; iRound < ciRounds; ++iRound) {
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < ciRequests; ++i)
            fnOne();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t;
        dBest = std::max(dBest, ciRequests / d.count());
    }
    return dBest;
}

} // namespace

int main() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);

    CBenchQueue queue;
    const std::string cszName(48, 'v'); // 4 + 8 + 4 + 48 = 64 payload bytes
    const double dQueue = Rate([&] {
        queue.SendReq(1, int32_t(3), 14.7, cszName);
        queue.m_wait.WaitTimeOrEvent(1000);
    });

    SPipe sPipe = MakePipe("the benchmark's raw pipe");
    char achOut[cuiBytes], achIn[cuiBytes];
    memset(achOut, 7, sizeof achOut);
    uint64_t uiSum = 0;
    const int fdRead = sPipe.fdRead.Get(), fdWrite = sPipe.fdWrite.Get();
    const double dPipe = Rate([&] {
        if (write(fdWrite, achOut, sizeof achOut) != static_cast<ssize_t>(sizeof achOut))
            return;
        fd_set sRead;
        FD_ZERO(&sRead);
        FD_SET(fdRead, &sRead);
        timeval tv = {1, 0};
        if (select(fdRead + 1, &sRead, nullptr, nullptr, &tv) == 1 &&
            read(fdRead, achIn, sizeof achIn) == static_cast<ssize_t>(sizeof achIn))
            uiSum += static_cast<unsigned char>(achIn[0]);
    });

    if (queue.m_uiSum != uint64_t(ciRounds) * ciRequests * (3 + 14 + 48) ||
        uiSum != uint64_t(ciRounds) * ciRequests * 7) {
        fprintf(stderr, "bench-queuerequest: requests were lost\n");
        return 1;
    }
    printf("queue request path, 76 bytes, blocking, one CPU: %.0f requests/s\n", dQueue);
    printf("raw pipe anchor, 76 bytes, write+select+read:    %.0f requests/s\n", dPipe);
    printf("ratio queue/raw pipe: %.2f\n", dQueue / dPipe);
    return 0;
}
