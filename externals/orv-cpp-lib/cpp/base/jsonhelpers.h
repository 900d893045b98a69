#pragma once
// The one way JSON is built, written, read and checked against a schema.

#include "base/cstr.h"

#include <rapidjson/document.h>
#include <string>
#include <vector>

// A JSON string of the text, with U+FFFD for what is not UTF-8 (NUtf8::ReplaceInvalid), so that
// every reader can decode what is written.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CStr& cData);
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const std::string& cszData);

template <typename T>
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const std::vector<T>& cvData) {
    rapidjson::Value val(rapidjson::kArrayType);
    for (const T& c : cvData)
        val.PushBack(ToJson(rAlloc, c), rAlloc);
    return val;
}

// Numbers in order; NaN becomes null.
template <>
rapidjson::Value ToJson<double>(rapidjson::Document::AllocatorType& rAlloc, const std::vector<double>& cvData);

// The schema text of an object schema as a root schema: with "$schema" naming its draft, JSON
// Schema draft 7, first. (A schema that another embeds names none.)
std::string WithSchemaDraft(const std::string &cszSchema);

// The compact text: NaN, Infinity and -Infinity as tokens, 2.0 for an integral double, every
// other double as the closest of its shortest forms (as Python writes it).
std::string ToStdString(const rapidjson::Document& cDoc);
std::string ToStdString(const rapidjson::Value& cValue);

// Strict parse with RapidJSON's default rules, numbers rounded correctly (what the writer writes
// reads back as the same number); a parse error stays recorded in the document.
// Nesting deeper than 1000 arrays and objects is a parse error at the first bracket beyond; a
// number beyond the range of a double (9e308) is kParseErrorNumberTooBig at that number.
rapidjson::Document ParseJson(const std::string& cszJson);

bool IsJsonValid(const std::string& cszJson);
// Whether the document passes the JSON Schema (draft 7, of which RapidJSON's validator knows the
// draft-4 part; "const" is taken as well).
bool IsJsonValid(const rapidjson::Document& cDoc, const std::string& cszSchema);
bool IsJsonValid(const rapidjson::Value& cValue, const std::string& cszSchema);
