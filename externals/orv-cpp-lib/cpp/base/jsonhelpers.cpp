#include "base/jsonhelpers.h"

#include <cmath>
#include <rapidjson/reader.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CStr& cData) {
    const char* csz = cData.GetAsciiPtr();
    return rapidjson::Value(csz, static_cast<rapidjson::SizeType>(strlen(csz)), rAlloc);
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const std::string& cszData) {
    return rapidjson::Value(cszData.data(), static_cast<rapidjson::SizeType>(cszData.size()), rAlloc);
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

std::string ToStdString(const rapidjson::Document& cDoc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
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

// Finds a number that does not fit a finite double, which the reader would take as infinity.
struct SFiniteNumbers : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SFiniteNumbers> {
    bool Double(double d) { return std::isfinite(d); }
};

// The offset of the first number beyond the range of a double, or npos when there is none.
size_t InfiniteNumberOffset(const char* csz) {
    rapidjson::StringStream ss(csz);
    SFiniteNumbers handler;
    rapidjson::Reader reader;
    const rapidjson::ParseResult res = reader.Parse(ss, handler);
    return res.Code() == rapidjson::kParseErrorTermination ? res.Offset() : std::string::npos;
}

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
    const size_t cuiInfinite = InfiniteNumberOffset(cszJson.c_str());
    if (cuiInfinite != std::string::npos) {
        // The same text with that number in a form the reader itself refuses as too big: the
        // document records "Number too big to be stored in double." at the number.
        doc.Parse((cszJson.substr(0, cuiInfinite) + "1e400").c_str());
        return doc;
    }
    doc.Parse(cszJson.c_str());
    return doc;
}

bool IsJsonValid(const std::string& cszJson) { return !ParseJson(cszJson).HasParseError(); }

bool IsJsonValid(const rapidjson::Document& cDoc, const std::string& cszSchema) {
    rapidjson::Document docSchema = ParseJson(cszSchema);
    if (docSchema.HasParseError())
        return false;
    rapidjson::SchemaDocument schema(docSchema);
    rapidjson::SchemaValidator validator(schema);
    return cDoc.Accept(validator);
}

bool IsJsonValid(const rapidjson::Value& cValue, const std::string& cszSchema) {
    rapidjson::Document doc;
    doc.CopyFrom(cValue, doc.GetAllocator());
    return IsJsonValid(doc, cszSchema);
}
