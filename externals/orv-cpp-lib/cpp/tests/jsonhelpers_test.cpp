#include "base/jsonhelpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {
const double cdNaN = std::numeric_limits<double>::quiet_NaN();
const double cdInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(JsonHelpers, WriterTexts) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("v", ToJson<double>(a, {1.5, cdNaN, 2, cdInf, -cdInf}), a);
    doc.AddMember("e", ToJson<double>(a, {}), a);
    doc.AddMember("s", ToJson(a, CStr("\"q\"\\ µ")), a);
    doc.AddMember("i", 3, a);
    doc.AddMember("strs", ToJson(a, std::vector<std::string>{"x", "y"}), a);
    EXPECT_EQ(ToStdString(doc),
              "{\"v\":[1.5,null,2.0,Infinity,-Infinity],\"e\":[],\"s\":\"\\\"q\\\"\\\\ µ\",\"i\":3,"
              "\"strs\":[\"x\",\"y\"]}");
    EXPECT_EQ(ToStdString(doc["v"]), "[1.5,null,2.0,Infinity,-Infinity]");
}

// Texts are written as UTF-8 that every reader decodes: bytes that are not UTF-8 become U+FFFD,
// one for each ill-formed part; valid UTF-8, control characters among it, stays as it is.
TEST(JsonHelpers, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    const struct {
        std::string szText;
        const char *cszJson;
    } acCases[] = {
        {"caf\xe9", "\"caf\xef\xbf\xbd\""},
        {"\xff\xfe two", "\"\xef\xbf\xbd\xef\xbf\xbd two\""},
        {"cut \xe2\x82", "\"cut \xef\xbf\xbd\""},
        {"\xe2\x82\xac 5 \xc2\xb0"
         "C",
         "\"\xe2\x82\xac 5 \xc2\xb0"
         "C\""},
        {"tab\tand\x01", "\"tab\\tand\\u0001\""},
    };
    for (const auto &c : acCases) {
        rapidjson::Document doc;
        EXPECT_EQ(ToStdString(ToJson(doc.GetAllocator(), c.szText)), c.cszJson) << c.szText;
        EXPECT_EQ(ToStdString(ToJson(doc.GetAllocator(), CStr(c.szText))), c.cszJson) << c.szText;
    }
}

TEST(JsonHelpers, NonFiniteTokensAreWrittenButNotRead) {
    rapidjson::Document doc;
    doc.SetDouble(cdNaN);
    EXPECT_EQ(ToStdString(doc), "NaN");
    EXPECT_FALSE(IsJsonValid("NaN"));
    EXPECT_FALSE(IsJsonValid("[Infinity]"));
    EXPECT_TRUE(IsJsonValid("[1e308]"));
}

TEST(JsonHelpers, ZeroBytes) {
    rapidjson::Document doc;
    auto& a = doc.GetAllocator();
    std::string szWithZero("a\0b", 3);
    doc.SetArray();
    doc.PushBack(ToJson(a, CStr(szWithZero)), a);
    doc.PushBack(ToJson(a, szWithZero), a);
    EXPECT_EQ(ToStdString(doc), "[\"a\",\"a\\u0000b\"]");
}

TEST(JsonHelpers, ParsingIsStrict) {
    EXPECT_FALSE(IsJsonValid(""));
    EXPECT_FALSE(IsJsonValid("[1,]"));
    EXPECT_FALSE(IsJsonValid("{} {}"));
    EXPECT_FALSE(IsJsonValid("// c\n{}"));
    EXPECT_TRUE(IsJsonValid("{\"a\":[1,2.5,\"x\"]}"));
    rapidjson::Document doc = ParseJson("{\"a\":");
    EXPECT_TRUE(doc.HasParseError());
    EXPECT_EQ(ToStdString(doc), "null");
    EXPECT_EQ(ToStdString(ParseJson("{\"b\":2,\"a\":1.0}")), "{\"b\":2,\"a\":1.0}");
}

