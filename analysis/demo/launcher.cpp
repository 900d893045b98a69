#include "launcher.h"

#include "base/jsonhelpers.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace NLauncher {
namespace {

constexpr int ciWebAppPort = 8000;
constexpr const char *cszPython3 = "/usr/bin/python3";

// A file that is missing or cannot be opened reads as "", which the wait for the ready file and
// Describe rely on.
std::string ReadText(const std::string &cszPath) {
    std::ifstream in(cszPath, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

void CheckPortFree(int iPort, bool fUdp, const char *cszWhose) {
    if (!IsPortFree(iPort, fUdp))
        throw CLaunchError("Port " + std::to_string(iPort) + (fUdp ? " (UDP)" : " (TCP)") +
                           " of 127.0.0.1, " + cszWhose +
                           ", is in use: another instrument program or web application is running. "
                           "Stop it and try again.");
}

// "pid name" of every process of the group, comma-separated.
std::string Describe(const CGroupProcess &cGroup) {
    std::string sz;
    // A process may end between the listing and the read of its name; it then appears as its pid
    // with an empty name.
    for (const pid_t pid : cGroup.GroupPids()) {
        std::string szName = ReadText("/proc/" + std::to_string(pid) + "/comm");
        if (!szName.empty() && szName.back() == '\n')
            szName.pop_back();
        sz += (sz.empty() ? "" : ", ") + std::to_string(pid) + " " + szName;
    }
    return sz;
}

// c must be a JSON object. rsz changes only on success, and taking the length along keeps a NUL
// character inside the text.
bool StringMember(const rapidjson::Value &c, const char *cszName, std::string &rsz) {
    const auto it = c.FindMember(cszName);
    if (it == c.MemberEnd() || !it->value.IsString())
        return false;
    rsz.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool BoolMember(const rapidjson::Value &c, const char *cszName) {
    const auto it = c.FindMember(cszName);
    return it != c.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

} // namespace

bool IsPortFree(int iPort, bool fUdp) {
    const int fd = socket(AF_INET, (fUdp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // As the stand-in binds: a connection of a former run in TIME_WAIT does not count.
    const int iOn = 1;
    // UDP goes without the option: on Linux two UDP sockets that both set it can share a port, so
    // a port in use could look free.
    if (!fUdp)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_in sAddr{};
    sAddr.sin_family = AF_INET;
    sAddr.sin_port = htons(static_cast<uint16_t>(iPort));
    sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The answer holds only for this moment, since the socket is closed again and another process
    // may take the port.
    const bool fFree = bind(fd, reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr) == 0;
    close(fd);
    return fFree;
}

CSimulatedInstrument::CSimulatedInstrument(const SLaunchOptions &cOptions) : m_szWork(cOptions.szWorkFolder) {
    CheckPortFree(ciWebAppPort, false, "the web application's");
    CheckPortFree(NUIRequest::ciPort, true, "the UDP request server's");
    std::error_code ec;
    std::filesystem::create_directories(SimulatorRoot(), ec);
    if (ec)
        throw CLaunchError("Cannot make the work folder " + SimulatorRoot() + ": " + ec.message());
    const std::string szRecord = m_szWork + "/webapp-requests.jsonl";
    const std::string szReady = m_szWork + "/webapp-ready";
    // In a reused work folder an old ready file would end the wait below at once, and old requests
    // would count as new ones. Files that do not exist are no error here.
    std::filesystem::remove(szRecord, ec);
    std::filesystem::remove(szReady, ec);

    m_pStandin = std::make_unique<CGroupProcess>(
        std::vector<std::string>{cszPython3, cOptions.szStandinScript, "--port", std::to_string(ciWebAppPort),
                                 "--record", szRecord, "--ready", szReady},
        StandinLog());
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadText(szReady).empty()) {
        if (m_pStandin->Wait(0).fEnded || std::chrono::steady_clock::now() > tEnd)
            throw CLaunchError("The stand-in web application did not start; see " + StandinLog() + ".");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::vector<std::string> vszEnv = {"ORV_SIMULATOR_ROOT=" + SimulatorRoot()};
    vszEnv.insert(vszEnv.end(), cOptions.vszProgramEnv.begin(), cOptions.vszProgramEnv.end());
    m_pProgram =
        std::make_unique<CGroupProcess>(std::vector<std::string>{cOptions.szAnalysisProgram, "--simulate"},
                                        ProgramLog(), vszEnv, cOptions.fcnProgramBeforeExec);
}

CSimulatedInstrument::~CSimulatedInstrument() = default;

bool CSimulatedInstrument::WaitReady(int iTimeoutMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (!m_pProgram->Wait(0).fEnded && std::chrono::steady_clock::now() < tEnd) {
        if (UDPIsReady())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::vector<SRecordedRequest> CSimulatedInstrument::Requests() const {
    std::vector<SRecordedRequest> v;
    std::istringstream in(ReadText(m_szWork + "/webapp-requests.jsonl"));
    // Lines that do not parse or lack one of the three texts are skipped; a missing time stays 0.0
    // and missing flags stay false.
    for (std::string szLine; std::getline(in, szLine);) {
        const rapidjson::Document doc = ParseJson(szLine);
        SRecordedRequest s;
        if (doc.HasParseError() || !doc.IsObject() || !StringMember(doc, "method", s.szMethod) ||
            !StringMember(doc, "path", s.szPath) || !StringMember(doc, "body", s.szBody))
            continue; // a line still being written
        const auto itTime = doc.FindMember("time");
        if (itTime != doc.MemberEnd() && itTime->value.IsNumber())
            s.dTime = itTime->value.GetDouble();
        s.fKnown = BoolMember(doc, "known");
        s.fJson = BoolMember(doc, "json");
        v.push_back(std::move(s));
    }
    return v;
}

// The whole record is searched at each poll, so a request that arrived before the call is found
// too.
std::optional<SRecordedRequest> CSimulatedInstrument::WaitForRequest(
    const std::string &cszPath, const std::function<bool(const std::string &)> &fcnSelect, int iTimeoutMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        // Read after the check, so that a request made just before the program ended counts.
        const bool fLast = m_pProgram->Wait(0).fEnded || std::chrono::steady_clock::now() >= tEnd;
        for (SRecordedRequest &r : Requests())
            if (r.szPath == cszPath && fcnSelect(r.szBody))
                return std::move(r);
        if (fLast)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

SStopResult CSimulatedInstrument::Stop() {
    SStopResult s;
    m_pProgram->Signal(SIGTERM);
    s.sProgramEnd = m_pProgram->Wait(15000);
    m_pStandin->Signal(SIGTERM);
    s.sStandinEnd = m_pStandin->Wait(5000);
    const bool fGone = m_pProgram->WaitGroupGone(5000) && m_pStandin->WaitGroupGone(5000);
    if (!fGone) {
        // The groups are listed anew here, so szLeft can still be "" if the last processes ended
        // just after the wait.
        const std::string szProgram = Describe(*m_pProgram), szStandin = Describe(*m_pStandin);
        s.szLeft = szProgram + (szProgram.empty() || szStandin.empty() ? "" : ", ") + szStandin;
    }
    return s;
}

} // namespace NLauncher
