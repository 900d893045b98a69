#pragma once
// The translation locale of a process: the C library's locale with the gettext catalogue, set
// from the locale name that the user interface sends to every process.

#include <string>

// Folder of the gettext catalogues: "/usr/share/locale" when HOME is unset or names root,
// otherwise the catalogue folder of a development build below HOME.
std::string TranslationCatalogueFolder();

// Sets the C library's locale and the gettext domain's catalogue; "zh_hans" means "zh_CN".
void SetTranslationLocaleStatic(const char* cszDomain, const char* cszLocale);

// True for names of the form language[_REGION][.codeset][@modifier] made of letters and digits
// (the codeset also of '-'): never a path, which the C library would load locale files from.
bool IsLocaleName(const std::string& cszLocale);
