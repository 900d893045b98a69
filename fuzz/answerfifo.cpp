// The answer-FIFO reader over what arrived together in the FIFO. The input is either raw bytes
// (first byte even) or, as the request server writes them, a list of answers: plain ones and
// form answers (an object text around the input's bytes, written plain when it is no object).
// Promises: from answers as the server writes them, a reader waiting for a plain answer takes
// the first plain one (forms skipped whole) and a reader waiting for a form takes the first
// answer, a form's with its JSON.
#include "linux/answerfifo.h"
#include "fuzzcheck.h"
#include "linux/filedesc.h"
#include "processsetup.h"

#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

struct SWritten {
    int32_t iResp;
    std::optional<std::string> oszJson; // a form answer's
};

// Answers from the input: a kind-and-response byte, for a form a length byte and the JSON's
// inner bytes (the JSON is an object text around them).
std::vector<SWritten> Answers(NFuzz::CInput &rIn, size_t uiLeft) {
    std::vector<SWritten> v;
    while (uiLeft > 0) {
        const uint8_t ub = rIn.Take<uint8_t>();
        --uiLeft;
        SWritten s{ub & 3, std::nullopt};
        if (ub & 4) {
            const size_t uiLen = std::min<size_t>(rIn.Take<uint8_t>(), uiLeft > 0 ? uiLeft - 1 : 0);
            uiLeft -= uiLeft > 0 ? 1 : 0;
            std::string sz = "{";
            for (size_t i = 0; i < uiLen; ++i)
                sz.push_back(static_cast<char>(rIn.Take<uint8_t>()));
            uiLeft -= uiLen;
            s.oszJson = sz + "}";
        }
        v.push_back(s);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static NFuzz::CProcessSetup s_setup;
    NFuzz::CInput in(pData, uiSize);
    const uint8_t ubMode = in.Take<uint8_t>();
    const bool fForm = ubMode & 2;
    std::string szBytes;
    std::vector<SWritten> vAnswers;
    if (ubMode & 1) {
        vAnswers = Answers(in, uiSize > 0 ? uiSize - 1 : 0);
        for (SWritten &s : vAnswers) {
            const std::string szAnswer =
                s.oszJson ? NAnswerFifo::FormAnswer(s.iResp, *s.oszJson) : NAnswerFifo::PlainAnswer(s.iResp);
            if (szAnswer.size() == sizeof(int32_t))
                s.oszJson.reset(); // values that are no object go as a plain answer
            szBytes += szAnswer;
        }
    } else {
        szBytes = in.Rest();
    }
    SPipe sPipe = MakePipe("the fuzzed answer FIFO", O_NONBLOCK);
    if (!sPipe.IsOpen() || !WriteAll(sPipe.fdWrite.Get(), szBytes.data(), szBytes.size()))
        return 0; // more than a pipe holds: not what a FIFO can bring
    sPipe.fdWrite.Reset();
    const std::optional<NAnswerFifo::SAnswer> oAnswer = NAnswerFifo::Read(sPipe.fdRead.Get(), fForm);
    if (oAnswer)
        NFuzz::Check(oAnswer->szJson.size() <= NAnswerFifo::cuiMaxJson && (fForm || oAnswer->szJson.empty()),
                     "only a form reader takes JSON, never more than the cap");
    if (!(ubMode & 1))
        return 0;
    std::optional<SWritten> oWanted;
    for (const SWritten &s : vAnswers)
        if (fForm || !s.oszJson) {
            oWanted = s;
            break;
        }
    NFuzz::Check(oAnswer.has_value() == oWanted.has_value(), "an answer of the reader's kind is taken");
    if (oAnswer) {
        NFuzz::Check(oAnswer->iResp == oWanted->iResp, "the first answer of the reader's kind is taken");
        NFuzz::Check(oAnswer->szJson == oWanted->oszJson.value_or(""), "with its JSON");
    }
    return 0;
}