// RapidJSON reads 9e308 as infinity, which the writer would write as a token no reader takes: a
// number beyond the range of a double is a parse error at that number.
TEST(JsonHelpers, NumbersBeyondDoubleRangeAreParseErrors) {
    struct SCase {
        const char* cszJson;
        size_t uiOffset;
    };
    const SCase acCases[] = {
        {"9e308", 0},
        {"[1,-9e308]", 3},
        {"{\"Gas\":\"He\",\"p\":1.8e308}", 16},
        {"[0,99999999999999999999e300]", 3},
        {"[999.9e306]", 1},
        {"[-0.5e309]", 1},
        {"[1e99999999999999999999999]", 1}, // refused by the reader itself
        {"[1e400]", 1},                     // refused by the reader itself
    };
    for (const SCase& c : acCases) {
        const rapidjson::Document doc = ParseJson(c.cszJson);
        EXPECT_TRUE(doc.HasParseError()) << c.cszJson;
        EXPECT_EQ(doc.GetParseError(), rapidjson::kParseErrorNumberTooBig) << c.cszJson;
        EXPECT_EQ(doc.GetErrorOffset(), c.uiOffset) << c.cszJson;
    }
    // The largest double and numbers that round into range stay numbers; what the writer writes
    // from a parsed text parses again.
    for (const char* csz : {"[1.7976931348623157e308]", "[-1.7976931348623157e308]", "[1e-400]", "[-0.0]"}) {
        const rapidjson::Document doc = ParseJson(csz);
        ASSERT_FALSE(doc.HasParseError()) << csz;
        EXPECT_TRUE(std::isfinite(doc[0].GetDouble())) << csz;
        EXPECT_FALSE(ParseJson(ToStdString(doc)).HasParseError()) << csz;
    }
    // Errors earlier in the text keep their own code.
    EXPECT_EQ(ParseJson("[x, 9e308]").GetParseError(), rapidjson::kParseErrorValueInvalid);
}

