#pragma once
// Matplotlib: a graph drawn by matplotlib. The graph is written as a python3 program that rebuilds
// it with matplotlib calls (figure, axes, curves, point labels, overlay lines, legend),
// saves the figure to a file and closes it; the program runs in the persistent python3 child.
// The program's text is the contract with matplotlib, so it is fixed statement by statement.
// Numbers are written as printf's "%g" writes them in the C locale, whatever the process's locale;
// texts only as escaped string literals (NPython::StringLiteral), and report texts so that
// matplotlib draws them exactly as given: no math between "$" signs, a legend entry also for a
// title that begins with "_", U+FFFD for what is not UTF-8 and for the characters that an SVG, as
// XML, cannot hold. The style is matplotlib's seaborn style under the name the installed
// matplotlib knows.
//
// Drawn: the shown top-level curves without a depth axis, with their point labels; logarithmic
// and inverted axes as such; the graph's own shown straight overlay lines on the axes of their
// vertical axis (flat ones as horizontal lines, sloped ones across the plot); the legend above
// the plot with every titled curve of both axes. Not drawn: titles, surface, border, sub-curves,
// overlays of curves, gaps, grid and hidden settings of axes.

#include "base/cstr.h"
#include "report/colorref.h"

#include <ostream>
#include <string>
#include <utility>

class CReportGraphData;
class CRSGraphAxisData;

// Writes the program for cData, then the statements that save the figure to cszFilename in format
// cszFormat (a matplotlib format name such as "svg") and close it, and runs it as one block with
// CRunPython::Run: true when it ran to its end; false for a null name. Throws
// boost::process::process_error when the python3 child cannot be started.
bool Matplotlib(const CReportGraphData &cData, const char *cszFilename, const char *cszFormat);

// The following serve Matplotlib (and its tests).
//
// The program without its save and close statements. A curve takes part when it is shown, has no
// depth axis and its horizontal and vertical columns and axes exist; the x axis is set up from the first
// such curve, the left y axis from the first one on the left, the right axis (a twin of the
// first) from the first one on the right. Integer x ticks from iMin to iMax are asked for when
// every shown curve has at most 5 x values, each a whole number from 0 to 10.
void ToMatplotlibPython(const CReportGraphData &cData, std::ostream &os, const char *cszFormat);
// The statements of one axis: cszMainOrDual is "ax1" or "ax2", cszWhich "x" or "y", dMinMaxPair
// the smallest and largest internal value plotted on it. A logarithmic scale; limits only for a
// fixed minimum: with a fixed maximum both scale limits, otherwise the minimum separation from
// the lower limit when the data span less than it (on a logarithmic axis only limits above 0);
// the direction turned for an inverted scale.
void SetupAxis(const char *cszMainOrDual, const char *cszWhich, const CRSGraphAxisData &cAxis,
               std::ostream &os, std::pair<double, double> dMinMaxPair, bool fTicks, int iMinTick,
               int iMaxTick);
// The colour as a matplotlib RGB tuple: "(r, g, b)" with each part / 255 to six decimals.
CStr Colorref(COLORREF uiColor);
// The language and region of a C library locale name (its part before "." or "@") when they are
// "ja_JP", "ko_KR" or "zh_CN" (Japanese, Korean, simplified Chinese); otherwise empty.
std::string CjkLocaleLanguage(const char *cszLocale);
// The font statement of a figure saved in another format than SVG under the C library locale
// named cszLocale: a Source Han Sans family for a CjkLocaleLanguage, otherwise nothing.
std::string CjkFontStatement(const char *cszLocale);
