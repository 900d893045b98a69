// 4720analysis: builds every process object of the instrument in this process, starts them as
// children in a fixed order, tells the web application that the analysis side is up, and
// supervises: when one child ends, or this process is asked to stop, the others are killed (with
// whatever they started), the end of an operation that was running is posted, and the objects'
// destructors remove their semaphore sets and shared-memory blocks. One copy runs at a time.
//
// Exit status: 0 after a requested stop (SIGTERM, SIGINT, SIGHUP, to this process or to its whole
// process group, as Ctrl-C at a terminal sends it); 1 after "help", for a bad command line, a bad
// simulator root, or when another copy runs; 2 when a child ended.
#include "base/cstr.h"
#include "base/orvsyslog.h"
#include "hardware/densorastrings.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/hwprocess.h"
#include "linux/answerfifo.h"
#include "linux/instancelock.h"
#include "linux/loguipython.h"
#include "linux/process.h"
#include "linux/queueprocess.h"
#include "linux/restapi.h"
#include "operations/operprocess.h"
#include "operations/uirequestprotocol.h"
#include "operations/uiudpprocess.h"
#include "operations/webappendpoints.h"
#include "pycnometry/pycstrings.h"
#include "simulatorroot.h"

#include <boost/program_options.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace po = boost::program_options;

int main(int argc, char *argv[]) {
    signal(SIGPIPE, SIG_IGN);
    CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
    CQueueProcess::SetGettextDomain("i4720");

    po::options_description desc("Allowed options");
    desc.add_options()("help", "produce help message")("simulate", "Run with simulated instrument.");
    po::variables_map vm;
    try {
        po::store(po::parse_command_line(argc, argv, desc), vm);
        po::notify(vm);
    } catch (const po::error &e) {
        std::cerr << e.what() << "\n" << desc << "\n";
        return 1;
    }
    if (vm.count("help")) {
        std::cout << desc << "\n";
        return 1;
    }
    const bool fSimulate = vm.count("simulate") > 0;
    if (fSimulate)
        std::cout << "Running Simulator.\n" << std::flush;
    if (!UseSimulatorRoot(fSimulate, getenv(cszSimulatorRootVariable), std::cerr))
        return 1;

    // One copy at a time: a second one would clear the answer FIFOs of the first and post to its
    // web application. The lock lives beside the FIFOs, so that a simulator root has its own.
    if (geteuid() == 0)
        NAnswerFifo::PrepareRootFolder();
    const CInstanceLock instance(NAnswerFifo::Folder(geteuid()) + "/4720analysis.lock");
    if (!instance.IsHeld()) {
        std::cerr << "4720analysis: " << instance.Refusal() << "\n";
        WriteSyslogErr(instance.Refusal().c_str());
        return 1;
    }

    // Until the web application answers nothing needs cleaning up: a stop signal ends the wait.
    // Only the copy that holds the lock removes the answer FIFOs of an earlier run.
    CLogUIPython::Init(NWebApp::LogQueryRoot(), true);
    CProcess::CatchStopSignals();
    // A script's processes, and whatever else a killed child leaves, are ended with the program.
    CProcess::KeepDescendants();

    CDiagLogController logCtrl;
    CHWProcess hwProcess(fSimulate, &logCtrl);
    NOperation::COperProcess operProcess(hwProcess, &logCtrl);
    CUIUDPProcess udpProcess(NUIRequest::ciPort, hwProcess, operProcess);

    hwProcess.Start([&operProcess](const CStr &cszCause) { operProcess.Cancel(false, cszCause); });
    operProcess.Start();
    udpProcess.Start();
    sleep(2);
    const std::string szInit = NWebApp::Url(NWebApp::cszInitAnal);
    NRestAPI::RestAPICall(szInit.c_str(), "", 0);

    const bool cfChildEnded = CProcess::Monitor() == CProcess::EEnd::ceChildEnded;
    operProcess.EndRunningOperation(cfChildEnded);
    return cfChildEnded ? 2 : 0;
}
