/*
 * Checks a locale name that arrives from outside and applies it to this process.
 * ApplyTranslationLocale lets IsLocaleName refuse anything malformed before a setter sees it, then
 * sets translation, quantity formatting and dates in turn.
 */
#include "linux/translationlocale.h"

#include "base/cstr.h"
#include "base/orvsyslog.h"
#include "base/quantityformatter.h"
#include "base/timedate.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>

std::string TranslationCatalogueFolder() {
    const char *cszHome = getenv("HOME");
    if (!cszHome || strstr(cszHome, "root"))
        return "/usr/share/locale";
    return std::string(cszHome) + "/orv-dev/analysis/po";
}

void SetTranslationLocaleStatic(const char *cszDomain, const char *cszLocale) {
    const char *cszName = strcmp(cszLocale, "zh_hans") == 0 ? "zh_CN" : cszLocale;
    SetTranslationLocale(cszDomain, TranslationCatalogueFolder().c_str(), cszName);
}

bool IsLocaleName(const std::string &cszLocale) {
    // regex_match must cover the whole string: "de_DE.UTF-8@euro" passes, while "../de" and an
    // empty name fail.
    static const std::regex cRe(
        "[A-Za-z]{1,8}(_[A-Za-z0-9]{2,8})?(\\.[A-Za-z0-9-]{1,16})?(@[A-Za-z0-9]{1,16})?");
    return std::regex_match(cszLocale, cRe);
}

namespace {

// The refused name as printable text of bounded length, for the log line.
std::string Printable(const std::string &csz) {
    std::string sz;
    // isprint is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast.
    for (char ch : csz.substr(0, 64))
        sz.push_back(isprint(static_cast<unsigned char>(ch)) ? ch : '?');
    return sz;
}

} // namespace

bool ApplyTranslationLocale(const char *cszDomain, const std::string &cszLocale) {
    if (!IsLocaleName(cszLocale)) {
        WriteSyslogWarning(
            ("Ignored a translation locale that is not a locale name: \"" + Printable(cszLocale) + "\"")
                .c_str());
        return false;
    }
    // A runtime_error from one setter skips those after it, but what was already set stays in
    // force.
    try {
        SetTranslationLocaleStatic(cszDomain, cszLocale.c_str());
        CQuantityFormatter::OverrideLocale((cszLocale + ".utf8").c_str());
        CTimeDate::SetLocale(cszLocale);
    } catch (const std::runtime_error &) {
    }
    return true;
}
