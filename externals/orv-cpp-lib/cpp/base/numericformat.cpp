/*
 * Applies a number format to an output stream and describes the same format as JSON. The stream
 * operator only sets state and prints nothing, so the number must be written right after it.
 * ToJson and JsonSchema describe one object shape and have to change together.
 */
#include "base/numericformat.h"

#include "base/jsonhelpers.h"

std::ostream& operator<<(std::ostream& os, const CNumericFormat& fmt) {
    if (fmt.GetStyle() == CNumericFormat::ceFixed)
        os.setf(std::ios::fixed, std::ios::floatfield);
    else if (fmt.GetStyle() == CNumericFormat::ceScientific)
        os.setf(std::ios::scientific, std::ios::floatfield);
    // The width lasts for the next formatted output only, while notation and precision stay set on
    // the stream.
    os.width(fmt.GetWidth());
    os.precision(fmt.GetPrecision());
    return os;
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CNumericFormat& cData) {
    const char* cszStyle = cData.GetStyle() == CNumericFormat::ceScientific          ? "scientific"
                           : cData.GetStyle() == CNumericFormat::ceFixedOrScientific ? "fixedorscientific"
                                                                                     : "fixed";
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("width", cData.GetWidth(), rAlloc);
    val.AddMember("precision", cData.GetPrecision(), rAlloc);
    val.AddMember("style", ToJson(rAlloc, std::string(cszStyle)), rAlloc);
    // The exponent members matter only when the notation depends on the value.
    if (cData.GetStyle() == CNumericFormat::ceFixedOrScientific) {
        val.AddMember("expmin", cData.GetExpMin(), rAlloc);
        val.AddMember("expmax", cData.GetExpMax(), rAlloc);
        val.AddMember("expprecision", cData.GetExpPrecision(), rAlloc);
    }
    return val;
}

std::string NNumericFormat::JsonSchema() {
    // Unknown members are refused, so a member added to ToJson must be listed here too. The
    // exponent members are not required because ToJson leaves them out for two of the styles.
    return "{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"width\": {\"type\": "
           "\"integer\"},    \"precision\": {\"type\": \"integer\"},    \"style\": {        \"type\": "
           "\"string\","
           "        \"enum\": [\"fixedorscientific\", \"scientific\", \"fixed\"]},    \"expmin\": {\"type\": "
           "\"number\"},    \"expmax\": {\"type\": \"number\"},    \"expprecision\": {\"type\": \"integer\"} "
           "   },"
           "\"required\":[\"width\", \"precision\", \"style\"]}";
}
