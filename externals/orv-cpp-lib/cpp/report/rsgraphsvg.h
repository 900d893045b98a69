#pragma once
// The graph item of the page JSON: the graph rendered to SVG by matplotlib in the persistent
// python3 child, through a temporary file that exists only while one item is made.

#include <rapidjson/document.h>
#include <string>

class CReportGraphData;

// {"item_type": "graph", "svg": picture}. The picture is the SVG element of the file that
// Matplotlib wrote into a new file made by mkstemps in the rendering folder (read back through
// the descriptor that made it); empty when the file cannot be made or read, when the rendering
// fails and when the file holds no "<svg". The file is removed in every case. Throws
// boost::process::process_error when the python3 child cannot be started.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType &rAlloc, const CReportGraphData &cData);

namespace NReportGraphData {

// The schema of the graph item, as the page schema embeds it.
std::string JsonSchema();
// The text of a rendered file from the first "<svg" on, so that an XML declaration or document
// type before the SVG element is dropped; empty without one.
std::string SvgElement(const std::string &cszFileText);

} // namespace NReportGraphData
