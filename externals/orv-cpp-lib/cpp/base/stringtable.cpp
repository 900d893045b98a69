// The registry of string tables, the translated lookup and the translation setting.
#include "base/cstr.h"

#include <clocale>
#include <libintl.h>

namespace {
// The registered tables in search order; per process.
std::vector<const CStr::TIDStrLookup*> s_vpIDTable;
} // namespace

void CStr::InitStringTable(std::initializer_list<const TIDStrLookup*> ilTables) {
    s_vpIDTable.assign(ilTables.begin(), ilTables.end());
}

void CStr::InitStringTable(TIDStrLookup& rTable) { InitStringTable({&rTable}); }

void CStr::LoadResString(unsigned int uiRes) {
    for (const TIDStrLookup* pTable : s_vpIDTable) {
        auto it = pTable->find(static_cast<int>(uiRes));
        if (it == pTable->end())
            continue;
        // gettext answers the empty message with the catalogue header: keep it empty.
        m_szString = *it->second ? gettext(it->second) : "";
        return;
    }
    m_szString.clear();
}

void SetTranslationLocale(const char* cszDomain, const char* cszLocaleLocation, const char* cszLocale) {
    setlocale(LC_ALL, cszLocale);
    bindtextdomain(cszDomain, cszLocaleLocation);
    bind_textdomain_codeset(cszDomain, "utf-8");
    textdomain(cszDomain);
}
