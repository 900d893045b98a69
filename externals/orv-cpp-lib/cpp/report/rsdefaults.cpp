/*
 * Holds the report style of the whole process (fonts, header, curve and grid settings) and hands
 * out its parts. The getters go through SReportStyleData::Get(), which tries the style file once,
 * on the first call. SetSaveFilename must therefore come before that call to affect loading;
 * afterwards it only changes where Save() writes. SetSplitterFraction is the one setter here that
 * changes the style, and it saves at once.
 */
#include "report/rsdefaults.h"

#include "base/dataarchive.h"
#include "base/regularfilein.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "base/unitsstr.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace NRSDefaults {

const TFormatter<double> DRSBitmapWidth::sm_Formatter(0.1, 7.5, 2.0,
                                                      CNumericFormat(5, 3, CNumericFormat::ceFixed),
                                                      CNumericFormat(0, 3, CNumericFormat::ceFixed),
                                                      fcn_UT_GraphicSize());
const TFormatter<double> DRSBitmapHeight::sm_Formatter(0.1, 7.5, 0.25,
                                                       CNumericFormat(5, 3, CNumericFormat::ceFixed),
                                                       CNumericFormat(0, 3, CNumericFormat::ceFixed),
                                                       fcn_UT_GraphicSize());

namespace {

// A static inside a function is built on first use, so the path is ready even for code that runs
// before main. The reference lets SetSaveFilename assign to it.
CStr &SaveFilename() {
    static CStr s_szPath("reportstyle.dta");
    return s_szPath;
}

CStr &DefaultOrvEmf() {
    static CStr s_szPath("orvlogo.emf");
    return s_szPath;
}

// Replaces the file at cszPath by one holding cszBytes: they go to a file of this process beside
// it first, which then takes the old one's place, so the file never holds a part of them.
bool ReplaceFile(const std::string &cszPath, const std::string &cszBytes) {
    // The process id keeps two processes that save at the same time out of each other's temporary
    // file: process 4711 writes reportstyle.dta.4711.tmp. It lies in the same folder because
    // rename cannot move a file between file systems.
    const std::string cszTemp = cszPath + "." + std::to_string(getpid()) + ".tmp";
    std::ofstream os(cszTemp, std::ios::binary | std::ios::trunc);
    os.write(cszBytes.data(), static_cast<std::streamsize>(cszBytes.size()));
    // Closing flushes the buffer, so a full disk may show only now; the stream is tested after
    // this, before the old file is replaced.
    os.close();
    if (!os || std::rename(cszTemp.c_str(), cszPath.c_str()) != 0) {
        std::remove(cszTemp.c_str());
        return false;
    }
    return true;
}

} // namespace

void SSingleFontData::SetDefaults() {
    szFaceName = "Microsoft Sans Serif";
    ulHeight = 13;
    ulWidth = 0;
    lfOrientation = 0;
    ubRed = ubGreen = ubBlue = 0;
    fBold = fItalic = fUnderline = fStrikeout = 0;
    fProtected = 1;
    fAutoColor = 0;
    lfCharSet = 0;
}

// The order of the fields is the record's layout. The character set travels only from version 2
// on; reading an older record leaves lfCharSet as it was.
void SSingleFontData::SerializeData(CDataArchive &rAr, uint_8 ubVersion) {
    ::Serialize(rAr, szFaceName);
    ::Serialize(rAr, ulHeight);
    ::Serialize(rAr, ulWidth);
    ::Serialize(rAr, lfOrientation);
    for (uint8_t *pub :
         {&ubRed, &ubGreen, &ubBlue, &fBold, &fItalic, &fUnderline, &fStrikeout, &fProtected, &fAutoColor})
        ::Serialize(rAr, *pub);
    if (ubVersion >= 2)
        ::Serialize(rAr, lfCharSet);
}

