// 4720demo: a short simulated analysis for a newcomer. Starts the stand-in web application and
// 4720analysis --simulate, waits for the atmospheric pressure the instrument measures at start-up,
// runs analysis 4242 (3 cycles of helium), prints its progress, the end state the instrument
// posted and the volumes it measured, and stops everything again. Ctrl-C cancels the analysis and
// stops the same way.
#include "analysisrun.h"
#include "launcher.h"
#include "operations/analysis.h"
#include "operations/udpclientfunctions.h"

#include <boost/program_options.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace po = boost::program_options;

namespace {

constexpr uint32_t cuiAnalysisID = 4242;
constexpr int ciCycles = 3;
// 3 * 60 * 1000 is 180000 ms; the messages divide by 1000 and so print 180 s.
constexpr int ciInitialP0TimeoutMs = 3 * 60 * 1000;
constexpr int ciEndPostTimeoutMs = 60 * 1000;

// A signal handler may portably write only such a type, and volatile makes the polling code read
// it afresh each time.
volatile sig_atomic_t s_fStopWanted = 0;

// Only the flag is set here, because printf and the stopping code must not run inside a signal
// handler. The polls in main notice the flag and do the rest, and a second Ctrl-C changes nothing
// more.
void OnStopSignal(int) { s_fStopWanted = 1; }

// The end state the instrument posted for the analysis; "" when it posted none in time.
std::string PrintEndState(NLauncher::CSimulatedInstrument &rInstrument) {
    // The selection passes over posts for which EndState finds no end of this analysis. The wait
    // also finishes early when the program ends, so the message below can appear before the full
    // 60 s.
    const std::optional<NLauncher::SRecordedRequest> oDone = rInstrument.WaitForRequest(
        "/rest/anldone/",
        [](const std::string &cszBody) { return !NLauncher::EndState(cszBody, cuiAnalysisID).empty(); },
        ciEndPostTimeoutMs);
    if (!oDone) {
        printf("The instrument posted no end of analysis %u within %d s.\n", cuiAnalysisID,
               ciEndPostTimeoutMs / 1000);
        return "";
    }
    const std::string szState = NLauncher::EndState(oDone->szBody, cuiAnalysisID);
    printf("The instrument posted the end of analysis %u: state \"%s\", %s (%s).\n", cuiAnalysisID,
           szState.c_str(), NLauncher::EndStateMeaning(szState).c_str(), oDone->szBody.c_str());
    return szState;
}

void PrintResult(const NLauncher::CSimulatedInstrument &cInstrument,
                 const NOperation::SAnalysisParameters &cParams) {
    std::string szLastData;
    // The loop keeps the body of the last data post, and the table shows the cycles of that one
    // alone. With no such post the text stays empty, CycleVolumes gives no cycles and the function
    // says so.
    for (const NLauncher::SRecordedRequest &c : cInstrument.Requests())
        if (c.szPath == "/rest/anldata/")
            szLastData = c.szBody;
    const std::vector<NLauncher::SCycleVolume> v = NLauncher::CycleVolumes(szLastData, cParams);
    if (v.empty()) {
        printf("No cycle was measured.\n");
        return;
    }
    printf("\nCycle   P0 (psia)   P1 (psia)   P2 (psia)   Volume (cm3)   Ideal-gas volume (cm3)\n");
    std::vector<double> vdVolume, vdIdeal;
    for (size_t i = 0; i < v.size(); ++i) {
        // The field widths match the heading above: 5 characters for the cycle, 12 for each
        // pressure, 15 and 25 for the volumes, separating spaces included. A change to one needs
        // the same change to the other.
        printf("%5zu %11.4f %11.4f %11.4f %14.5f %24.5f\n", i + 1, v[i].dP0, v[i].dP1, v[i].dP2, v[i].dVolume,
               v[i].dIdealGasVolume);
        vdVolume.push_back(v[i].dVolume);
        vdIdeal.push_back(v[i].dIdealGasVolume);
    }
    // The deviation is that of a population: 0.99, 1.00 and 1.01 would give about 0.0082, where
    // the sample formula gives 0.01.
    const NLauncher::SMeanSD sVolume = NLauncher::MeanAndSD(vdVolume), sIdeal = NLauncher::MeanAndSD(vdIdeal);
    printf("\nSample volume (helium, real gas): mean %.5f cm3, standard deviation %.5f cm3\n", sVolume.dMean,
           sVolume.dSD);
    printf("Same pressures, ideal gas:        mean %.5f cm3, standard deviation %.5f cm3\n", sIdeal.dMean,
           sIdeal.dSD);
    printf(
        "\nThe sample volume is the volume of the solid itself: the gas fills the chambers and every open\n"
        "pore of the sample, so the room it cannot enter is the sample. The sample's mass divided by this\n"
        "volume is its density. The simulator models an ideal gas around a 1.000 cm3 sample; read as\n"
        "helium, a real gas, the same pressures give a volume about 0.7 %% smaller.\n");
}

// Stops both, says what happened; true when both ended as they should and nothing is left.
bool Shutdown(NLauncher::CSimulatedInstrument &rInstrument) {
    printf("\nStopping 4720analysis (SIGTERM), then the stand-in web application.\n");
    const NLauncher::SStopResult s = rInstrument.Stop();
    bool fClean = true;
    // fExited is false both for a program ended by a signal and for one still running after its 15
    // s, so both are reported here like a non-zero status.
    if (!s.sProgramEnd.fExited || s.sProgramEnd.iExitStatus != 0) {
        printf("4720analysis did not end with status 0; see %s.\n", rInstrument.ProgramLog().c_str());
        fClean = false;
    }
    if (!s.szLeft.empty()) {
        // Stop itself sends only SIGTERM. The kill happens when the instrument object is destroyed
        // as main leaves its try block.
        printf("Still running (now killed): %s\n", s.szLeft.c_str());
        fClean = false;
    }
    if (fClean)
        printf("Everything stopped; nothing is left running. Logs: %s\n", rInstrument.WorkFolder().c_str());
    return fClean;
}

} // namespace

