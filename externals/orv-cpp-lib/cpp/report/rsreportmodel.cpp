/*
 * Keeps a report's pages in the order they were added, finds them by name, and turns the whole
 * report into JSON or into an archive and back. Both output paths walk the page list and leave
 * each page to its own Serialize or ToJson, adding only the title and the preview-only flag around
 * them. Write and Read must keep the same field order, because nothing in the stored form names
 * its fields.
 */
#include "report/rsreportmodel.h"

#include "base/dataarchive.h"
#include "base/jsonhelpers.h"
#include "report/rsstoredtext.h"

#include <algorithm>

namespace {

// The fewest bytes a page takes in a model archive (version, an empty name, no items and the
// flag), which bounds a count of pages.
constexpr uint64_t cuiMinStoredPage = 1 + NReport::cuiMinStoredText + sizeof(uint32_t) + sizeof(uint16_t);

} // namespace

CReportModel::CReportModel(const CStr &cTitle) : m_cTitle(cTitle) {}

std::shared_ptr<CReportPageData> CReportModel::AddPage(const CStr &cName) {
    m_cReportTypeData.push_back(std::make_shared<CReportPageData>(cName));
    return m_cReportTypeData.back();
}

// A linear search in report order, so among pages of equal name the one added first hides the
// others.
CReportPageData *CReportModel::GetReportType(const CStr &cName) {
    for (CReportPageData *pPage : *this)
        if (pPage->GetName() == cName)
            return pPage;
    return nullptr;
}

bool CReportModel::IsDataTruncated() const {
    return std::any_of(begin(), end(), [](const CReportPageData *pPage) { return pPage->IsDataTruncated(); });
}

// The document serves only as the owner of the allocator. The JSON values live in its memory, so
// it has to outlast the conversion to text.
std::string CReportModel::AsJson() const {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), *this));
}

void CReportModel::Write(CDataArchive &rAr) {
    uint8_t ubVersion = 1;
    uint32_t uiCount = static_cast<uint32_t>(m_cReportTypeData.size());
    Serialize(rAr, ubVersion);
    Serialize(rAr, uiCount);
    for (const std::shared_ptr<CReportPageData> &p : m_cReportTypeData)
        Serialize(rAr, *p);
    Serialize(rAr, m_cTitle);
    Serialize(rAr, m_fIsPreviewOnly);
}

void CReportModel::Read(CDataArchive &rAr) {
    uint8_t ubVersion = 0;
    uint32_t uiCount = 0;
    Serialize(rAr, ubVersion);
    if (!rAr.ReadCount(uiCount, cuiMinStoredPage))
        return;

    // Cleared only once the count is accepted, so a refused count costs no pages.
    m_cReportTypeData.clear();
    // Each page is added under an empty name before it is read, and its record then supplies the
    // name. A failing page is therefore already in the list when the loop stops.
    for (uint32_t i = 0; i < uiCount && rAr.IsLoadingValid(); ++i)
        Serialize(rAr, *AddPage(CStr()));
    // Read into locals first: if the archive ends early, the old title and flag stay although the
    // pages have been replaced.
    CStr cTitle;
    bool fIsPreviewOnly = false;
    NReport::SerializeStoredText(rAr, cTitle);
    Serialize(rAr, fIsPreviewOnly);
    if (!rAr.IsLoadingValid())
        return;
    m_cTitle = cTitle;
    m_fIsPreviewOnly = fIsPreviewOnly;
}

void Serialize(CDataArchive &rAr, CReportModel &rData) {
    if (!rAr.IsValid())
        return;
    if (rAr.IsLoading())
        rData.Read(rAr);
    else
        rData.Write(rAr);
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportModel &cData) {
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("title", ToJson(rAlloc, cData.GetTitle()), rAlloc);
    rapidjson::Value aPages(rapidjson::kArrayType);
    for (const CReportPageData *pPage : cData)
        aPages.PushBack(ToJson(rAlloc, *pPage), rAlloc);
    // AddMember moves the array into the object, so aPages must be filled before this and is null
    // afterwards.
    val.AddMember("pages", aPages, rAlloc);
    return val;
}

namespace NReportModel {

std::string JsonSchema() {
    // The fixed pieces around the page schema; their spaces are part of the text.
    const std::string cszHead =
        "{\"type\": \"object\",\"properties\": {    \"title\": {\"type\": \"string\"},"
        "    \"pages\": {        \"type\": \"array\",        \"items\": ";
    const std::string cszTail =
        "        }    },\"additionalProperties\": false,\"required\":[\"title\", \"pages\"]}";
    return WithSchemaDraft(cszHead + NReportPageData::EmbeddedJsonSchema() + cszTail);
}

} // namespace NReportModel