// Doubles are written as the closest of their shortest forms, with RapidJSON's layout: a point
// and a zero for integral values up to 21 digits, plain decimals down to 1e-6, exponents beyond
// without a plus sign. Digits of the first cases from /usr/bin/python3: json.dumps of the float32
// values widened and of the doubles.
TEST(JsonHelpers, DoublesAreWrittenAsTheClosestOfTheirShortestForms) {
    const struct {
        double d;
        const char* cszJson;
    } aCases[] = {
        {double(24.45f), "24.450000762939453"}, // RapidJSON's own conversion: ...454
        {double(20.02f), "20.020000457763672"}, // ...673
        {double(14.7f), "14.699999809265137"},
        {double(0.1f), "0.10000000149011612"},
        {double(36.7f), "36.70000076293945"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-123.456, "-123.456"},
        {2.0, "2.0"},
        {-0.0, "-0.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e21"},
        {1.5e22, "1.5e22"},
        {1.5e-6, "0.0000015"},
        {1.5e-7, "1.5e-7"},
        {-2.5e-300, "-2.5e-300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
    };
    for (const auto& c : aCases) {
        rapidjson::Document doc;
        doc.SetDouble(c.d);
        EXPECT_EQ(ToStdString(doc), c.cszJson);
        EXPECT_EQ(ParseJson(c.cszJson).GetDouble(), c.d) << c.cszJson;
    }
}

// Numbers are read correctly rounded, so that what the writer writes reads back as the same
// number. Bits from /usr/bin/python3: struct.unpack('<Q', struct.pack('<d', float(text))).
TEST(JsonHelpers, NumbersReadCorrectlyRoundedAndBackAsWritten) {
    struct SCase {
        const char* cszJson;
        uint64_t uiBits;
    };
    const SCase acCases[] = {
        {"[2.2250738585072011e-308]", 0x000fffffffffffffu}, // the default reader gives 0x0010000000000000
        {"[5555555555555550000009966217342048039358e8]", 0x49d853fe40b3c240u},
        {"[0.1]", 0x3fb999999999999au},
        {"[9007199254740993]", 0x4340000000000000u},
    };
    for (const SCase& c : acCases) {
        const rapidjson::Document doc = ParseJson(c.cszJson);
        ASSERT_FALSE(doc.HasParseError()) << c.cszJson;
        const double d = doc[0].GetDouble();
        uint64_t uiBits = 0;
        std::memcpy(&uiBits, &d, sizeof uiBits);
        EXPECT_EQ(uiBits, c.uiBits) << c.cszJson;
        const std::string szWritten = ToStdString(doc);
        EXPECT_EQ(ToStdString(ParseJson(szWritten)), szWritten) << c.cszJson;
    }
    // Integers stay integers as far as 64 bits reach; numbers too small for a double become 0.
    EXPECT_EQ(ToStdString(ParseJson("[-9223372036854775808,18446744073709551615,-0,0,7]")),
              "[-9223372036854775808,18446744073709551615,0,0,7]");
    const rapidjson::Document doc =
        ParseJson("[18446744073709551616,-9223372036854775809,-1e-400,2e-324,1E2]");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_TRUE(doc[0].IsDouble() && doc[1].IsDouble() && doc[4].IsDouble());
    EXPECT_EQ(doc[0].GetDouble(), 18446744073709551616.0);
    EXPECT_EQ(doc[1].GetDouble(), -9223372036854775809.0);
    EXPECT_TRUE(doc[2].GetDouble() == 0 && std::signbit(doc[2].GetDouble()));
    EXPECT_TRUE(doc[3].GetDouble() == 0 && !std::signbit(doc[3].GetDouble()));
    EXPECT_EQ(doc[4].GetDouble(), 100.0);
    // Seventeen-digit texts that RapidJSON's own reading takes one or more units off.
    for (const char* csz :
         {"916.24910244320472", "226.34816282629126", "1770.6091135010133", "-2.0318260214001713e-126"})
        EXPECT_EQ(ParseJson(std::string("[") + csz + "]")[0].GetDouble(), std::strtod(csz, nullptr)) << csz;
}

TEST(JsonHelpers, SchemaVerdicts) {
    const std::string cszSchema =
        "{\"type\":\"object\",\"patternProperties\":{\"^.*$\":{\"type\":\"integer\"}}}";
    struct SCase {
        const char* cszDoc;
        bool fValid;
    } aCases[] = {
        {"{\"Pressure\":21}", true},     {"{\"Pressure\":\"21\"}", false},
        {"{\"Pressure\":21.5}", false},  {"[1]", false},
        {"{\"Big\":9007199254740993}", true},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(IsJsonValid(ParseJson(c.cszDoc), cszSchema), c.fValid) << c.cszDoc;
    rapidjson::Document doc = ParseJson("{\"x\":{\"Pressure\":1}}");
    EXPECT_TRUE(IsJsonValid(doc["x"], cszSchema));
    EXPECT_FALSE(IsJsonValid(ParseJson("{}"), "not json"));
}

// "const" holds wherever a schema may stand, also beside an "enum" of its own; a property that is
// named "const" is no keyword.
TEST(JsonHelpers, SchemaConstHolds) {
    const std::string cszSchema =
        "{\"type\":\"object\",\"properties\":{\"kind\":{\"const\":\"graph\"},"
        "\"list\":{\"type\":\"array\",\"items\":{\"anyOf\":[{\"const\":1},{\"const\":[2]}]}},"
        "\"pick\":{\"enum\":[\"a\",\"b\"],\"const\":\"b\"},"
        "\"const\":{\"type\":\"string\"}}}";
    struct SCase {
        const char *cszDoc;
        bool fValid;
    } aCases[] = {
        {"{\"kind\":\"graph\",\"list\":[1,[2]],\"pick\":\"b\",\"const\":\"x\"}", true},
        {"{\"kind\":\"bogus\"}", false},
        {"{\"list\":[3]}", false},
        {"{\"list\":[[2,2]]}", false},
        {"{\"pick\":\"a\"}", false},
        {"{\"const\":1}", false},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(IsJsonValid(ParseJson(c.cszDoc), cszSchema), c.fValid) << c.cszDoc;
}

// Texts from outside may nest without end: a bounded depth is refused, never a crashed process.
TEST(JsonHelpers, DeepNestingIsAParseErrorNotACrash) {
    const std::string cszDeep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(IsJsonValid(cszDeep));
    rapidjson::Document doc = ParseJson(cszDeep);
    EXPECT_TRUE(doc.HasParseError());
    EXPECT_EQ(doc.GetErrorOffset(), 1000u); // the first bracket beyond the limit
    EXPECT_FALSE(IsJsonValid(ParseJson("{}"), "{\"not\":" + cszDeep + "}"));

    // At the limit a document is still read, written and validated; brackets in strings, or after
    // the first zero byte, do not count.
    const std::string cszAtLimit = std::string(1000, '[') + std::string(1000, ']');
    rapidjson::Document docAtLimit = ParseJson(cszAtLimit);
    ASSERT_FALSE(docAtLimit.HasParseError());
    EXPECT_EQ(ToStdString(docAtLimit), cszAtLimit);
    EXPECT_TRUE(IsJsonValid(docAtLimit, "{\"type\":\"array\"}"));
    const std::string cszInString = "[\"" + std::string(5000, '{') + "\\\"" + std::string(5000, '[') + "\"]";
    EXPECT_TRUE(IsJsonValid(cszInString));
    EXPECT_TRUE(IsJsonValid(std::string("[1]\0", 4) + cszDeep));
    // A syntax error before the limit is the error reported.
    rapidjson::Document docBad = ParseJson("[[x" + cszDeep);
    EXPECT_EQ(docBad.GetErrorOffset(), 2u);
}
