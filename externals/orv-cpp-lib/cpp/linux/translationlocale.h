#pragma once
// The translation locale of a process: the C library's locale with the gettext catalogue, set
// from the locale name that the user interface sends to every process.

#include <string>

// Folder of the gettext catalogues: "/usr/share/locale" when HOME is unset or names root,
// otherwise the catalogue folder of a development build below HOME.
std::string TranslationCatalogueFolder();

// Sets the C library's locale and the gettext domain's catalogue; "zh_hans" means "zh_CN".
void SetTranslationLocaleStatic(const char *cszDomain, const char *cszLocale);

// True for names of the form language[_REGION][.codeset][@modifier] made of letters and digits
// (the codeset also of '-'): never a path, which the C library would load locale files from.
bool IsLocaleName(const std::string &cszLocale);

// Applies a locale update that came from outside, in this process: the translation locale,
// the formatting locale (the name with ".utf8") and the date locale, in this order. A name that
// is not a locale name is ignored and logged (false). A name without locale data ends the steps
// where it fails and is otherwise ignored (true: the update itself was sound).
bool ApplyTranslationLocale(const char *cszDomain, const std::string &cszLocale);
