// Reading DFT model files: the exact byte layout of both header forms, the header's matching
// rules, and files refused whole.

#include "dfttest.h"
#include "sorption/dftmodel.h"
#include "sorption/dftmodelspecbase.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;

// The byte layouts below are written out by hand from the file format, field by field; the
// doubles are their IEEE-754 bit patterns, least significant byte first.

// Version 1: fixed Latin-1 text fields. Porosity, classical, cylinder, bath temperature 77.
// clang-format off
const std::string cszVersion1 =
    Hex("01"                                              // version
        "0000 0100 0100"                                  // category porosity, type classical, geometry cylinder
        "0000000000405340"                                // 77.0
        "4e320000") +                                     // gas "N2", NUL-padded to 4 bytes
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd" +          // identifier filling all 40 bytes, no NUL
    Hex("4e4c444654") + Zeros(40 - 5) +                   // type name "NLDFT"
    Hex("506f726573203c20323020c5") + Zeros(128 - 12) +   // description "Pores < 20 \xC5" (Latin-1 Å)
    Hex("000000000000e03f"                                // minimum filling density 0.5
        "02000000"                                        // 2 pressures
        "000000000000d03f 000000000000e03f"               // 0.25 0.5
        "03000000"                                        // 3 classes
        "0000000000000040 0000000000001040 0000000000002040" // 2 4 8
        "02000000 03000000"                               // kernel 2 x 3
        "000000000000f03f 0000000000000040 0000000000000840" // 1 2 3
        "0000000000001040 0000000000001440 0000000000001840" // 4 5 6
        "ffff");                                          // ignored
// clang-format on

// Version 2: texts in the binary CStr form (tag e0, version 1, byte size, UTF-16 units, NUL).
// Surface energy, DFT, slit, bath temperature 87.25.
const std::string cszVersion2 = Hex("02"
                                    "0100 0000 0000"
                                    "0000000000d05540"                           // 87.25
                                    "e0 0100 06000000 4100 7200 0000"            // gas "Ar"
                                    "e0 0100 00000000"                           // identifier ""
                                    "e0 0100 08000000 4400 4600 5400 0000"       // type name "DFT"
                                    "e0 0100 08000000 3500 2000 c500 0000"       // description "5 Å"
                                    "0000000000000000"                           // minimum filling density 0
                                    "01000000 000000000000f03f"                  // 1 pressure: 1
                                    "02000000 000000000000f83f 0000000000000840" // 2 classes: 1.5 3
                                    "01000000 02000000"                          // kernel 1 x 2
                                    "000000000000c03f 000000000000e83f");        // 0.125 0.75

// The same files as the writer describes them.
SModelFile Version1() {
    // The fields must encode to the hand-written bytes of cszVersion1 up to its two trailing
    // bytes, because the test of version 1 compares the two. A change here needs the same change
    // there.
    SModelFile f;
    f.ubVersion = 1;
    f.uiCategory = 0;
    f.uiType = 1;
    f.uiGeometry = 1;
    f.dBathTemperature = 77;
    f.szGas = "N2";
    // 26 letters, 10 digits and 4 more letters make exactly 40 characters, so the field has no
    // room for a NUL. A reader that relied on a terminator would run on into the type name.
    f.szIdentifier = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    f.szTypeName = "NLDFT";
    // Version 1 texts go into the file byte for byte, so Å is given here as the single Latin-1
    // byte C5. Reading turns it into the two UTF-8 bytes C3 85.
    f.szDescription = "Pores < 20 \xC5";
    f.dRhoMin = 0.5;
    f.vdPressures = {0.25, 0.5};
    f.vdClasses = {2, 4, 8};
    // Row by row: 1 2 3 belong to pressure 0.25 and 4 5 6 to pressure 0.5, one value for each
    // class.
    f.vdKernel = {1, 2, 3, 4, 5, 6};
    return f;
}

