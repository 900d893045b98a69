#include "report/rspagedata.h"

#include "base/dataarchive.h"
#include "base/jsonhelpers.h"
#include "report/rsgraphdata.h"
#include "report/rsgraphsvg.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rsstoredtext.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The record of an item stored with code 0 (a graph or an image): a version byte and the item
// base record.
constexpr size_t cuiPlainRecordSize = 1 + CReportDataItemBase::cuiBaseRecordSize;
// The fewest bytes an item takes in a page archive (its code and the shortest record), which
// bounds a count of items.
constexpr uint64_t cuiMinStoredItem = sizeof(uint16_t) + cuiPlainRecordSize;

bool IsHeader(const CReportDataItemBase &cItem) { return dynamic_cast<const CReportHeaderData *>(&cItem); }

CReportPageData::EPagePersistentItem CodeOf(const CReportDataItemBase &cItem) {
    if (IsHeader(cItem))
        return CReportPageData::ceHeader;
    if (dynamic_cast<const CReportTableData *>(&cItem))
        return CReportPageData::ceTable;
    if (dynamic_cast<const CReportTextData *>(&cItem))
        return CReportPageData::ceText;
    return CReportPageData::ceUnknown;
}

// The item a code stands for; none for code 0.
std::unique_ptr<CReportDataItemBase> NewItem(uint16_t uiCode) {
    switch (uiCode) {
    case CReportPageData::ceHeader:
        return std::make_unique<CReportHeaderData>();
    case CReportPageData::ceTable:
        return std::make_unique<CReportTableData>();
    case CReportPageData::ceText:
        return std::make_unique<CReportTextData>();
    default:
        return nullptr;
    }
}

// Passes over the record of an item that reading does not create.
void SkipPlainRecord(CDataArchive &rAr) {
    if (!rAr.IsLoadingValid())
        return;
    std::array<char, cuiPlainRecordSize> achRecord;
    rAr.SerializeUnsafeBuffer(achRecord.data(), achRecord.size());
}

} // namespace

CReportPageData::CReportPageData(const CStr &szName) : m_szName(szName) {}

CReportPageData::~CReportPageData() { clear(); }

void CReportPageData::clear() {
    m_pFirstHdrItem = nullptr;
    for (std::unique_ptr<CReportDataItemBase> &p : m_DataItems)
        p.reset();
    m_DataItems.clear();
}

void CReportPageData::OrderItems() const {
    std::stable_sort(
        m_DataItems.begin(), m_DataItems.end(),
        [](const std::unique_ptr<CReportDataItemBase> &a, const std::unique_ptr<CReportDataItemBase> &b) {
            const bool fHeaderA = IsHeader(*a);
            if (fHeaderA != IsHeader(*b))
                return fHeaderA;
            return a->Top() < b->Top();
        });
}

template <typename T> T *CReportPageData::Append(std::unique_ptr<T> pItem) {
    T *p = pItem.get();
    m_DataItems.push_back(std::move(pItem));
    UpdateView(CReportDataItemBase::ceGeneric);
    return p;
}

CReportTextData *CReportPageData::AddTextData() { return Append(std::make_unique<CReportTextData>()); }

CReportTableData *CReportPageData::AddTableData() { return Append(std::make_unique<CReportTableData>()); }

CReportHeaderData *CReportPageData::AddHeaderData() {
    auto pHeader = std::make_unique<CReportHeaderData>();
    m_pFirstHdrItem = pHeader.get();
    return Append(std::move(pHeader));
}

CReportHeaderData *CReportPageData::AddHeaderData(size_t uiColumns) {
    auto pHeader = std::make_unique<CReportHeaderData>(uiColumns);
    m_pFirstHdrItem = pHeader.get();
    return Append(std::move(pHeader));
}

CReportGraphData *CReportPageData::AddGraphData(CReportDataItemBase *pPrevItem, int iLeft, int iRight) {
    auto pGraph = std::make_unique<CReportGraphData>();
    pGraph->SetFrameRect(SRect(iLeft, 0, iRight, 650), true);
    if (pPrevItem)
        pGraph->SetLayoutBottom(pPrevItem, 6);
    else
        pGraph->SetLayoutAbsolute();
    return Append(std::move(pGraph));
}

CReportImageData *CReportPageData::AddImageData() { return Append(std::make_unique<CReportImageData>()); }

