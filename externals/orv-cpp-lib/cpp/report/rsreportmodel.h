#pragma once
// CReportModel: a report: a title, a preview-only flag and the pages in report order. Pages are
// shared with every caller that holds one. Also the model JSON, its schema and the model's
// archive form.

#include "base/cstr.h"
#include "report/rspagedata.h"
#include "report/rsrawpointeriterator.h"

#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

class CDataArchive;

class CReportModel {
public:
    using VPageData = std::vector<std::shared_ptr<CReportPageData>>;
    // Dereferencing gives the page itself, not the shared pointer.
    using iterator = TRawPointerIterator<VPageData::iterator, CReportPageData>;
    using const_iterator = TRawPointerIterator<VPageData::const_iterator, const CReportPageData>;

    explicit CReportModel(const CStr &cTitle);

    const CStr &GetTitle() const { return m_cTitle; }

    // A new empty page after the last; names need not be unique.
    std::shared_ptr<CReportPageData> AddPage(const CStr &cName);
    // The first page of that exact name, or null.
    CReportPageData *GetReportType(const CStr &cName);

    iterator begin() { return iterator(m_cReportTypeData.begin()); }
    iterator end() { return iterator(m_cReportTypeData.end()); }
    const_iterator begin() const { return const_iterator(m_cReportTypeData.cbegin()); }
    const_iterator end() const { return const_iterator(m_cReportTypeData.cend()); }
    bool empty() const { return m_cReportTypeData.empty(); }

    // Whether any page had data left out.
    bool IsDataTruncated() const;
    bool IsPreviewOnly() const { return m_fIsPreviewOnly; }
    // Only reading an archive clears the flag again.
    void SetPreviewOnlyFlag() { m_fIsPreviewOnly = true; }

    // The model JSON as one compact line.
    std::string AsJson() const;

private:
    friend void Serialize(CDataArchive &rAr, CReportModel &rData);

    void Read(CDataArchive &rAr);
    void Write(CDataArchive &rAr);

    VPageData m_cReportTypeData;
    CStr m_cTitle;
    bool m_fIsPreviewOnly = false;
};

// {"title", "pages"}: the pages' JSON in report order.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportModel &cData);

// Version byte (1, not examined on reading), page count, the pages' archive forms, title,
// preview-only flag. Reading replaces every page by new ones (a page that a caller still holds
// stays alive outside the model). A header or count that cannot be right marks the archive bad
// and leaves the model unchanged; a page that fails marks it bad, and the model then ends with it.
void Serialize(CDataArchive &rAr, CReportModel &rData);

namespace NReportModel {
// The JSON Schema of the model JSON, naming its draft (WithSchemaDraft).
std::string JsonSchema();
} // namespace NReportModel
