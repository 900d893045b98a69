/*
 * Empties the status text, then logs an operation's closing line through the held messages.
 */
#include "operations/operationend.h"

#include "hardware/translatedtext.h"

namespace NOperation {

void TellEndLine(CSharedStatusProcess &rStatus, const char *cszEnglish) {
    rStatus.SetStatusText("");
    rStatus.Held().Tell(CHeldMessages::ceLogOnly, TranslatedText(cszEnglish));
}

} // namespace NOperation