void SRSCommonHeader::SetDefaults() {
    szReportTitle.Empty();
    fShowTitle = true;
    fShowBitmap = true;
    // The path is copied here, so a later SetDefaultOrvEmfFilename shows only when the defaults
    // are set again.
    szBitmapFile = DefaultOrvEmf();
    xdBitmapHeight.SetDefaults();
    xdBitmapWidth.SetDefaults();
}

void SRSCommonHeader::SerializeData(CDataArchive &rAr, uint_8) {
    ::Serialize(rAr, szReportTitle);
    ::Serialize(rAr, fShowTitle);
    ::Serialize(rAr, fShowBitmap);
    ::Serialize(rAr, szBitmapFile);
    ::Serialize(rAr, xdBitmapHeight);
    ::Serialize(rAr, xdBitmapWidth);
}

SReportStyleData &SReportStyleData::Get() {
    static SReportStyleData s_Data;
    static bool s_fLoaded = false;
    if (!s_fLoaded) {
        // Set before the attempt, so a missing or refused file is not opened again on each call
        // and the style keeps the values it was built with.
        s_fLoaded = true;
        // A FIFO or device in the file's place would block the reader or never end.
        CRegularFileIn file(SaveFilename().GetStringPtr());
        if (file.Result() == CRegularFileIn::ceOpened) {
            CDataArchive ar(file.Stream());
            ::Serialize(ar, s_Data);
        }
    }
    return s_Data;
}

bool SReportStyleData::Save() {
    // The record is built in memory first, so an archive that fails returns false before the file
    // on disk is touched.
    std::ostringstream os;
    CDataArchive ar(os);
    ::Serialize(ar, *this);
    return ar.IsValid() && ReplaceFile(SaveFilename(), os.str());
}

void SReportStyleData::SetDefaults() {
    sHeader.SetDefaults();
    // Every font gets the common defaults first and the exceptions follow; the other way round
    // this loop would wipe them out. Heights end up as 16 for graph titles, 14 for axis titles and
    // curve labels, and 13 for the rest.
    for (SSingleFontData &rFont : asFontData)
        rFont.SetDefaults();
    asFontData[CReportDataItemBase::ceTableTitle].fBold = 1;
    asFontData[CReportDataItemBase::ceGraphTitle].ulHeight = 16;
    asFontData[CReportDataItemBase::ceGraphTitle].fBold = 1;
    asFontData[CReportDataItemBase::ceGraphAxisTitle].ulHeight = 14;
    asFontData[CReportDataItemBase::ceGraphCurveLabel].ulHeight = 14;
    uiThickness = 2;
    ulBrushStyle = 0xFFFFFFFF;
    uiBorderThickness = 1;
    fGridHorzLinMajor = true;
    fGridHorzLinMinor = false;
    fGridHorzLogMajor = true;
    fGridHorzLogMinor = false;
    fGridVertLinMajor = true;
    fGridVertLinMinor = false;
    fGridVertLogMajor = true;
    fGridVertLogMinor = false;
    eGridStyleMajor = ceGridStyleDotted;
    eGridStyleMinor = ceGridStyleDotted;
    dSplitterFraction = 0.2;
}

void SReportStyleData::SerializeData(CDataArchive &rAr, uint_8) {
    ::Serialize(rAr, sHeader);
    for (SSingleFontData &rFont : asFontData)
        ::Serialize(rAr, rFont);
    ::Serialize(rAr, uiThickness);
    ::Serialize(rAr, ulBrushStyle);
    ::Serialize(rAr, uiBorderThickness);
    // The switches travel horizontal before vertical, linear before logarithmic, major before
    // minor. Swapping two of them would exchange those settings when an existing file is read.
    for (bool *pf : {&fGridHorzLinMajor, &fGridHorzLinMinor, &fGridHorzLogMajor, &fGridHorzLogMinor,
                     &fGridVertLinMajor, &fGridVertLinMinor, &fGridVertLogMajor, &fGridVertLogMinor})
        ::Serialize(rAr, *pf);
    ::Serialize(rAr, eGridStyleMajor);
    ::Serialize(rAr, eGridStyleMinor);
    ::Serialize(rAr, dSplitterFraction);
}

