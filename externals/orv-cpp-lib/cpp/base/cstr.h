#pragma once
// CStr: the UTF-8 text type of every interface, with string-table lookup and its binary form.

#include <boost/format/format_fwd.hpp>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CDataArchive;

class CStr {
public:
    using TIDStrLookup = const std::map<int, const char*>;

    static const CStr NULL_CSTR;

    CStr() = default;
    CStr(const CStr&) = default;
    CStr(CStr&&) noexcept = default;
    CStr(const char* csz);
    CStr(const std::string& csz) : m_szString(csz) {}
    CStr(const wchar_t* cwsz);
    explicit CStr(unsigned int uiRes);
    CStr(const boost::format& cFmt);
    virtual ~CStr() = default;

    CStr& operator=(const CStr&) = default;
    CStr& operator=(CStr&&) noexcept = default;
    CStr& operator=(const char* csz);
    CStr& operator=(const boost::format& cFmt);
    CStr& SetString(const CStr& cStr);
    CStr& SetString(const char* csz);

    CStr& Empty() { return Clear(); }
    CStr& Clear();
    CStr& SetDefaults() { return Clear(); }

    operator const char*() const { return m_szString.c_str(); }
    operator std::string&() { return m_szString; }
    operator const std::string&() const { return m_szString; }

    const char* GetAsciiPtr() const { return m_szString.c_str(); }
    const char* GetStringPtr() const { return m_szString.c_str(); }
    size_t GetLength() const { return m_szString.size(); }
    bool IsEmpty() const { return m_szString.empty() || m_szString[0] == '\0'; }
    bool IsBlank() const;

    int Compare(const CStr& cStr) const;
    int Compare(const char* cszStr) const;
    int Compare(const CStr& cStr, int iStart) const;
    int Compare(const char* cszStr, int iStart) const;
    int CompareNoCase(const CStr& cStr) const;
    int CompareNoCase(const char* cszStr) const;
    int CompareNoCase(const CStr& cStr, int iStart) const;
    int CompareNoCase(const char* cszStr, int iStart) const;

    int Find(char ch, size_t iStartPos = 0) const;
    int Find(const char* pszSrc, size_t iStartPos = 0) const;
    int Find(const CStr& cStr, size_t iStartPos = 0) const;

    CStr Left(int iCount) const;
    CStr Right(int iCount) const;
    CStr Substr(int iOff, int iCount = -1) const;

    CStr& Append(const CStr& cStr);
    CStr& Append(char ch);
    CStr& Append(const char* pchStart, const char* pchEnd);
    CStr& AppendDelimited(const CStr& szString, const CStr& szDelimiter);
    CStr& operator+=(const CStr& cStr) { return Append(cStr); }
    CStr& operator+=(const char* csz);
    CStr& operator+=(const boost::format& cFmt);
    int ReplaceAll(const CStr& szOld, const CStr& szNew);
    void DeleteAll(const CStr& szStr);
    CStr& ConvertToLower();
    CStr& ConvertToUpper();
    CStr& TrimLeft();
    CStr& TrimRight();
    CStr& Trim();

    // Binary form: tag 0xE0, uint16 version 1, uint32 payload size, 16-bit units. Read also takes
    // the old form (marker 68 57 76 05, int32 count, 8-bit characters); bytes of neither form mark
    // the stream bad and keep the text.
    void Write(std::ostream& os) const;
    CStr& Read(std::istream& is);
    size_t GetBufferSize() const;
    size_t GetSize() const { return GetBufferSize() + 7; }
    static bool CanRead32(std::istream& is);
    // Takes nothing from the stream. On a stream that cannot seek, only the bytes its buffer still
    // holds can be seen; when they are a start of the marker, the answer is true.
    static bool CanRead16(std::istream& is);
    CStr& ReadCharArray(std::istream& is, int iCharCount);
    void WriteCharArray(std::ostream& os, size_t iCharCount) const;

    // String tables (see stringtable.cpp).
    static void InitStringTable(std::initializer_list<const TIDStrLookup*> ilTables);
    static void InitStringTable(TIDStrLookup& rTable);
    void LoadResString(unsigned int uiRes);

private:
    std::string m_szString;
};

CStr operator+(const CStr& a, const CStr& b);
CStr operator+(const char* a, const CStr& b);
CStr operator+(const CStr& a, const char* b);

bool operator==(const CStr& a, const CStr& b);
bool operator!=(const CStr& a, const CStr& b);
bool operator<(const CStr& a, const CStr& b);
bool operator<=(const CStr& a, const CStr& b);
bool operator>(const CStr& a, const CStr& b);
bool operator>=(const CStr& a, const CStr& b);
bool operator==(const CStr& a, const char* b);
bool operator!=(const CStr& a, const char* b);
bool operator<(const CStr& a, const char* b);
bool operator<=(const CStr& a, const char* b);
bool operator>(const CStr& a, const char* b);
bool operator>=(const CStr& a, const char* b);
bool operator==(const char* a, const CStr& b);
bool operator!=(const char* a, const CStr& b);
bool operator<(const char* a, const CStr& b);
bool operator<=(const char* a, const CStr& b);
bool operator>(const char* a, const CStr& b);
bool operator>=(const char* a, const CStr& b);

namespace NStr {
std::vector<CStr> Split(const CStr& cszIn, char chSep);
std::vector<CStr> Tokenize(const CStr& cszIn, const CStr& cbSepCharList);
} // namespace NStr

void Serialize(CDataArchive& rAr, CStr& rszData);
void Serialize(CDataArchive& rAr, CStr& rszData, size_t uiFixedChar);

// The base library's string table (ids 10001 to 10431).
extern CStr::TIDStrLookup g_baselib_id_lookup;

void SetTranslationLocale(const char* cszDomain, const char* cszLocaleLocation, const char* cszLocale);
