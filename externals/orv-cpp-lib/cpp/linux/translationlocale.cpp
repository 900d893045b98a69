#include "linux/translationlocale.h"

#include "base/cstr.h"

#include <cstring>
#include <cstdlib>
#include <regex>

std::string TranslationCatalogueFolder() {
    const char* cszHome = getenv("HOME");
    if (!cszHome || strstr(cszHome, "root"))
        return "/usr/share/locale";
    return std::string(cszHome) + "/orv-dev/analysis/po";
}

void SetTranslationLocaleStatic(const char* cszDomain, const char* cszLocale) {
    const char* cszName = strcmp(cszLocale, "zh_hans") == 0 ? "zh_CN" : cszLocale;
    SetTranslationLocale(cszDomain, TranslationCatalogueFolder().c_str(), cszName);
}

bool IsLocaleName(const std::string& cszLocale) {
    static const std::regex cRe("[A-Za-z]{1,8}(_[A-Za-z0-9]{2,8})?(\\.[A-Za-z0-9-]{1,16})?(@[A-Za-z0-9]{1,16})?");
    return std::regex_match(cszLocale, cRe);
}