SModelFile Version2() {
    // Type and geometry are left at their defaults, which must be written as 0 for the bytes to
    // equal cszVersion2.
    SModelFile f;
    f.ubVersion = 2;
    f.uiCategory = 1;
    f.dBathTemperature = 87.25;
    f.szGas = "Ar";
    f.szIdentifier = "";
    f.szTypeName = "DFT";
    // Unlike version 1, the text is UTF-8 here and the writer converts it to UTF-16. "5 Å" becomes
    // three units and a NUL, which gives the byte size 8 in cszVersion2.
    f.szDescription = "5 \xC3\x85";
    f.dRhoMin = 0;
    f.vdPressures = {1};
    f.vdClasses = {1.5, 3};
    f.vdKernel = {0.125, 0.75};
    return f;
}

// Checks that a refused file leaves no partial data behind: counts, kernel and header values all
// read as empty or zero. The file name is left out because a refused model still keeps it.
void ExpectNothingLoaded(const CDFTModel &m) {
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.GetStatus(), CDFTModel::ceCannotReadFile);
    EXPECT_EQ(m.NumPressures(), 0u);
    EXPECT_EQ(m.NumClasses(), 0u);
    EXPECT_EQ(m.Adsorption().Rows(), 0u);
    EXPECT_EQ(m.Adsorption().Columns(), 0u);
    // Index 0 is already past the end in an empty model, so this also checks that the accessor
    // answers 0 there.
    EXPECT_EQ(m.QuantityAds(0), 0);
    EXPECT_EQ(m.GetRhoMin(), 0);
    // This holds even where the fault lies in the body and the header alone would read well: the
    // model drops the header it has already read.
    EXPECT_FALSE(m.GetModelSpec().IsValid());
    EXPECT_EQ(std::string(m.GetModelSpec().Gas()), "");
    EXPECT_EQ(m.GetModelSpec().BathTemperature(), 0);
}

} // namespace