int main(int argc, char *argv[]) {
    po::options_description desc("Allowed options");
    desc.add_options()("help", "produce help message")("program", po::value<std::string>()->required(),
                                                       "the 4720analysis executable")(
        "standin", po::value<std::string>()->required(), "the stand-in web application's script")(
        "work", po::value<std::string>()->required(), "folder for the log files and the simulator's files");
    po::variables_map vm;
    try {
        po::store(po::parse_command_line(argc, argv, desc), vm);
        // Help is handled before notify, because notify throws when a required option is missing
        // and "--help" alone would then end as an error.
        if (vm.count("help")) {
            std::cout << desc << "\n";
            return 0;
        }
        po::notify(vm);
    } catch (const po::error &e) {
        std::cerr << e.what() << "\n" << desc << "\n";
        return 1;
    }
    // With line buffering the progress also appears line by line when the output goes to a pipe or
    // a file. The call has to come before the first output to stdout on this path.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    struct sigaction sAction {};
    sAction.sa_handler = OnStopSignal;
    sigemptyset(&sAction.sa_mask);
    // The handlers are in place before anything is started, so a Ctrl-C during the start leads to
    // the orderly stop instead of ending the demo at once. SIGHUP covers a closed terminal.
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(iSignal, &sAction, nullptr);

    NLauncher::SLaunchOptions sOptions;
    sOptions.szAnalysisProgram = vm["program"].as<std::string>();
    sOptions.szStandinScript = vm["standin"].as<std::string>();
    sOptions.szWorkFolder = vm["work"].as<std::string>();
    try {
        printf("Starting the stand-in web application and 4720analysis --simulate (logs in %s).\n",
               sOptions.szWorkFolder.c_str());
        // The object lives inside the try block, so every way out of the block, by return or
        // exception, destroys it and kills what is left of both groups.
        NLauncher::CSimulatedInstrument instrument(sOptions);
        // WaitReady does not look at the stop flag, so a Ctrl-C during it takes effect when it
        // returns. The second test stops the demo even if the server did answer.
        if (!instrument.WaitReady(60000) || s_fStopWanted) {
            if (!s_fStopWanted)
                printf("4720analysis did not answer on its UDP port; see %s.\n",
                       instrument.ProgramLog().c_str());
            Shutdown(instrument);
            return 1;
        }
        printf(
            "The instrument answers. Settings: locale en_US, time zone UTC, 10 cm3 configuration at 20 C.\n");
        // The settings must go out before the wait below, because the pressure is measured only
        // after the instrument has been configured.
        NLauncher::SendSettings();
        printf("Once configured, the instrument measures the atmospheric pressure (P0) with its chambers\n"
               "vented; its gauge pressures refer to it, and no operation starts before it is known.\n");
        const float flP0 =
            NLauncher::WaitForInitialP0(ciInitialP0TimeoutMs, [] { return s_fStopWanted != 0; });
        // 0 stands for both a timeout and a requested stop; the flag tells them apart, and only
        // the timeout gets a message.
        if (flP0 == 0.0f) {
            if (!s_fStopWanted)
                printf("No atmospheric pressure within %d s; see %s.\n", ciInitialP0TimeoutMs / 1000,
                       instrument.ProgramLog().c_str());
            Shutdown(instrument);
            return 1;
        }
        printf("Atmospheric pressure: %.3f psia.\n", flP0);
        const NOperation::SAnalysisParameters sParams = NLauncher::ShortAnalysis(cuiAnalysisID, ciCycles);
        printf(
            "\nAnalysis %u: %d cycles of helium at 20 C, no purges; sample chamber %.0f cm3, reference %.0f "
            "cm3.\n"
            "Press Ctrl-C to cancel it.\n",
            cuiAnalysisID, ciCycles, NLauncher::cdSampleChamber, NLauncher::cdReferenceChamber);
        UDPStartAnalysis(sParams);
        bool fCanceled = false, fToldSkip = false;
        // 15 * 60 * 1000 is 900000 ms, or 15 minutes for the whole operation. On a timeout nothing
        // is canceled here; the later Shutdown ends the program instead.
        const bool fEnded = NLauncher::FollowOperation(
            15 * 60 * 1000,
            [&fToldSkip](const NOperation::SStatus &c) {
                // The operation's first status, before it has said anything.
                if (NOperation::StatusText(c).empty())
                    return;
                printf("%s\n", NLauncher::StatusLine(c).c_str());
                // fIsWaitingSkip may be set in several statuses in a row, so fToldSkip limits the
                // explanation to one printing.
                if (c.fIsWaitingSkip && !fToldSkip) {
                    printf(
                        "      Before its first analysis the instrument waits until %u min after its start,\n"
                        "      so that the block temperature has settled. A user may skip that wait; the\n"
                        "      simulator skips it after a second.\n",
                        NOperation::CAnalysis::cStartupWait.Minutes());
                    fToldSkip = true;
                }
            },
            [&fCanceled] {
                // fCanceled records that the cancel was asked for while the operation was being
                // followed. It stays true, so the message comes once. A signal that arrives after
                // the operation has ended leaves it false and does not spoil the result.
                if (s_fStopWanted && !fCanceled) {
                    printf("Canceling the analysis.\n");
                    fCanceled = true;
                }
                return fCanceled;
            });
        if (!fEnded)
            printf("The analysis did not end in time.\n");
        // The end is posted only after the status reads idle, so waiting for it makes sense only
        // when the operation was seen to end. Otherwise the empty state leads to exit status 1.
        const std::string szState = fEnded ? PrintEndState(instrument) : "";
        // The table is printed for a canceled analysis too, with the cycles that were posted by
        // then.
        PrintResult(instrument, sParams);
        // The result is stored first so that the shutdown runs whatever the end state is; inside
        // the condition below it could be skipped.
        const bool fClean = Shutdown(instrument);
        // Status 0 needs all three: a shutdown without complaints, end state "C" and no cancel. A
        // cancel that came too late, with the analysis still posted as "C", therefore gives 1.
        return fClean && szState == "C" && !fCanceled ? 0 : 1;
    } catch (const NLauncher::CLaunchError &e) {
        // The instrument has been destroyed by now, or its constructor never finished and the
        // members already made were destroyed, so no started process is left to stop here.
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