const SSingleFontData &GetFontData(EFontType eType) {
    const SReportStyleData &rData = SReportStyleData::Get();
    // A type beyond the last slot falls back to slot 0. The reference points into the shared
    // style, so later changes to the style show through it.
    return rData.asFontData[eType < rData.asFontData.size() ? eType : CReportDataItemBase::ceNone];
}

uint32_t Height(EFontType eType) { return GetFontData(eType).ulHeight; }

// Copies the values, so later changes to the style do not reach psCS, which must not be null.
void GetCurveStyle(SCurveStyle *psCS) {
    const SReportStyleData &rData = SReportStyleData::Get();
    psCS->uiThickness = rData.uiThickness;
    psCS->ulBrushStyle = rData.ulBrushStyle;
    psCS->uiBorderThickness = rData.uiBorderThickness;
}

namespace {

EGrid Grid(bool fOn, EGridStyle eStyle) {
    if (!fOn)
        return ceGridNone;
    // Any style other than solid counts as dotted, including an unknown value read from a file.
    return eStyle != ceGridStyleSolid ? ceGridDotted : ceGridSolid;
}

} // namespace

EGrid GetMajorGrid(bool fVert, bool fLinear) {
    const SReportStyleData &r = SReportStyleData::Get();
    // The direction picks the pair and the scale picks the switch: fVert true with fLinear false
    // reads fGridVertLogMajor, which by default is on and gives ceGridDotted.
    const bool fOn = fVert ? (fLinear ? r.fGridVertLinMajor : r.fGridVertLogMajor)
                           : (fLinear ? r.fGridHorzLinMajor : r.fGridHorzLogMajor);
    return Grid(fOn, r.eGridStyleMajor);
}

// Works like GetMajorGrid on the minor switches, which are all off by default, so the defaults
// give ceGridNone.
EGrid GetMinorGrid(bool fVert, bool fLinear) {
    const SReportStyleData &r = SReportStyleData::Get();
    const bool fOn = fVert ? (fLinear ? r.fGridVertLinMinor : r.fGridVertLogMinor)
                           : (fLinear ? r.fGridHorzLinMinor : r.fGridHorzLogMinor);
    return Grid(fOn, r.eGridStyleMinor);
}

const SRSCommonHeader &GetHeaderDefaults() { return SReportStyleData::Get().sHeader; }

double GetSplitterFraction() { return SReportStyleData::Get().dSplitterFraction; }

void SetSplitterFraction(double dFraction) {
    // Get() comes first so that a stored style is loaded before Save() writes the whole record;
    // otherwise the other settings in the file would be replaced. If saving fails, the new
    // fraction still holds in memory.
    SReportStyleData &rData = SReportStyleData::Get();
    rData.dSplitterFraction = dFraction;
    rData.Save();
}

void SetSaveFilename(const CStr &szPath) { SaveFilename() = szPath; }

void SetDefaultOrvEmfFilename(const CStr &szPath) { DefaultOrvEmf() = szPath; }

CStr GetDefaultOrvEmf() { return DefaultOrvEmf(); }

// The text travels as converted by the given context, or by the default one when pContext is null.
// On reading, the converted text is only a placeholder that the archive overwrites, and rData
// changes only if the read succeeded.
void Serialize(CDataArchive &rAr, CUnitsStr &rData, CUnitsContext *pContext) {
    CStr szText =
        pContext ? pContext->ConvertString(rData) : CUnitsContext::GetDefault()->ConvertString(rData);
    ::Serialize(rAr, szText);
    if (rAr.IsLoadingValid())
        rData = CUnitsStr(szText);
}

} // namespace NRSDefaults
