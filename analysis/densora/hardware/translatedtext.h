#pragma once
// Hardware messages to the user are written in English in the code; the English text is the
// gettext key of the translation.

#include "base/cstr.h"

// The text in the language of this process's translation locale.
CStr TranslatedText(const char *cszEnglish);
