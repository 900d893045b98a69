// JSON from outside: the strict reader, the unit-selection update that request 10000 carries, and
// an input form's answer. Promises: what the writer writes of a parsed text parses again to the
// same text; a form takes only UTF-8 texts and finite numbers; the UTF-8 converter and the
// replacing decoder agree on what is UTF-8.
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "base/unitselection.h"
#include "base/utf8convert.h"
#include "fuzzcheck.h"
#include "log-query/loguiinput.h"

#include <cmath>
#include <stdexcept>

namespace {

const TFormatter<double> &PressureFormatter() {
    static const TFormatter<double> s_fmt(0.0, 25.0, 14.7, CNumericFormat(8, 3, CNumericFormat::ceFixed),
                                          CNumericFormat(0, 2, CNumericFormat::ceFixed),
                                          fcn_UT_GasPressure());
    return s_fmt;
}

// UTF-8 by the converter, checked against the replacing decoder: the two must agree.
bool IsUtf8(const std::string &csz) {
    bool fConverts = true;
    try {
        NUtf8::ToWide(csz);
    } catch (const std::range_error &) {
        fConverts = false;
    }
    NFuzz::Check(fConverts == (NUtf8::ReplaceInvalid(csz) == csz), "the converter and the decoder agree");
    return fConverts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    const std::string szJson(reinterpret_cast<const char *>(pData), uiSize);

    IsUtf8(szJson);
    const rapidjson::Document doc = ParseJson(szJson);
    if (!doc.HasParseError()) {
        const std::string szWritten = ToStdString(doc);
        const rapidjson::Document docAgain = ParseJson(szWritten);
        NFuzz::Check(!docAgain.HasParseError(), "what the writer writes of a parsed text parses again");
        NFuzz::Check(ToStdString(docAgain) == szWritten, "and gives the same text");
    }

    UnitSelGasPressure();
    UnitSelAbsTemp();
    CUnitSelection::UpdateCurrentSelectionsJson(szJson);

    CLogUIInput form("Fuzz");
    form.Add("Gauge SN", "A-17", 12);
    form.Add("Reference", TFormattedNumeric<double>(PressureFormatter(), 14.7));
    form.Add("Gas", "Helium", std::vector<CStr>{"Helium", "Nitrogen"});
    form.Add("Offset", -1.0, 1.0, 3, "", 0.25);
    form.UpdateValuesFromJson(szJson);
    NFuzz::Check(IsUtf8(form.GetString("Gauge SN")) && IsUtf8(form.GetString("Gas")),
                 "a form takes only UTF-8");
    NFuzz::Check(std::isfinite(form.GetDouble("Reference")) && std::isfinite(form.GetDouble("Offset")),
                 "a form takes only finite numbers");
    form.InvalidFields();
    return 0;
}
