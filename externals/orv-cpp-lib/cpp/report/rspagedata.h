#pragma once
// CReportPageData: one page of a report: a name (also its report type), the items it owns in page
// order, a link to its page header and a data-truncated flag. It is the data side of the update
// link to the page views, which are told when an item is added. Also the page JSON, its schema
// and the page's archive form.

#include "base/cstr.h"
#include "report/rsdataitembase.h"
#include "report/rsrawpointeriterator.h"
#include "report/rsupdatelink.h"

#include <cstddef>
#include <cstdint>
#include <rapidjson/document.h>
#include <string>

class CReportGraphData;
class CReportHeaderData;
class CReportImageData;
class CReportTableData;
class CReportTextData;

class CReportPageData : public TUpdateDataBase<CReportPageData> {
public:
    // Tags the item records of a page archive; graph and image items are stored as ceUnknown.
    enum EPagePersistentItem : uint16_t { ceUnknown = 0, ceHeader = 1, ceTable = 2, ceText = 3 };

    using iterator = TRawPointerIterator<VDataItem::iterator, CReportDataItemBase>;
    using const_iterator = TRawPointerIterator<VDataItem::const_iterator, const CReportDataItemBase>;

    explicit CReportPageData(const CStr &szName);
    // Deletes the items from first to last; views still linked are unlinked without being told.
    ~CReportPageData() override;

    const CStr &GetName() const { return m_szName; }
    // The page header, or null.
    CReportHeaderData *GetReportHeaderData() { return m_pFirstHdrItem; }
    const CReportHeaderData *GetReportHeaderData() const { return m_pFirstHdrItem; }

    // Deletes every item from first to last and clears the header link; the views are not told.
    void clear();
    bool empty() const { return m_DataItems.empty(); }
    iterator begin() { return iterator(m_DataItems.begin()); }
    iterator end() { return iterator(m_DataItems.end()); }
    const_iterator begin() const { return const_iterator(m_DataItems.cbegin()); }
    const_iterator end() const { return const_iterator(m_DataItems.cend()); }

    // Header items first, then the others by the top edge of their frames; a stable sort, so items
    // of equal rank keep their order. Reorders the list although const; no item and no view is
    // touched.
    void OrderItems() const;

    void SetDataTruncatedFlag() { m_fIsDataTruncated = true; }
    bool IsDataTruncated() const { return m_fIsDataTruncated; }

    // Each appends a new item, tells the page views ceGeneric and returns the item, which stays
    // the page's.
    CReportTextData *AddTextData();
    CReportTableData *AddTableData();
    // A full or a simple page header; it becomes the header link, replacing any before.
    CReportHeaderData *AddHeaderData();
    CReportHeaderData *AddHeaderData(size_t uiColumns);
    // A graph framed (iLeft, 0, iRight, 650), laid below pPrevItem with spacing 6, or absolute
    // without pPrevItem.
    CReportGraphData *AddGraphData(CReportDataItemBase *pPrevItem, int iLeft, int iRight);
    CReportImageData *AddImageData();

private:
    friend void Serialize(CDataArchive &rAr, CReportPageData &rData);

    template <typename T> T *Append(std::unique_ptr<T> pItem);
    // Reading: the stored form, taken over item by item. See Serialize.
    void Read(CDataArchive &rAr);
    void Write(CDataArchive &rAr);

    CStr m_szName;
    mutable VDataItem m_DataItems;
    CReportHeaderData *m_pFirstHdrItem = nullptr;
    bool m_fIsDataTruncated = false;
};

// {"name", "items"}: one element per item in list order: a table gives its table object, a header
// its header object, a graph its graph object with the picture rendered now (one rendering per
// graph and call; throws boost::process::process_error when the python3 child cannot be
// started), any other item {}.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportPageData &cData);

// Version byte (1, not examined on reading), name, item count, one code per item, the items' own
// records in list order, the data-truncated flag. Graph and image items are stored with code 0
// and their 61-byte record. Reading replaces the page's items: a header, table or text item for
// each code, none for code 0 (its record is skipped and layout links to it come back empty), and
// the first header read becomes the header link. Neither direction tells the views. A header, a
// count or a code that cannot be right marks the archive bad and leaves the page unchanged; a
// record that fails marks it bad after the items were replaced, each item whose record did not
// arrive staying as built.
void Serialize(CDataArchive &rAr, CReportPageData &rData);

namespace NReportPageData {
// The JSON Schema of the page JSON, naming its draft (WithSchemaDraft).
std::string JsonSchema();
// The same as another schema embeds it, without "$schema".
std::string EmbeddedJsonSchema();
} // namespace NReportPageData
