/*
 * Gives each document to the library's validator in this process and then all of them together to
 * a Python script, gathering the complaints of both in one string. A document that the library
 * refuses still goes to the script, so both verdicts appear.
 */
#include "schemacheck.h"

#include "base/jsonhelpers.h"
#include "runprogram.h"
#include "testsupport.h"

#include <rapidjson/document.h>

namespace NTest {

std::string SchemaFaults(const std::string &cszSchema, const std::vector<std::string> &cvszDocuments) {
    std::string szFaults;
    // Has to live until RunProgram returns, because the script reads the schema and documents from
    // it.
    const CTempDir dir("orvschema");
    const std::string szSchemaFile = dir.File("schema.json");
    WriteFile(szSchemaFile, cszSchema);
    std::vector<std::string> vszArgv = {Python3(), FixturesDir() + "/json_schema_check.py", szSchemaFile};
    for (size_t i = 0; i < cvszDocuments.size(); ++i) {
        // Read as the web application's python3 reads it: with the tokens NaN, Infinity and
        // -Infinity that the writer writes for such numbers.
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseNanAndInfFlag>(cvszDocuments[i].c_str());
        if (doc.HasParseError() || !IsJsonValid(doc, cszSchema))
            szFaults += "library: document " + std::to_string(i) +
                        " refused: " + cvszDocuments[i].substr(0, 60) + "\n";
        vszArgv.push_back(dir.File("document" + std::to_string(i) + ".json"));
        WriteFile(vszArgv.back(), cvszDocuments[i]);
    }
    const SChildResult r = RunProgram(vszArgv, 60000);
    // A script that could not start or was killed at the timeout counts as a fault too, so an
    // empty result means that it ran to a successful end.
    if (!r.fExited || r.iExitStatus != 0)
        szFaults += "python3-jsonschema: " + r.szStdout + r.szStderr;
    return szFaults;
}

} // namespace NTest
