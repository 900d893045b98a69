// The gas property file of CGasCompressibilityTable: one JSON object a gas. The pressure grid in
// memory begins with 0 and Z row 0 is all ones; neither is stored.
#include "sorption/gascompressibilitytable.h"

#include "base/filedesc.h"
#include "base/jsonhelpers.h"
#include "base/oserror.h"
#include "base/regularfile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <rapidjson/error/en.h>
#include <unistd.h>

namespace {

const char cszKalrez[] = "use Kalrez";
const char cszAtoms[] = "number of atoms";
const char cszHeatCapacity[] = "specific heat capacity";
const char cszTcrit[] = "Tcrit";
const char cszPcrit[] = "Pcrit";
const char cszTtrip[] = "Ttrip";
const char cszPtrip[] = "Ptrip";
const char cszTemperature[] = "temperature";
const char cszPsat[] = "Psat";
const char cszPsub[] = "Psub";
const char cszSurfaceTension[] = "surface tension";
const char cszMolarVolume[] = "liquid molar volume";
const char cszPressure[] = "pressure";
const char cszCompressibility[] = "compressibility";

// These two lists drive only the loops in CheckJson. ReadJson and WriteJson name each key
// themselves, so a new key has to be added in all three places.
const char *const acszScalars[] = {cszHeatCapacity, cszTcrit, cszPcrit, cszTtrip, cszPtrip};
const char *const acszCurves[] = {cszPsat, cszPsub, cszSurfaceTension, cszMolarVolume};

const int ciMaxAtoms = 1000;
const size_t cuiMaxValues = 10000000;
// 16 · 2^20 = 16,777,216 bytes. Reading and writing share this limit, so a table too large to be
// read back is not written.
const size_t cuiMaxFileBytes = 16u << 20;

// The object test comes first because rapidjson allows a member lookup only on an object. The
// result points into the document and holds only while that document is left unchanged.
const rapidjson::Value *FindMember(const rapidjson::Value &cRoot, const char *cszKey) {
    if (!cRoot.IsObject())
        return nullptr;
    const auto it = cRoot.FindMember(cszKey);
    return it == cRoot.MemberEnd() ? nullptr : &it->value;
}

std::string Quoted(const char *csz) { return std::string("\"") + csz + "\""; }

// The finiteness test matters mostly for a document built from a table in memory, whose doubles
// can be NaN or infinite.
bool IsFiniteNumber(const rapidjson::Value &c) { return c.IsNumber() && std::isfinite(c.GetDouble()); }

// Why an array of numbers is refused ("" when it is not); cszWhat names it in the text.
std::string CheckNumbers(const rapidjson::Value &cArray, const std::string &cszWhat, bool fNonNegative) {
    if (!cArray.IsArray())
        return cszWhat + " is not an array";
    if (cArray.Size() > cuiMaxValues)
        return cszWhat + " holds more than " + std::to_string(cuiMaxValues) + " values";
    for (rapidjson::SizeType i = 0; i < cArray.Size(); ++i) {
        if (!IsFiniteNumber(cArray[i]))
            return cszWhat + "[" + std::to_string(i) + "] is not a finite number";
        // Only the temperature and pressure grids ask for this test; the curves and the Z rows may
        // hold negative values.
        if (fNonNegative && cArray[i].GetDouble() < 0)
            return cszWhat + "[" + std::to_string(i) + "] is negative";
    }
    return "";
}

// CountText(3, "values", 4, "temperatures") gives "3 values for 4 temperatures".
std::string CountText(size_t n, const char *cszOne, size_t nFor, const char *cszFor) {
    return std::to_string(n) + " " + cszOne + " for " + std::to_string(nFor) + " " + cszFor;
}

// The elements as doubles, a non-number as 0; empty for a missing member or one that is no array.
CNumVector<double> ToVector(const rapidjson::Value *pcArray) {
    CNumVector<double> ad;
    if (!pcArray || !pcArray->IsArray())
        return ad;
    ad.SetDim(pcArray->Size());
    for (rapidjson::SizeType i = 0; i < pcArray->Size(); ++i)
        ad[i] = (*pcArray)[i].IsNumber() ? (*pcArray)[i].GetDouble() : 0.0;
    return ad;
}

// A missing member and a stored 0 give the same result, so a loaded table cannot tell them apart.
double ToNumber(const rapidjson::Value *pc) { return pc && pc->IsNumber() ? pc->GetDouble() : 0.0; }

// Starting at uiFrom lets the writer drop the leading pressure of 0. When uiFrom is at or past the
// end, the result is an empty array.
rapidjson::Value ToJsonArray(const CNumVector<double> &ad, size_t uiFrom,
                             rapidjson::Document::AllocatorType &rAlloc) {
    rapidjson::Value cArray(rapidjson::kArrayType);
    for (size_t i = uiFrom; i < ad.Dim(); ++i)
        cArray.PushBack(ad[i], rAlloc);
    return cArray;
}

// A member replaced in place, or added at the end.
void SetMember(rapidjson::Document &rDoc, const char *cszKey, rapidjson::Value &&rValue) {
    // Assignment in rapidjson moves the value, so rValue is null afterwards. A new member refers
    // to the key text without copying it, which holds because the keys passed in are constants
    // that live as long as the program.
    const auto it = rDoc.FindMember(cszKey);
    if (it != rDoc.MemberEnd())
        it->value = rValue;
    else
        rDoc.AddMember(rapidjson::StringRef(cszKey), rValue, rDoc.GetAllocator());
}

// Writes the text to a new file beside the path and renames it over the path once it is complete
// on disk, so that a failure never leaves a part-written file under the path.
bool ReplaceFile(const std::string &cszPath, const std::string &cszText) {
    // A name of this process's own; one left by an earlier process of the same id is passed over.
    std::string szTemp;
    CFileDesc fd;
    for (int iTry = 0; iTry < 100 && !fd.IsOpen(); ++iTry) {
        szTemp = cszPath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(iTry);
        // O_EXCL makes the open fail when the name is already taken, so another file is never
        // overwritten. Only that failure moves on to the next number; any other one ends the
        // attempt, as a new name would not cure it.
        fd.Reset(RetryInterrupted(
            [&] { return open(szTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        if (!fd.IsOpen() && errno != EEXIST)
            return false;
    }
    if (!fd.IsOpen())
        return false;
    // The data is flushed to disk before the rename; otherwise a crash could leave the final path
    // naming a file whose contents never arrived.
    bool fOk = WriteAll(fd.Get(), cszText.data(), cszText.size()) &&
               RetryInterrupted([&] { return fsync(fd.Get()); }) == 0;
    // close stands left of the && so that it runs even after a failed write, and its own failure
    // counts too, since some write errors show up only there.
    fOk = close(fd.Release()) == 0 && fOk;
    // Both names lie in the same directory, so the rename replaces an existing file in one step: a
    // reader opens either the old file or the new one.
    fOk = fOk && rename(szTemp.c_str(), cszPath.c_str()) == 0;
    if (!fOk)
        unlink(szTemp.c_str());
    return fOk;
}

} // namespace

// Returns the first problem found, or "" when the document is acceptable. Missing members pass,
// apart from the rule that the Z rows must match the pressures. ReadFromFile calls it before the
// table's values change, and WriteToFile applies it to its own output.
std::string CGasCompressibilityTable::CheckJson(const rapidjson::Value &cRoot) {
    if (!cRoot.IsObject())
        return "the root is not an object";
    const rapidjson::Value *pc = FindMember(cRoot, cszKalrez);
    if (pc && !pc->IsBool())
        return Quoted(cszKalrez) + " is not true or false";
    pc = FindMember(cRoot, cszAtoms);
    // IsInt looks at how the number was parsed, so 2 is accepted and 2.0 is refused.
    if (pc && !(pc->IsInt() && pc->GetInt() >= 0 && pc->GetInt() <= ciMaxAtoms))
        return Quoted(cszAtoms) + " is not an integer from 0 to " + std::to_string(ciMaxAtoms);
    for (const char *csz : acszScalars) {
        pc = FindMember(cRoot, csz);
        if (pc && !IsFiniteNumber(*pc))
            return Quoted(csz) + " is not a finite number";
    }
    // The grids: their lengths, 0 when absent.
    size_t anGrid[2] = {0, 0};
    const char *const acszGrids[2] = {cszTemperature, cszPressure};
    // The grids come first because their lengths are the measure for everything below: with 5
    // temperatures and 3 stored pressures, a curve holds 5 values or none, and Z holds 3 rows of
    // 5.
    for (size_t i = 0; i < 2; ++i) {
        if (!(pc = FindMember(cRoot, acszGrids[i])))
            continue;
        const std::string szWhy = CheckNumbers(*pc, Quoted(acszGrids[i]), true);
        if (!szWhy.empty())
            return szWhy;
        anGrid[i] = pc->Size();
    }
    const size_t nT = anGrid[0], nP = anGrid[1];
    // A curve is absent, empty (as the writer stores a table without it) or one value a temperature.
    for (const char *csz : acszCurves) {
        if (!(pc = FindMember(cRoot, csz)))
            continue;
        const std::string szWhy = CheckNumbers(*pc, Quoted(csz), false);
        if (!szWhy.empty())
            return szWhy;
        if (pc->Size() != 0 && pc->Size() != nT)
            return Quoted(csz) + " holds " + CountText(pc->Size(), "values", nT, "temperatures");
    }
    pc = FindMember(cRoot, cszCompressibility);
    if (pc && !pc->IsArray())
        return Quoted(cszCompressibility) + " is not an array";
    // A missing Z counts as 0 rows, so a file with pressures but no Z is refused, while one with
    // neither is accepted.
    const size_t nRows = pc ? pc->Size() : 0;
    if (nRows != nP)
        return Quoted(cszCompressibility) + " holds " + CountText(nRows, "rows", nP, "pressures");
    for (size_t i = 0; i < nRows; ++i) {
        const rapidjson::Value &cRow = (*pc)[static_cast<rapidjson::SizeType>(i)];
        const std::string szRow = Quoted(cszCompressibility) + "[" + std::to_string(i) + "]";
        const std::string szWhy = CheckNumbers(cRow, szRow, false);
        if (!szWhy.empty())
            return szWhy;
        if (cRow.Size() != nT)
            return szRow + " holds " + CountText(cRow.Size(), "values", nT, "temperatures");
    }
    return "";
}

// Reports nothing: a scalar of the wrong type simply becomes 0. Callers that need to know about
// bad content have to run CheckJson first. The returned reference is the argument itself.
const rapidjson::Document &CGasCompressibilityTable::ReadJson(const rapidjson::Document &cDoc) {
    const rapidjson::Value *pc = FindMember(cDoc, cszKalrez);
    m_iNeedKalrez = pc && pc->IsTrue() ? 1 : 0;
    pc = FindMember(cDoc, cszAtoms);
    m_iNumberOfAtoms = pc && pc->IsInt() ? pc->GetInt() : 0;
    m_dSpecificHeatCapacity = ToNumber(FindMember(cDoc, cszHeatCapacity));
    m_dCriticalTemperature = ToNumber(FindMember(cDoc, cszTcrit));
    m_dCriticalPressure = ToNumber(FindMember(cDoc, cszPcrit));
    m_dTriplePointTemperature = ToNumber(FindMember(cDoc, cszTtrip));
    m_dTriplePointPressure = ToNumber(FindMember(cDoc, cszPtrip));
    m_adTemperatures = ToVector(FindMember(cDoc, cszTemperature));
    m_adSaturationPressure = ToVector(FindMember(cDoc, cszPsat));
    m_adSublimationPressure = ToVector(FindMember(cDoc, cszPsub));
    m_adSurfaceTension = ToVector(FindMember(cDoc, cszSurfaceTension));
    m_adMolarVolume = ToVector(FindMember(cDoc, cszMolarVolume));
    const CNumVector<double> adStored = ToVector(FindMember(cDoc, cszPressure));
    // Stored pressures 100 and 200 become 0, 100, 200. A file without pressures still yields a
    // grid of the single value 0.
    m_adPressures.SetDim(adStored.Dim() + 1);
    m_adPressures[0] = 0;
    std::copy(adStored.begin(), adStored.end(), m_adPressures.begin() + 1);
    pc = FindMember(cDoc, cszCompressibility);
    if (pc && pc->IsArray() && pc->Size() > 0) {
        const rapidjson::Value &cRows = *pc;
        const size_t nColumns = cRows[0].IsArray() ? cRows[0].Size() : 0;
        // The first stored row sets the width; CheckJson has already made sure that the others
        // match it. Three stored rows of 5 give a 4 × 5 matrix, and stored row k lands in row k +
        // 1, beside its pressure in the shifted grid.
        m_aadCompressibility.SetDim(cRows.Size() + 1, nColumns);
        std::fill(m_aadCompressibility[0].begin(), m_aadCompressibility[0].end(), 1.0);
        for (rapidjson::SizeType k = 0; k < cRows.Size(); ++k)
            m_aadCompressibility[k + 1] = ToVector(&cRows[k]);
    }
    return cDoc;
}

// Anything but an object is replaced by an empty one. In an existing object, members with other
// keys stay as they are.
rapidjson::Document &CGasCompressibilityTable::WriteJson(rapidjson::Document &rDoc) const {
    if (!rDoc.IsObject())
        rDoc.SetObject();
    // The arrays must come from the document's own allocator, because they are moved into it and
    // have to live as long as it does.
    rapidjson::Document::AllocatorType &rAlloc = rDoc.GetAllocator();
    SetMember(rDoc, cszKalrez, rapidjson::Value(m_iNeedKalrez != 0));
    SetMember(rDoc, cszAtoms, rapidjson::Value(m_iNumberOfAtoms));
    SetMember(rDoc, cszHeatCapacity, rapidjson::Value(m_dSpecificHeatCapacity));
    SetMember(rDoc, cszTcrit, rapidjson::Value(m_dCriticalTemperature));
    SetMember(rDoc, cszPcrit, rapidjson::Value(m_dCriticalPressure));
    SetMember(rDoc, cszTtrip, rapidjson::Value(m_dTriplePointTemperature));
    SetMember(rDoc, cszPtrip, rapidjson::Value(m_dTriplePointPressure));
    SetMember(rDoc, cszTemperature, ToJsonArray(m_adTemperatures, 0, rAlloc));
    SetMember(rDoc, cszPsat, ToJsonArray(m_adSaturationPressure, 0, rAlloc));
    SetMember(rDoc, cszPsub, ToJsonArray(m_adSublimationPressure, 0, rAlloc));
    SetMember(rDoc, cszSurfaceTension, ToJsonArray(m_adSurfaceTension, 0, rAlloc));
    SetMember(rDoc, cszMolarVolume, ToJsonArray(m_adMolarVolume, 0, rAlloc));
    // Starting at 1 here and in the row loop below leaves out the pressure of 0 and the row of
    // ones, which ReadJson adds again. Changing one start without the other would pair each Z row
    // with the wrong pressure.
    SetMember(rDoc, cszPressure, ToJsonArray(m_adPressures, 1, rAlloc));
    rapidjson::Value cRows(rapidjson::kArrayType);
    for (size_t i = 1; i < m_aadCompressibility.Rows(); ++i)
        cRows.PushBack(ToJsonArray(m_aadCompressibility[i], 0, rAlloc), rAlloc);
    SetMember(rDoc, cszCompressibility, std::move(cRows));
    return rDoc;
}

// Returns false so that a caller can report and leave in one statement. The text begins with
// m_szFilePath, which ReadFromFile therefore sets before anything can fail.
bool CGasCompressibilityTable::FailRead(const std::string &cszWhy) {
    m_szReadError = static_cast<const std::string &>(m_szFilePath) + ": " + cszWhy;
    return false;
}

bool CGasCompressibilityTable::ReadFileText(const CStr &szPath, std::string &rszText) {
    const std::string &cszPath = szPath;
    SRegularFile sFile = OpenRegularFile(cszPath, O_RDONLY);
    // Becomes false only when the file cannot be opened. Later failures, such as a read error or
    // bad JSON, leave it true, so the error text is what tells them.
    m_fIOIsGood = sFile.eResult != SRegularFile::ceCannotOpen;
    switch (sFile.eResult) {
    case SRegularFile::ceCannotOpen:
        m_szReadError = OsErrorText("open", cszPath, sFile.iError);
        return false;
    case SRegularFile::ceCannotStat:
        m_szReadError = OsErrorText("fstat", cszPath, sFile.iError);
        return false;
    case SRegularFile::ceNotRegularFile:
        return FailRead("is not a regular file");
    case SRegularFile::ceOpened:
        break;
    }
    const std::string szTooLarge = "is larger than " + std::to_string(cuiMaxFileBytes >> 20) + " MiB";
    if (sFile.uiSize > cuiMaxFileBytes)
        return FailRead(szTooLarge);
    // The file may grow after fstat: the limit holds for what is read.
    rszText.clear();
    char ach[65536];
    for (;;) {
        const ssize_t n = RetryInterrupted([&] { return read(sFile.fd.Get(), ach, sizeof ach); });
        if (n < 0) {
            m_szReadError = OsErrorText("read", cszPath);
            return false;
        }
        if (n == 0)
            return true;
        // Tested before the append, so the text never grows past the limit; a file of exactly 16
        // MiB still passes.
        if (rszText.size() + static_cast<size_t>(n) > cuiMaxFileBytes)
            return FailRead(szTooLarge);
        rszText.append(ach, static_cast<size_t>(n));
    }
}

// Each step can fail only before ReadJson runs, so a refused file leaves the table's values as
// they were. The path, the error text and m_fIOIsGood do change.
bool CGasCompressibilityTable::ReadFromFile(const CStr &szPath) {
    m_szFilePath = szPath;
    m_szReadError.Empty();
    std::string szText;
    if (!ReadFileText(szPath, szText))
        return false;
    // A zero byte would end the text for the parser early; JSON holds none.
    const size_t uiZero = szText.find('\0');
    if (uiZero != std::string::npos)
        return FailRead("holds a zero byte at offset " + std::to_string(uiZero));
    const rapidjson::Document doc = ParseJson(szText);
    if (doc.HasParseError())
        return FailRead("JSON parse error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(doc.GetParseError()));
    const std::string szWhy = CheckJson(doc);
    if (!szWhy.empty())
        return FailRead(szWhy);
    ReadJson(doc);
    return true;
}

// A table that ReadFromFile would refuse, such as one with a NaN or a curve of 3 values for 4
// temperatures, gives false before any file is touched. No reason is recorded.
bool CGasCompressibilityTable::WriteToFile(const CStr &szPath) const {
    rapidjson::Document doc;
    WriteJson(doc);
    if (!CheckJson(doc).empty())
        return false;
    const std::string szText = ToStdString(doc);
    // The size is tested first, so a text that is too long never reaches the disk and an existing
    // file stays in place.
    return szText.size() <= cuiMaxFileBytes && ReplaceFile(szPath, szText);
}
