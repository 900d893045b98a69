/*
 * Prints a report by writing it as a PDF to a temporary file and feeding that file to a print
 * program's standard input. The overload that takes a command text splits it into words, looks a
 * bare program name up in PATH and passes the result to the other overload, which checks the
 * program, exports and runs it. No shell takes part, so characters such as * or $ reach the
 * program unchanged. Both return an empty text on success and an error text otherwise.
 */
#include "base/fmt.h"
#include "view/rschildexec.h"
#include "view/rssavepdf.h"

#include <algorithm>
#include <boost/process/args.hpp>
#include <boost/process/child.hpp>
#include <boost/process/exe.hpp>
#include <boost/process/posix.hpp>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace bp = boost::process;

namespace {

constexpr unsigned int cuiIdsPrintError = 10381;

// The cast to unsigned char matters: where char is signed, the bytes of UTF-8 text are negative
// and would count as below 0x20.
bool HasControlCharacter(const std::string &csz) {
    for (const char c : csz)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool IsExecutableFile(const std::string &cszPath) {
    struct stat sStat;
    // The test for a regular file is needed because a folder can also pass the X_OK test.
    return stat(cszPath.c_str(), &sStat) == 0 && S_ISREG(sStat.st_mode) && access(cszPath.c_str(), X_OK) == 0;
}

// What may be started: an absolute path to an executable regular file, and no control character in
// it or in an argument.
bool IsRunnable(const std::string &cszProgram, const std::vector<std::string> &vszArguments) {
    if (cszProgram.empty() || cszProgram[0] != '/' || HasControlCharacter(cszProgram))
        return false;
    for (const std::string &csz : vszArguments)
        if (HasControlCharacter(csz))
            return false;
    return IsExecutableFile(cszProgram);
}

// The words of a command text: blanks separate them, double quotes group and are dropped.
std::vector<std::string> SplitCommand(const std::string &cszCommand) {
    std::vector<std::string> vsz;
    std::string szWord;
    bool fInWord = false;
    // Kept apart from the word's text so that an empty pair of quotes still counts as a word. The
    // text lp -t "a b" "" gives four words: lp, -t, a b and an empty one. A quote left open runs
    // to the end of the text.
    bool fQuoted = false;
    for (const char c : cszCommand) {
        if (c == '"') {
            fQuoted = !fQuoted;
            fInWord = true;
        } else if (c == ' ' && !fQuoted) {
            if (fInWord)
                vsz.push_back(szWord);
            szWord.clear();
            fInWord = false;
        } else {
            szWord += c;
            fInWord = true;
        }
    }
    if (fInWord)
        vsz.push_back(szWord);
    return vsz;
}

// The program of a bare name: the first executable file of that name in an absolute folder of
// PATH; empty when there is none.
std::string SearchPath(const std::string &cszName) {
    // An unset PATH is treated as an empty one: the loop runs once, skips the empty folder and
    // nothing is found.
    const char *pszPath = getenv("PATH");
    std::string szFolders = pszPath ? pszPath : "";
    size_t uiStart = 0;
    while (uiStart <= szFolders.size()) {
        // After the last colon find returns npos, which min turns into the length; the next start
        // then lies past the end and stops the loop.
        const size_t uiEnd = std::min(szFolders.find(':', uiStart), szFolders.size());
        const std::string szFolder = szFolders.substr(uiStart, uiEnd - uiStart);
        if (!szFolder.empty() && szFolder[0] == '/' && IsExecutableFile(szFolder + "/" + cszName))
            return szFolder + "/" + cszName;
        uiStart = uiEnd + 1;
    }
    return "";
}

// Runs the program with fdInput as its standard input and waits for it; true when it exits with
// status 0.
bool RunPrintCommand(const std::string &cszProgram, const std::vector<std::string> &vszArguments,
                     int fdInput) {
    std::error_code ec;
    bp::child processPrint(bp::exe = cszProgram, bp::args = vszArguments, bp::posix::fd.bind(0, fdInput),
                           NRSSaveAs::StandardDescriptorsOnly(), ec);
    // Set when the program could not be started; the second test below covers a failed wait.
    if (ec)
        return false;
    processPrint.wait(ec);
    if (ec)
        return false;
    // This is the raw wait status, hence the macros: a program ended by a signal counts as failed,
    // whatever its number.
    const int iStatus = processPrint.native_exit_code();
    return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

} // namespace

CStr NRSSaveAs::PrintHaruPDF(CReportModel &cData, const std::string &cszProgram,
                             const std::vector<std::string> &vszArguments) {
    // Checked before the export, so an unusable program costs no PDF.
    if (!IsRunnable(cszProgram, vszArguments))
        return CStr(Fmt(cuiIdsPrintError));
    try {
        CSaveReportModelHaruPDF cExporter(cData);
        cExporter.GenerateFile();
        if (!cExporter.IsValid())
            return cExporter.GetErrorStr();
        if (!cExporter.IsSaved())
            return cExporter.NotSavedError();
        // The child shares the descriptor's file offset, so without going back to the start it
        // would read from wherever the offset stood.
        if (lseek(cExporter.GetTempDescriptor(), 0, SEEK_SET) != 0 ||
            !RunPrintCommand(cszProgram, vszArguments, cExporter.GetTempDescriptor()))
            return CStr(Fmt(cuiIdsPrintError));
        return CStr();
    } catch (...) {
        // Nothing is thrown to the caller; an exception from the export or the run becomes the
        // general print error.
        return CStr(Fmt(cuiIdsPrintError));
    }
}

CStr NRSSaveAs::PrintHaruPDF(CReportModel &cData, const CStr &cszPrintCmd) {
    std::vector<std::string> vszWords = SplitCommand(cszPrintCmd);
    // The first word can be empty when the command starts with an empty pair of quotes.
    if (vszWords.empty() || vszWords[0].empty())
        return CStr(Fmt(cuiIdsPrintError));
    std::string szProgram = vszWords[0];
    // Only a name without a slash is looked up. One that is not found comes back empty, and a
    // relative path such as bin/lp stays as it is; IsRunnable turns both down.
    if (szProgram.find('/') == std::string::npos && !HasControlCharacter(szProgram))
        szProgram = SearchPath(szProgram);
    vszWords.erase(vszWords.begin());
    return PrintHaruPDF(cData, szProgram, vszWords);
}
