#pragma once
// NRSDefaults: the report style defaults of the process: the defaults of the full page header, the
// fonts of the eleven font slots, the line style of graph curves, the grid lines of graphs and a
// splitter fraction kept for the host program. The record is made with its built-in defaults on
// first use and then read once per process from the defaults file ("reportstyle.dta", taken against
// the current directory); a file that cannot be read completely leaves every field at its default.
// Also the archive form of a unit text that report archives use.

#include "base/cstr.h"
#include "base/datacontainer.h"
#include "base/dataitems.h"
#include "report/rsdataitembase.h"

#include <array>
#include <cstdint>

class CDataArchive;
class CUnitsContext;
class CUnitsStr;

namespace NRSDefaults {

using EFontType = CReportDataItemBase::EFontType;

// Logo sizes in inches (UT_GraphicSize), 0.1 to 7.5.
ORV_DATA_ITEM(DRSBitmapWidth, double)
ORV_DATA_ITEM(DRSBitmapHeight, double)

enum EGridStyle : uint16_t { ceGridStyleSolid = 0, ceGridStyleDotted = 1 };
enum EGrid { ceGridNone = 0, ceGridSolid = 1, ceGridDotted = 2 };

// The settings of one font; version 2 added the character set.
struct SSingleFontData : CDataContainer {
    SSingleFontData() { SetDefaults(); }
    void SetDefaults() override;
    uint_8 GetVersion() const override { return 2; }
    // A record of version 1 carries no character set: the current one stays.
    void SerializeData(CDataArchive &rAr, uint_8 ubVersion) override;

    CStr szFaceName;
    uint32_t ulHeight;
    uint32_t ulWidth;
    uint32_t lfOrientation;
    uint8_t ubRed;
    uint8_t ubGreen;
    uint8_t ubBlue;
    uint8_t fBold;
    uint8_t fItalic;
    uint8_t fUnderline;
    uint8_t fStrikeout;
    uint8_t fProtected;
    uint8_t fAutoColor;
    uint8_t lfCharSet;
};

// The defaults of the full page header. The logo sizes are stored as read, outside their range too.
struct SRSCommonHeader : CDataContainer {
    SRSCommonHeader() { SetDefaults(); }
    // The logo file becomes the current default logo file name (SetDefaultOrvEmfFilename).
    void SetDefaults() override;
    void SerializeData(CDataArchive &rAr, uint_8 ubVersion) override;

    CStr szReportTitle;
    bool fShowTitle;
    bool fShowBitmap;
    CStr szBitmapFile;
    DRSBitmapHeight xdBitmapHeight;
    DRSBitmapWidth xdBitmapWidth;
};

// The curve fields of the style record.
struct SCurveStyle {
    uint16_t uiThickness;
    uint32_t ulBrushStyle;
    uint16_t uiBorderThickness;
};

// The whole record, as the defaults file holds it.
struct SReportStyleData : CDataContainer {
    SReportStyleData() { SetDefaults(); }

    // The record of the process, loaded on the first call (a missing or faulty file leaves the
    // defaults, and the file is not looked at again).
    static SReportStyleData &Get();
    // Writes the record to the current defaults file name; true when all of it reached the file.
    // The file is replaced at once: a failed save leaves the old file as it was.
    bool Save();

    void SetDefaults() override;
    void SerializeData(CDataArchive &rAr, uint_8 ubVersion) override;

    SRSCommonHeader sHeader;
    std::array<SSingleFontData, CReportDataItemBase::ceFontTypes> asFontData;
    uint16_t uiThickness;
    uint32_t ulBrushStyle;
    uint16_t uiBorderThickness;
    bool fGridHorzLinMajor;
    bool fGridHorzLinMinor;
    bool fGridHorzLogMajor;
    bool fGridHorzLogMinor;
    bool fGridVertLinMajor;
    bool fGridVertLinMinor;
    bool fGridVertLogMajor;
    bool fGridVertLogMinor;
    EGridStyle eGridStyleMajor;
    EGridStyle eGridStyleMinor;
    double dSplitterFraction;
};

// The font of one slot; a slot past the last gives the font of ceNone.
const SSingleFontData &GetFontData(EFontType eType);
uint32_t Height(EFontType eType);
void GetCurveStyle(SCurveStyle *psCS);
// The grid lines of a vertical (fVert) or horizontal axis with a linear or logarithmic scale.
EGrid GetMajorGrid(bool fVert, bool fLinear);
EGrid GetMinorGrid(bool fVert, bool fLinear);
const SRSCommonHeader &GetHeaderDefaults();
double GetSplitterFraction();
// Stores the fraction and saves the record; the fraction stays in force when the save fails.
void SetSplitterFraction(double dFraction);

// The defaults file: before the first Get() it names the file that is loaded, afterwards only
// where Save() writes.
void SetSaveFilename(const CStr &szPath);
// The logo file name that header defaults take from now on.
void SetDefaultOrvEmfFilename(const CStr &szPath);
CStr GetDefaultOrvEmf();

// The archive form of a unit text: the text expanded by pContext (the default context when null)
// as one CStr. Reading gives back that text without values.
void Serialize(CDataArchive &rAr, CUnitsStr &rData, CUnitsContext *pContext);

} // namespace NRSDefaults
