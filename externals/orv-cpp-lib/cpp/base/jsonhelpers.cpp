#include "base/jsonhelpers.h"

#include "base/utf8convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <rapidjson/reader.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CStr& cData) {
    return ToJson(rAlloc, std::string(cData.GetAsciiPtr()));
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const std::string& cszData) {
    const std::string sz = NUtf8::ReplaceInvalid(cszData);
    return rapidjson::Value(sz.data(), static_cast<rapidjson::SizeType>(sz.size()), rAlloc);
}

template <>
rapidjson::Value ToJson<double>(rapidjson::Document::AllocatorType& rAlloc, const std::vector<double>& cvData) {
    rapidjson::Value val(rapidjson::kArrayType);
    for (double d : cvData) {
        if (std::isnan(d))
            val.PushBack(rapidjson::Value(), rAlloc);
        else
            val.PushBack(rapidjson::Value(d), rAlloc);
    }
    return val;
}

namespace {

using TCompactWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                         rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

// The compact writer, with a finite double written as the closest of its shortest forms, laid out
// as RapidJSON lays out digits. RapidJSON's own conversion reads back right but may end a
// 17-digit number one off the closest (the float nearest 24.45, widened: 24.450000762939454, where
// Python writes 24.450000762939453); std::to_chars gives the closest.
class CCompactWriter : public TCompactWriter {
public:
    using TCompactWriter::TCompactWriter;

    bool Double(double d) {
        if (!std::isfinite(d) || d == 0.0)
            return TCompactWriter::Double(d);
        char achScientific[32];
        const std::to_chars_result r = std::to_chars(achScientific, achScientific + sizeof achScientific,
                                                     std::fabs(d), std::chars_format::scientific);
        // "d.ddde+XX": the digits without the point, and the power of ten of the first digit.
        char ach[48];
        char* pDigits = d < 0 ? ach + 1 : ach;
        ach[0] = '-';
        int iDigits = 0;
        const char* p = achScientific;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.')
                pDigits[iDigits++] = *p;
        int iExponent = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, iExponent);
        const char* pEnd = rapidjson::internal::Prettify(pDigits, iDigits, iExponent - (iDigits - 1), 324);
        return RawValue(ach, static_cast<size_t>(pEnd - ach), rapidjson::kNumberType);
    }
};

} // namespace