void CReportPageData::Write(CDataArchive &rAr) {
    uint8_t ubVersion = 1;
    uint32_t uiCount = static_cast<uint32_t>(m_DataItems.size());
    Serialize(rAr, ubVersion);
    Serialize(rAr, m_szName);
    Serialize(rAr, uiCount);
    for (const std::unique_ptr<CReportDataItemBase> &p : m_DataItems) {
        uint16_t uiCode = CodeOf(*p);
        Serialize(rAr, uiCode);
    }
    for (const std::unique_ptr<CReportDataItemBase> &p : m_DataItems)
        p->SerializeData(rAr, m_DataItems);
    Serialize(rAr, m_fIsDataTruncated);
}

void CReportPageData::Read(CDataArchive &rAr) {
    uint8_t ubVersion = 0;
    CStr szName;
    uint32_t uiCount = 0;
    Serialize(rAr, ubVersion);
    NReport::SerializeStoredText(rAr, szName);
    if (!rAr.ReadCount(uiCount, cuiMinStoredItem))
        return;
    std::vector<uint16_t> vuiCodes(uiCount);
    for (uint16_t &ui : vuiCodes)
        Serialize(rAr, ui);
    if (!rAr.IsLoadingValid())
        return;
    // The length of a record of any other code is unknown, so nothing after it could be read.
    if (std::any_of(vuiCodes.begin(), vuiCodes.end(), [](uint16_t ui) { return ui > ceText; })) {
        rAr.SetBad();
        return;
    }

    clear();
    m_szName = szName;
    // The items at their stored positions, an empty place for each item that is not created: the
    // records resolve their stored layout indexes against this list, as they were written.
    VDataItem vPlaced;
    vPlaced.reserve(uiCount);
    CReportHeaderData *pFirstHeader = nullptr;
    for (uint16_t uiCode : vuiCodes) {
        vPlaced.push_back(NewItem(uiCode));
        if (!pFirstHeader && uiCode == ceHeader)
            pFirstHeader = static_cast<CReportHeaderData *>(vPlaced.back().get());
    }
    for (const std::unique_ptr<CReportDataItemBase> &p : vPlaced) {
        if (p)
            p->SerializeData(rAr, vPlaced);
        else
            SkipPlainRecord(rAr);
    }
    bool fIsDataTruncated = false;
    Serialize(rAr, fIsDataTruncated);

    for (std::unique_ptr<CReportDataItemBase> &p : vPlaced)
        if (p)
            m_DataItems.push_back(std::move(p));
    m_pFirstHdrItem = pFirstHeader;
    m_fIsDataTruncated = fIsDataTruncated;
}

void Serialize(CDataArchive &rAr, CReportPageData &rData) {
    if (!rAr.IsValid())
        return;
    if (rAr.IsLoading())
        rData.Read(rAr);
    else
        rData.Write(rAr);
}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportPageData &cData) {
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("name", ToJson(rAlloc, cData.GetName()), rAlloc);
    rapidjson::Value aItems(rapidjson::kArrayType);
    for (const CReportDataItemBase *pItem : cData) {
        if (const auto *pTable = dynamic_cast<const CReportTableData *>(pItem))
            aItems.PushBack(ToJson(rAlloc, *pTable), rAlloc);
        else if (const auto *pHeader = dynamic_cast<const CReportHeaderData *>(pItem))
            aItems.PushBack(ToJson(rAlloc, *pHeader), rAlloc);
        else if (const auto *pGraph = dynamic_cast<const CReportGraphData *>(pItem))
            aItems.PushBack(ToJson(rAlloc, *pGraph), rAlloc);
        else
            aItems.PushBack(rapidjson::Value(rapidjson::kObjectType), rAlloc);
    }
    val.AddMember("items", aItems, rAlloc);
    return val;
}

namespace NReportPageData {

std::string EmbeddedJsonSchema() {
    // The fixed pieces around the item schema; their spaces are part of the text.
    const std::string cszHead = "{\"type\": \"object\",\"properties\": {    \"name\": {\"type\": \"string\"},"
                                "    \"items\": {        \"type\": \"array\",        \"items\": ";
    const std::string cszTail =
        "        }    },\"additionalProperties\": false,\"required\":[\"name\", \"items\"]}";
    // Text and image items are written as empty objects: the page must pass its own schema.
    return cszHead + "{ \"anyOf\": [" + NReportTableData::JsonSchema() + ", " +
           NReportGraphData::JsonSchema() + ", " + NReportHeaderData::JsonSchema() + ", " +
           NReportDataItem::EmptyJsonSchema() + "] }" + cszTail;
}

std::string JsonSchema() { return WithSchemaDraft(EmbeddedJsonSchema()); }

} // namespace NReportPageData
