/*
 * Looks up the text with gettext, which returns it unchanged when untranslated.
 */
#include "hardware/translatedtext.h"

#include <libintl.h>

CStr TranslatedText(const char *cszEnglish) { return CStr(gettext(cszEnglish)); }