TEST(DFTModelFile, Version1ReadFieldByField) {
    CModelFolder folder;
    const std::string szPath = WriteBytes(folder.Dir().Path(), "v1.dft", cszVersion1);
    // The braces matter: with parentheses, CDFTModel m(CStr(szPath)) would declare a function m
    // with a parameter szPath, not a model.
    const CDFTModel m{CStr(szPath)};
    // ASSERT ends the test here on failure, so the checks below never index the rows of an empty
    // kernel.
    ASSERT_TRUE(m.IsValid()) << m.GetReadError();
    EXPECT_EQ(m.GetReadError(), ceDFTReadOK);
    const CDFTModelSpecBase &rSpec = m.GetModelSpec();
    EXPECT_TRUE(rSpec.IsValid());
    EXPECT_EQ(rSpec.Category(), ceDFTCategoryPorosity);
    EXPECT_EQ(rSpec.Type(), ceDFTTypeClassical);
    EXPECT_EQ(rSpec.Geometry(), ceDFTGeometryCylinder);
    EXPECT_EQ(rSpec.BathTemperature(), 77.0);
    EXPECT_EQ(std::string(rSpec.Gas()), "N2");
    EXPECT_EQ(std::string(rSpec.Identifier()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    EXPECT_EQ(std::string(rSpec.GetTypeName()), "NLDFT");
    EXPECT_EQ(std::string(rSpec.GetDescription()), "Pores < 20 \xC3\x85"); // stored as UTF-8
    EXPECT_EQ(std::string(rSpec.GetFileName()), szPath);
    // The version byte 1 in the file is the layout of the header and does not show up as the DFT
    // version, which stays unset after reading.
    EXPECT_EQ(rSpec.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersionUnset);

    EXPECT_EQ(m.GetRhoMin(), 0.5);
    EXPECT_EQ(Values(m.Adsorption()[0]), (VD{1, 2, 3}));
    EXPECT_EQ(Values(m.Adsorption()[1]), (VD{4, 5, 6}));
    EXPECT_EQ(m.NumPressures(), 2u);
    EXPECT_EQ(m.Pressure(0), 0.25);
    EXPECT_EQ(m.Pressure(1), 0.5);
    EXPECT_EQ(m.Pressure(2), 0); // past the end
    EXPECT_EQ(m.NumClasses(), 3u);
    EXPECT_EQ(m.Class(0), 2);
    EXPECT_EQ(m.Class(2), 8);
    EXPECT_EQ(m.Class(3), 0);
    // Reading brings in no measured isotherm. Quantities stay 0 and the Include lists below stay
    // empty until Configure matches the model to measured points.
    EXPECT_EQ(m.QuantityAds(0), 0);
    EXPECT_EQ(m.QuantityAds(1), 0);
    EXPECT_EQ(m.GetPressBounds().Include.size(), 0u);
    EXPECT_EQ(m.GetClassBounds().Include.size(), 0u);
    EXPECT_FALSE(m.IsDualModel());
    EXPECT_EQ(m.GetCategory(), ceDFTCategoryPorosity);
    EXPECT_EQ(m.Geometry(2), ceDFTGeometryCylinder);

    // Density = K / w * 1e8 / 22414 / 10000 * 4 (cylinder); by hand with /usr/bin/python3:
    // 2/4*1e8/22414/10000*4 and 6/8*1e8/22414/10000*4.
    EXPECT_DOUBLE_EQ(m.Density(0, 1), 0.892299455697332);
    // Row 1, class 2: kernel value 6 over width 8 gives 0.75, and 0.75 * 1e8 / 22414 / 10000 * 4 =
    // 30000 / 22414, about 1.3384.
    EXPECT_DOUBLE_EQ(m.Density(1, 2), 1.338449183545998);
    // Two pressures and three classes make row 2 and, in the next check, column 3 the first
    // indices past the end; either one alone gives 0.
    EXPECT_EQ(m.Density(2, 0), 0);
    EXPECT_EQ(m.Density(0, 3), 0);
    // Pore volume = area / 4 * w * 1e-4.
    EXPECT_DOUBLE_EQ(m.IncrementalVolume(1, 10), 0.001);
    // Class 2 is 8 wide: 10 / 4 * 8 * 1e-4 = 0.002. Class 1, half as wide, gives half the volume
    // for the same area.
    EXPECT_DOUBLE_EQ(m.IncrementalVolume(2, 10), 0.002);

    // The header alone, from the path and from a stream.
    const CDFTModelSpecBase specFile{CStr(szPath)};
    // The header constructor accepts the same path without looking at the pressures, classes or
    // kernel behind the header.
    EXPECT_TRUE(specFile.IsValid());
    EXPECT_EQ(std::string(specFile.GetDescription()), "Pores < 20 \xC3\x85");
    std::istringstream is(cszVersion1);
    const CDFTModelSpecBase specStream(is, "named");
    EXPECT_TRUE(specStream.IsValid());
    // A stream has no path of its own, so the name is the one passed to the constructor.
    EXPECT_EQ(std::string(specStream.GetFileName()), "named");
    EXPECT_EQ(std::string(specStream.GetTypeName()), "NLDFT");
    // 15 is the version byte, three 2-byte values and an 8-byte temperature (1 + 6 + 8); 212 is
    // the four text fields (4 + 40 + 40 + 128). The stream must be left at the first byte of the
    // body.
    EXPECT_EQ(is.tellg(), 15 + 212); // the header and nothing more

    // The writer produces the same bytes.
    EXPECT_EQ(FileBytes(Version1()), cszVersion1.substr(0, cszVersion1.size() - 2));
}

TEST(DFTModelFile, Version2ReadFieldByField) {
    CModelFolder folder;
    const std::string szPath = WriteBytes(folder.Dir().Path(), "v2.dft", cszVersion2);
    const CDFTModel m{CStr(szPath)};
    ASSERT_TRUE(m.IsValid()) << m.GetReadError();
    const CDFTModelSpecBase &rSpec = m.GetModelSpec();
    EXPECT_EQ(rSpec.Category(), ceDFTCategorySurfaceEnergy);
    EXPECT_EQ(rSpec.Type(), ceDFTTypeDFT);
    EXPECT_EQ(rSpec.Geometry(), ceDFTGeometrySlit);
    // 87.25, like the other numbers in the two hand-written files, has an exact binary form, so
    // plain equality is right here.
    EXPECT_EQ(rSpec.BathTemperature(), 87.25);
    EXPECT_EQ(std::string(rSpec.Gas()), "Ar");
    EXPECT_EQ(std::string(rSpec.Identifier()), "");
    EXPECT_EQ(std::string(rSpec.GetTypeName()), "DFT");
    EXPECT_EQ(std::string(rSpec.GetDescription()), "5 \xC3\x85");
    EXPECT_EQ(m.GetRhoMin(), 0);
    EXPECT_EQ(Values(m.Adsorption()[0]), (VD{0.125, 0.75}));
    EXPECT_EQ(m.Adsorption().Rows(), 1u);
    EXPECT_EQ(m.Pressure(0), 1);
    EXPECT_EQ(m.Class(0), 1.5);
    EXPECT_EQ(m.Class(1), 3);
    EXPECT_EQ(m.GetCategory(), ceDFTCategorySurfaceEnergy);
    // The kernel value at this place is 0.125, not 0, so the zero comes from the category and not
    // from the data.
    EXPECT_EQ(m.Density(0, 0), 0); // no density for adsorption energies
    // This file has no ignored tail, so the whole string must match.
    EXPECT_EQ(FileBytes(Version2()), cszVersion2);
}

// Each case reads the header from its bytes, then asks for one gas and one temperature.
TEST(DFTModelFile, HeaderTextsAndMatches) {
    struct SCase {
        const char *cszName;
        std::string szHeader;
        const char *cszGas; // as read
        const char *cszAskGas;
        bool fGasMatch;
        double dAskTemperature;
        bool fTemperatureMatch;
    };
    // Only a header is built, with no body after it. That lets the loop below test that reading
    // stops exactly at its end.
    const auto Header = [](uint8_t ubVersion, const std::string &szGas) {
        SModelFile f;
        f.ubVersion = ubVersion;
        f.szGas = szGas;
        f.dBathTemperature = 77;
        return HeaderBytes(f);
    };
    // The count 3 of the 8-bit form leaves out the closing NUL, whereas the byte size of the
    // UTF-16 form includes it. The three texts that follow are empty and in the newer form, so
    // both forms occur within one header.
    const std::string szLegacyTexts = Hex("68577605 03000000 4ec53200") + // "N\xC5" "2" in the 8-bit form
                                      Hex("e0 0100 00000000 e0 0100 00000000 e0 0100 00000000");
    SModelFile legacy;
    legacy.dBathTemperature = 77;
    // Ready-made bytes take the place of all four texts, since the gas has to be in another form
    // than the other three.
    legacy.oszRawTexts = szLegacyTexts;
    // The temperatures asked bracket the tolerance around 77: 75.5 and 78.5 match, 75 and 79 do
    // not. Gas names match regardless of case, but a trailing blank on either side counts as a
    // difference. The Å literals are split before the "2" because a hex escape takes in every hex
    // digit that follows it.
    const SCase acCases[] = {
        {"fixed field N2 NUL NUL", Hex("01 0000 0000 0000 0000000000405340 4e320000") + Zeros(208), "N2",
         "N2", true, 75.5, true},
        {"binary text N2", Header(2, "N2"), "N2", "N2", true, 78.5, true},
        {"version 0 like 1", Header(0, "N2"), "N2", "N2", true, 77, true},
        {"lower case in the file", Header(2, "n2"), "n2", "N2", true, 75, false},
        {"lower case asked", Header(1, "AR"), "AR", "ar", true, 79, false},
        {"trailing blank in the file", Header(2, "N2 "), "N2 ", "N2", false, 77, true},
        {"trailing blank asked", Header(2, "N2"), "N2", "N2 ", false, 77, true},
        {"other gas", Header(2, "Ar"), "Ar", "N2", false, 77, true},
        {"Latin-1 in the legacy binary form", HeaderBytes(legacy),
         "N\xC3\x85"
         "2",
         "n\xC3\x85"
         "2",
         true, 77, true},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        std::istringstream is(c.szHeader);
        const CDFTModelSpecBase spec(is, "header");
        ASSERT_TRUE(spec.IsValid()) << spec.GetReadError();
        EXPECT_EQ(std::string(spec.Gas()), c.cszGas);
        EXPECT_EQ(spec.IsGasMatch(c.cszAskGas), c.fGasMatch);
        EXPECT_EQ(spec.IsTemperatureMatch(c.dAskTemperature), c.fTemperatureMatch);
        // Bytes left over would show up in peek, and reading too far would already have failed the
        // validity check above, so together the two pin down the exact length.
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()); // the whole header, exactly
    }
}

// Two levels of comparison: IsBasicCompatible looks at category, type and geometry, and equality
// also needs the same identifier, regardless of case.
TEST(DFTModelFile, HeaderComparisons) {
    CDFTModelSpecBase base;
    base.SetParams(ceDFTCategoryPorosity, ceDFTTypeDFT, ceDFTGeometrySlit, 77, "N2", "Carbon-Slit");
    struct SCase {
        const char *cszName;
        EDFTCategory eCategory;
        EDFTType eType;
        EDFTGeometry eGeometry;
        const char *cszIdentifier;
        bool fBasicCompatible;
        // Held as a number, 1 or 0, so that the expected result of != can be computed from it as 1
        // - uiEqual.
        uint16_t uiEqual;
    };
    const SCase acCases[] = {
        {"same", ceDFTCategoryPorosity, ceDFTTypeDFT, ceDFTGeometrySlit, "Carbon-Slit", true, 1},
        {"identifier in other case", ceDFTCategoryPorosity, ceDFTTypeDFT, ceDFTGeometrySlit, "CARBON-slit",
         true, 1},
        {"other identifier", ceDFTCategoryPorosity, ceDFTTypeDFT, ceDFTGeometrySlit, "Carbon-Slit ", true, 0},
        {"other category", ceDFTCategorySurfaceEnergy, ceDFTTypeDFT, ceDFTGeometrySlit, "Carbon-Slit", false,
         0},
        {"other type", ceDFTCategoryPorosity, ceDFTTypeClassical, ceDFTGeometrySlit, "Carbon-Slit", false, 0},
        {"other geometry", ceDFTCategoryPorosity, ceDFTTypeDFT, ceDFTGeometryCylinder, "Carbon-Slit", false,
         0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CDFTModelSpecBase other;
        // Temperature 300 and gas "Ar" differ from the base's 77 and "N2" in every case, and still
        // "same" must compare equal: neither takes part in the comparison.
        other.SetParams(c.eCategory, c.eType, c.eGeometry, 300, "Ar", c.cszIdentifier);
        EXPECT_EQ(base.IsBasicCompatible(other), c.fBasicCompatible);
        EXPECT_EQ(base == other, c.uiEqual);
        EXPECT_EQ(base != other, 1 - c.uiEqual);
    }
    EXPECT_TRUE(CDFTModelSpecBase::AreStringsEqual("N2", "n2"));
    EXPECT_FALSE(CDFTModelSpecBase::AreStringsEqual("N2", "N2 "));
    EXPECT_TRUE(CDFTModelSpecBase::AreStringsEqual("", ""));
}

// The DFT version belongs to the object and not to the model it describes: copying starts without
// one, and assigning or reading leaves the target's own in place.
TEST(DFTModelFile, CopyDoesNotCarryTheVersion) {
    CDFTModelSpecBase spec;
    spec.SetParams(ceDFTCategorySurfaceEnergy, ceDFTTypeClassical, ceDFTGeometryCylinder, 87.3, "Ar", "X");
    spec.SetDFTVersion3(true);
    EXPECT_EQ(spec.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersion3);
    const CDFTModelSpecBase copy(spec);
    EXPECT_EQ(copy.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersionUnset);
    EXPECT_EQ(copy.Category(), ceDFTCategorySurfaceEnergy);
    EXPECT_EQ(copy.Type(), ceDFTTypeClassical);
    EXPECT_EQ(copy.Geometry(), ceDFTGeometryCylinder);
    EXPECT_EQ(copy.BathTemperature(), 87.3);
    EXPECT_EQ(std::string(copy.Identifier()), "X");
    // The two versions differ here, 3 against unset, so equality must not depend on the version.
    EXPECT_EQ(copy == spec, 1);

    CDFTModelSpecBase assigned;
    // Version 2 differs both from the source's version 3 and from unset, so the check after the
    // assignment can tell a kept version from a copied or cleared one.
    assigned.SetDFTVersion3(false);
    assigned = spec;
    EXPECT_EQ(assigned.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersion2); // its own, kept
    EXPECT_EQ(std::string(assigned.Gas()), "Ar");

    // Reading keeps the version too; SetParamDefaults clears it.
    std::istringstream is(HeaderBytes(SModelFile()));
    EXPECT_TRUE(assigned.ReadFromStream(is));
    EXPECT_EQ(assigned.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersion2);
    // The gas changes from "Ar" to "N2", which proves that the read replaced the contents while
    // the version survived.
    EXPECT_EQ(std::string(assigned.Gas()), "N2");
    assigned.SetParamDefaults();
    EXPECT_EQ(assigned.GetDFTVersion(), CDFTModelSpecBase::ceDFTVersionUnset);
    EXPECT_FALSE(assigned.IsValid());
}

TEST(DFTModelFile, FailedStreamIsNotRead) {
    std::istringstream is(HeaderBytes(SModelFile()));
    // The bytes themselves are sound, so a refusal can come only from the state of the stream.
    is.setstate(std::ios::failbit);
    const CDFTModelSpecBase spec(is, "x");
    EXPECT_FALSE(spec.IsValid());
    // tellg answers -1 while failbit is set, so the state is cleared first. Position 0 then shows
    // that no byte was consumed.
    is.clear();
    EXPECT_EQ(is.tellg(), 0);
}

// Every refused file leaves the model empty and says why; the header constructor refuses the
// same files when the fault lies in the header.
TEST(DFTModelFile, RefusedFilesLoadNothing) {
    CModelFolder folder;
    NDFTTest::SSyntheticKernel k;
    k.vdWidths = {5, 10, 20};
    k.vdPressures = {0.1, 0.5, 0.9};
    // Three classes and three pressures give a 3 x 3 kernel. Each broken file is this one with a
    // single named defect.
    const SModelFile sound = ModelFile(k);
    // Returns a function that writes the file only when its case runs. All broken cases share the
    // name broken.dft, so writing them while the table is built would leave just the last defect
    // on disk. The defect is captured by value because the parameter is gone once Broken returns.
    const auto Broken = [&](EDefect eDefect) {
        return [&sound, &folder, eDefect] {
            return WriteBytes(folder.Dir().Path(), "broken.dft", BrokenFileBytes(sound, eDefect));
        };
    };
    struct SCase {
        const char *cszName;
        std::function<std::string()> fnPath;
        EDFTReadError eError;
        // True where the fault lies behind the header: CDFTModelSpecBase then accepts the file
        // that CDFTModel refuses.
        bool fHeaderValid;
    };
    const SCase acCases[] = {
        {"missing file", [&] { return folder.Dir().File("missing.dft"); }, ceDFTReadCannotOpen, false},
        {"folder", [&] { return folder.Dir().Path(); }, ceDFTReadNotRegularFile, false},
        {"device", [] { return std::string("/dev/null"); }, ceDFTReadNotRegularFile, false},
        {"empty file", [&] { return WriteBytes(folder.Dir().Path(), "empty.dft", ""); }, ceDFTReadHeaderShort,
         false},
        {"cut in the header", Broken(ceCutInHeader), ceDFTReadHeaderShort, false},
        {"category 2", Broken(ceCategoryOutOfRange), ceDFTReadBadHeaderValue, false},
        {"geometry 2", Broken(ceGeometryOutOfRange), ceDFTReadBadHeaderValue, false},
        {"text without CStr tag", Broken(ceTextNotCStr), ceDFTReadBadHeaderValue, false},
        {"infinite bath temperature", Broken(ceInfiniteBathTemperature), ceDFTReadNonFinite, false},
        {"10,000,001 pressures", Broken(cePressuresOverLimit), ceDFTReadCountOverLimit, true},
        {"10,000,001 classes", Broken(ceClassesOverLimit), ceDFTReadCountOverLimit, true},
        {"count larger than the file", Broken(ceCountBeyondFile), ceDFTReadBodyShort, true},
        {"kernel rows = pressures + 1", Broken(ceExtraKernelRow), ceDFTReadShapeMismatch, true},
        {"kernel of 16,000,000 values", Broken(ceKernelTooLarge), ceDFTReadKernelTooLarge, true},
        {"cut inside the kernel", Broken(ceCutInKernel), ceDFTReadBodyShort, true},
        {"NaN in the kernel", Broken(ceNaNInKernel), ceDFTReadNonFinite, true},
        {"classes out of order", Broken(ceClassesOutOfOrder), ceDFTReadOutOfOrder, true},
        {"pressures out of order", Broken(cePressuresOutOfOrder), ceDFTReadOutOfOrder, true},
        {"pore width 0", Broken(ceZeroPoreWidth), ceDFTReadNonPositiveClass, true},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const std::string szPath = c.fnPath();
        const CDFTModel m{CStr(szPath)};
        EXPECT_EQ(m.GetReadError(), c.eError);
        ExpectNothingLoaded(m);
        // The path survives the refusal, so a caller can still say which file failed.
        EXPECT_EQ(std::string(m.GetModelSpec().GetFileName()), szPath);
        const CDFTModelSpecBase spec{CStr(szPath)};
        EXPECT_EQ(spec.IsValid(), c.fHeaderValid);
        // For a fault in the header both classes must give the same reason; for one in the body
        // the header reader reports no error at all.
        EXPECT_EQ(spec.GetReadError(), c.fHeaderValid ? ceDFTReadOK : c.eError);
        EXPECT_EQ(std::string(spec.GetFileName()), szPath);
        // Configure on nothing fails.
        CDFTModel mConfigured{CStr(szPath)};
        // The measured points are well formed, so the failure comes from the empty model. The
        // result is ceBoundaryError and not ceCannotReadFile; the cause of the refusal is told by
        // GetReadError.
        EXPECT_EQ(mConfigured.Configure(VD{0.1, 0.9}, VD{1, 2}, false), CDFTModel::ceBoundaryError);
    }
    // The sound file itself is taken.
    const CDFTModel m{CStr(folder.Write("sound.dft", sound))};
    // Without this check, a fault in the common base file could make the broken cases pass for the
    // wrong reason.
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.Adsorption().Rows(), 3u);
}

// A FIFO without a writer would block an ordinary open for good.
TEST(DFTModelFile, FIFOIsRefusedAtOnce) {
    CModelFolder folder;
    const std::string szFifo = folder.Dir().File("model.fifo");
    ASSERT_EQ(mkfifo(szFifo.c_str(), 0600), 0);
    // The first open happens in a child process, so an open that blocks holds up the child and not
    // the test program itself.
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            const CDFTModel m{CStr(szFifo)};
            const CDFTModelSpecBase spec{CStr(szFifo)};
            // _exit ends the child without running exit handlers or flushing buffers inherited
            // from the parent. Status 0 needs both classes to refuse the FIFO.
            _exit(m.GetReadError() == ceDFTReadNotRegularFile && !spec.IsValid() ? 0 : 1);
        },
        5000);
    // Tells a child that ended by itself from one stopped by a signal; the exit status below has a
    // meaning only in the first case.
    EXPECT_TRUE(r.fExited) << "signal " << r.iSignal;
    EXPECT_EQ(r.iExitStatus, 0);
    // The child can hand back no more than its exit status, so the exact errors and the empty
    // model are checked here in the parent.
    const CDFTModel m{CStr(szFifo)};
    EXPECT_EQ(m.GetReadError(), ceDFTReadNotRegularFile);
    ExpectNothingLoaded(m);
    const CDFTModelSpecBase spec{CStr(szFifo)};
    EXPECT_EQ(spec.GetReadError(), ceDFTReadNotRegularFile);
}
