#pragma once
// JSON documents checked against a JSON Schema by two validators: the library's own (IsJsonValid)
// and python3-jsonschema under the draft that the schema declares
// (tests/fixtures/json_schema_check.py), which checks the schema itself against that draft first.
// Documents are read as python3 reads them, the writer's tokens NaN, Infinity and -Infinity
// included.

#include <string>
#include <vector>

namespace NTest {

// "" when the schema is sound and every document passes both validators; otherwise one line per
// fault ("library: document 2 refused", or what python3-jsonschema reported).
std::string SchemaFaults(const std::string &cszSchema, const std::vector<std::string> &cvszDocuments);

} // namespace NTest