std::string ToStdString(const rapidjson::Document& cDoc) {
    rapidjson::StringBuffer buffer;
    CCompactWriter writer(buffer);
    cDoc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string ToStdString(const rapidjson::Value& cValue) {
    rapidjson::Document doc;
    doc.CopyFrom(cValue, doc.GetAllocator());
    return ToStdString(doc);
}

namespace {

// Deeper than any text the system writes; the reader, writer and validator recurse once per level,
// so a text from outside that nests without end would otherwise overflow the stack.
const size_t cuiMaxDepth = 1000;

// The offset of the first bracket that opens a level beyond cuiMaxDepth, or 0 when there is none.
// Brackets inside strings do not count; the text ends at its first zero byte.
size_t TooDeepOffset(const char* csz) {
    size_t uiDepth = 0;
    bool fInString = false;
    for (const char* p = csz; *p; ++p) {
        if (fInString) {
            if (*p == '\\' && p[1])
                ++p;
            else if (*p == '"')
                fInString = false;
        } else if (*p == '"') {
            fInString = true;
        } else if (*p == '[' || *p == '{') {
            if (++uiDepth > cuiMaxDepth)
                return static_cast<size_t>(p - csz);
        } else if ((*p == ']' || *p == '}') && uiDepth > 0) {
            --uiDepth;
        }
    }
    return 0;
}

// True when the number text (JSON grammar, already checked) is too big for a double rather than
// too small: its first significant digit stands at a positive power of ten.
bool IsBeyondDouble(const char* p, const char* pEnd) {
    const char* pExp = std::find_if(p, pEnd, [](char ch) { return ch == 'e' || ch == 'E'; });
    long long iExp = 0;
    if (pExp != pEnd) {
        const char* pDigits = pExp + 1 + (pExp[1] == '+');
        if (std::from_chars(pDigits, pEnd, iExp).ec != std::errc()) // beyond long long
            return pExp[1] != '-';
    }
    long long iPower = -1; // of the first significant digit within the mantissa
    bool fPoint = false;
    for (const char* q = p; q != pExp; ++q) {
        if (*q == '.')
            fPoint = true;
        else if (*q >= '1' && *q <= '9')
            break;
        else if (*q == '0' && fPoint)
            --iPower;
    }
    if (!fPoint) // digits before the point: the first one counts them
        iPower = std::find_if(p, pExp, [](char ch) { return ch == '.'; }) -
                 std::find_if(p, pExp, [](char ch) { return ch >= '1' && ch <= '9'; }) - 1;
    return iPower + iExp > 0;
}

// Builds the document from the reader's events, reading the numbers itself: std::from_chars
// rounds correctly, where the reader's own conversion is often a unit in the last place off, so
// that a number the writer wrote would read back as another. Integers stay integers; a number
// too big for a double stops the reading (the reader would take it as infinity), one too small
// becomes 0.
class CExactNumbers {
public:
    explicit CExactNumbers(rapidjson::Document& rDoc) : m_rDoc(rDoc) {}

    bool RawNumber(const char* p, rapidjson::SizeType n, bool) {
        const char* pEnd = p + n;
        if (std::find_if(p, pEnd, [](char ch) { return ch == '.' || ch == 'e' || ch == 'E'; }) == pEnd) {
            int64_t i = 0;
            uint64_t ui = 0;
            if (*p == '-') {
                if (std::from_chars(p, pEnd, i).ec == std::errc())
                    return m_rDoc.Int64(i);
            } else if (std::from_chars(p, pEnd, ui).ec == std::errc()) {
                return m_rDoc.Uint64(ui);
            }
        }
        double d = 0;
        if (std::from_chars(p, pEnd, d).ec == std::errc())
            return m_rDoc.Double(d);
        if (IsBeyondDouble(p, pEnd))
            return false;
        return m_rDoc.Double(*p == '-' ? -0.0 : 0.0);
    }

    bool Null() { return m_rDoc.Null(); }
    bool Bool(bool f) { return m_rDoc.Bool(f); }
    bool Int(int i) { return m_rDoc.Int(i); }
    bool Uint(unsigned ui) { return m_rDoc.Uint(ui); }
    bool Int64(int64_t i) { return m_rDoc.Int64(i); }
    bool Uint64(uint64_t ui) { return m_rDoc.Uint64(ui); }
    bool Double(double d) { return m_rDoc.Double(d); }
    bool String(const char* p, rapidjson::SizeType n, bool fCopy) { return m_rDoc.String(p, n, fCopy); }
    bool StartObject() { return m_rDoc.StartObject(); }
    bool Key(const char* p, rapidjson::SizeType n, bool fCopy) { return m_rDoc.Key(p, n, fCopy); }
    bool EndObject(rapidjson::SizeType n) { return m_rDoc.EndObject(n); }
    bool StartArray() { return m_rDoc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return m_rDoc.EndArray(n); }

private:
    rapidjson::Document& m_rDoc;
};

} // namespace

rapidjson::Document ParseJson(const std::string& cszJson) {
    rapidjson::Document doc;
    const size_t cuiTooDeep = TooDeepOffset(cszJson.c_str());
    // Reading only the text before the bracket that goes too deep records a parse error at that
    // bracket (or an earlier one's).
    if (cuiTooDeep > 0) {
        doc.Parse(cszJson.c_str(), cuiTooDeep);
        return doc;
    }
    rapidjson::ParseResult res;
    auto fnRead = [&](rapidjson::Document& rDoc) {
        CExactNumbers handler(rDoc);
        rapidjson::Reader reader;
        rapidjson::StringStream ss(cszJson.c_str());
        res = reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(ss, handler);
        return !res.IsError();
    };
    doc.Populate(fnRead);
    if (!res.IsError())
        return doc;
    // The document records the error as a parse of its own: for a number too big, of the same
    // text with that number in a form the reader itself refuses ("Number too big to be stored in
    // double." at the number); otherwise of the text, which fails alike.
    if (res.Code() == rapidjson::kParseErrorTermination)
        doc.Parse((cszJson.substr(0, res.Offset()) + "1e400").c_str());
    else
        doc.Parse(cszJson.c_str());
    return doc;
}

bool IsJsonValid(const std::string& cszJson) { return !ParseJson(cszJson).HasParseError(); }

namespace {

// RapidJSON's validator knows JSON Schema draft 4, where "const" is not yet a keyword: a schema
// with "const": X gets the draft-4 form of it, "enum": [X] (inside "allOf" when the schema has an
// "enum" of its own). Walks every place of a draft-7 schema that holds schemas.
void ConstAsEnum(rapidjson::Value &rSchema, rapidjson::Document::AllocatorType &rAlloc) {
    if (!rSchema.IsObject())
        return;
    static const char *const acszSchema[] = {
        "items", "additionalItems", "additionalProperties", "contains", "propertyNames", "not", "if", "then",
        "else"};
    static const char *const acszSchemaArray[] = {"items", "allOf", "anyOf", "oneOf"};
    static const char *const acszSchemaMap[] = {"properties", "patternProperties", "definitions",
                                                "dependencies"};
    for (const char *csz : acszSchema)
        if (rSchema.HasMember(csz))
            ConstAsEnum(rSchema[csz], rAlloc);
    for (const char *csz : acszSchemaArray)
        if (rSchema.HasMember(csz) && rSchema[csz].IsArray())
            for (rapidjson::Value &r : rSchema[csz].GetArray())
                ConstAsEnum(r, rAlloc);
    for (const char *csz : acszSchemaMap)
        if (rSchema.HasMember(csz) && rSchema[csz].IsObject())
            for (auto &rMember : rSchema[csz].GetObject())
                ConstAsEnum(rMember.value, rAlloc);
    const auto it = rSchema.FindMember("const");
    if (it == rSchema.MemberEnd())
        return;
    rapidjson::Value aEnum(rapidjson::kArrayType);
    aEnum.PushBack(rapidjson::Value(it->value, rAlloc), rAlloc);
    rSchema.RemoveMember(it);
    if (!rSchema.HasMember("enum")) {
        rSchema.AddMember("enum", aEnum, rAlloc);
        return;
    }
    rapidjson::Value cEnum(rapidjson::kObjectType);
    cEnum.AddMember("enum", aEnum, rAlloc);
    if (!rSchema.HasMember("allOf"))
        rSchema.AddMember("allOf", rapidjson::Value(rapidjson::kArrayType), rAlloc);
    if (rSchema["allOf"].IsArray())
        rSchema["allOf"].PushBack(cEnum, rAlloc);
}

} // namespace

std::string WithSchemaDraft(const std::string &cszSchema) {
    const size_t uiOpen = cszSchema.find('{');
    if (uiOpen == std::string::npos)
        return cszSchema;
    return cszSchema.substr(0, uiOpen + 1) + "\"$schema\": \"http://json-schema.org/draft-07/schema#\"," +
           cszSchema.substr(uiOpen + 1);
}

bool IsJsonValid(const rapidjson::Document& cDoc, const std::string& cszSchema) {
    rapidjson::Document docSchema = ParseJson(cszSchema);
    if (docSchema.HasParseError())
        return false;
    ConstAsEnum(docSchema, docSchema.GetAllocator());
    rapidjson::SchemaDocument schema(docSchema);
    rapidjson::SchemaValidator validator(schema);
    return cDoc.Accept(validator);
}

bool IsJsonValid(const rapidjson::Value& cValue, const std::string& cszSchema) {
    rapidjson::Document doc;
    doc.CopyFrom(cValue, doc.GetAllocator());
    return IsJsonValid(doc, cszSchema);
}
