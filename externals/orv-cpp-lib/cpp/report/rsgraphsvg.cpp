/*
 * Turns one graph into a JSON object holding its picture as SVG text. A temporary file is made
 * first, matplotlib writes the picture into it by name, and the text is read back through the
 * descriptor and cut down to its SVG element. Each step runs only if the one before it succeeded,
 * so a failure leaves the picture text empty while the object keeps its shape.
 */
#include "report/rsgraphsvg.h"

#include "base/filedesc.h"
#include "base/jsonhelpers.h"
#include "base/retryinterrupted.h"
#include "report/renderfolder.h"
#include "report/rsmatplotlib.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A new empty file "orv-reportXXXXXX.svg" in the rendering folder, made by mkstemps with its
// descriptor kept; removed on destruction.
class CTempSvgFile {
public:
    CTempSvgFile() : m_szPath(NRenderFolder::Path()) {
        if (m_szPath.empty())
            return;
        m_szPath += "/orv-reportXXXXXX.svg";
        // mkostemps replaces the six X's in place, so m_szPath holds the real name afterwards; 4
        // is the length of ".svg", the suffix it must leave alone.
        m_fd.Reset(mkostemps(m_szPath.data(), 4, O_CLOEXEC));
    }
    ~CTempSvgFile() {
        // Without a descriptor no file was made, and the path is empty or not a file of this
        // object.
        if (m_fd.IsOpen())
            unlink(m_szPath.c_str());
    }
    CTempSvgFile(const CTempSvgFile &) = delete;
    CTempSvgFile &operator=(const CTempSvgFile &) = delete;

    bool IsMade() const { return m_fd.IsOpen(); }
    const std::string &Path() const { return m_szPath; }
    // The whole content, read through the descriptor (the renderer writes the same file by its
    // name); false on a read error.
    bool Read(std::string &rszText) const {
        char acBuf[65536];
        off_t iOffset = 0;
        for (;;) {
            const ssize_t iRead =
                RetryInterrupted([&] { return pread(m_fd.Get(), acBuf, sizeof acBuf, iOffset); });
            if (iRead < 0)
                return false;
            if (iRead == 0)
                return true;
            rszText.append(acBuf, static_cast<size_t>(iRead));
            iOffset += iRead;
        }
    }

private:
    std::string m_szPath;
    CFileDesc m_fd;
};

} // namespace

rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportGraphData &cData) {
    std::string szSvg;
    {
        // The inner block removes the file before the JSON is built.
        const CTempSvgFile file;
        std::string szText;
        if (file.IsMade() && Matplotlib(cData, file.Path().c_str(), "svg") && file.Read(szText))
            szSvg = NReportGraphData::SvgElement(szText);
    }
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("item_type", "graph", rAlloc);
    val.AddMember("svg", ToJson(rAlloc, szSvg), rAlloc);
    return val;
}

namespace NReportGraphData {

std::string JsonSchema() {
    return "{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"item_type\": "
           "{\"const\": "
           "\"graph\" },    \"svg\": {\"type\": \"string\"}    },\"additionalProperties\": "
           "false,\"required\":[\"item_type\"]}";
}

std::string SvgElement(const std::string &cszFileText) {
    const size_t uiStart = cszFileText.find("<svg");
    return uiStart == std::string::npos ? std::string() : cszFileText.substr(uiStart);
}

} // namespace NReportGraphData
