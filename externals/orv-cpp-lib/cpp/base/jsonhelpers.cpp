#include "base/jsonhelpers.h"

#include <cmath>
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

rapidjson::Document ParseJson(const std::string& cszJson) {
    rapidjson::Document doc;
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
