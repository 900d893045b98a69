#include "base/jsonhelpers.h"
#include "base/timetimer.h"
#include "report/pythonliteral.h"
#include "report/renderfolder.h"
#include "report/rsgraphdata.h"
#include "report/rsgraphsvg.h"
#include "report/runpython.h"

#include "renderpaths.h"
#include "testsupport.h"

#include <boost/process/exception.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Two curves (an Akima curve with point labels, a dashed straight one with a blank point), a flat overlay
// line and the legend; the first curve's title and a label try to end their literals.
struct SGraph {
    CReportGraphData g;
    explicit SGraph(const std::string &szTitle, const std::string &szLabel) {
        g.SetFrameRect(SRect(0, 0, 649, 449), false);
        g.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Cycle"));
        g.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"));
        CRSGraphCurveData *p = g.AddCurve(CStr(szTitle), 1, 2, 0);
        p->AppendData(1, 0.5, CUnitsStr(CStr(szLabel)));
        p->AppendData(2, 0.75, CUnitsStr(CStr("")));
        p->AppendData(3, 0.625, CUnitsStr(CStr("3")));
        CRSGraphCurveData *pLine = g.AddCurve(CStr("Mean"), 1, 2, 0);
        pLine->SetInterp(NRSGraphCurveData::ceLinear);
        pLine->SetPenStyle(1);
        pLine->AppendData(1, 0.6);
        pLine->AppendData(2, std::numeric_limits<double>::quiet_NaN()); // a blank point
        pLine->AppendData(3, 0.7);
        g.AddOverlayLine(0, 0.6, 1, 2);
    }
};

std::string ItemJson(const CReportGraphData &g) {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), g));
}

// Runs cszCheck, a python3 block, on the SVG picture szSvg parsed as XML: it finds the root element
// as root and the texts of the picture's text elements, in document order, as texts. What fails is
// told on the standard error.
bool CheckSvg(const CRenderPaths &paths, const std::string &szSvg, const std::string &cszCheck) {
    const std::string szFile = paths.Root() + "/picture.svg", szCheckFile = paths.Root() + "/check.py";
    NTest::WriteFile(szFile, szSvg);
    NTest::WriteFile(szCheckFile, "import xml.etree.ElementTree as ET\n"
                                  "root = ET.parse(" +
                                      NPython::StringLiteral(szFile) +
                                      ").getroot()\n"
                                      "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
                                      "texts = [''.join(t.itertext()) for t in "
                                      "root.iter('{http://www.w3.org/2000/svg}text')]\n" +
                                      cszCheck);
    return CRunPython::Run("import traceback\n"
                           "try:\n"
                           "    exec(open(" +
                           NPython::StringLiteral(szCheckFile) +
                           ").read(), {})\n"
                           "except BaseException:\n"
                           "    traceback.print_exc()\n"
                           "    raise\n");
}

// The "svg" member of the graph's item.
std::string Picture(const CReportGraphData &g) {
    const rapidjson::Document doc = ParseJson(ItemJson(g));
    return doc.IsObject() && doc.HasMember("svg") && doc["svg"].IsString() ? doc["svg"].GetString() : "";
}

// No rendered picture is left in the temporary folder or a folder in it (the shared child's
// script may be).
bool NoPictureLeft(const CRenderPaths &paths) {
    for (const auto &entry : std::filesystem::recursive_directory_iterator(paths.TempFolder()))
        if (entry.path().filename().string().rfind("orv-report", 0) == 0)
            return false;
    return true;
}

} // namespace

TEST(GraphSvg, SchemaText) {
    const std::string szSchema = NReportGraphData::JsonSchema();
    EXPECT_EQ(szSchema,
              "{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"item_type\": "
              "{\"const\": \"graph\" },    \"svg\": {\"type\": \"string\"}    },\"additionalProperties\": "
              "false,\"required\":[\"item_type\"]}");
    EXPECT_TRUE(IsJsonValid(szSchema));
    const struct {
        const char *cszItem;
        bool fValid;
    } acCases[] = {
        {"{\"item_type\":\"graph\",\"svg\":\"<svg/>\"}", true},
        {"{\"item_type\":\"graph\"}", true},
        {"{\"item_type\":\"bogus\",\"svg\":\"\"}", false},
        {"{\"item_type\":\"graph\",\"svg\":3}", false},
        {"{\"item_type\":\"graph\",\"svg\":\"\",\"extra\":1}", false},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(IsJsonValid(ParseJson(c.cszItem), szSchema), c.fValid) << c.cszItem;
}

TEST(GraphSvg, ThePictureBeginsAtTheSvgElement) {
    const struct {
        const char *cszFile;
        const char *cszPicture;
    } acCases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\">\n<svg "
         "a=\"1\">\n</svg>\n",
         "<svg a=\"1\">\n</svg>\n"},
        {"<svg/>", "<svg/>"},
        {"x<svg1<svg2", "<svg1<svg2"},
        {"<sv", ""},
        {"no picture", ""},
        {"", ""},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(NReportGraphData::SvgElement(c.cszFile), c.cszPicture) << c.cszFile;
}

// The rendered item holds an SVG element that python3's XML parser reads, showing each text as it
// was given: nothing in a title ran. The same under a locale that writes a decimal comma.
TEST(GraphSvg, RendersTheGraphAsSvg) {
    for (const char *cszLocale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(cszLocale);
        CScopedLocale locale(cszLocale);
        ASSERT_TRUE(locale.Set());
        CRenderPaths paths;
        const std::string szMark = paths.Root() + "/ran";
        const std::string szTitle = "It's a \\ \"title\"\nx');open('" + szMark + "','w');#";
        const std::string szLabel = "<&> \xc2\xb0"
                                    "C '";
        SGraph s(szTitle, szLabel);

        const rapidjson::Document doc = ParseJson(ItemJson(s.g));
        ASSERT_TRUE(doc.IsObject());
        ASSERT_EQ(doc.MemberCount(), 2u);
        EXPECT_EQ(std::string(doc.MemberBegin()->name.GetString()), "item_type");
        EXPECT_EQ(std::string(doc["item_type"].GetString()), "graph");
        const std::string szSvg = doc["svg"].GetString();
        EXPECT_EQ(szSvg.rfind("<svg", 0), 0u) << szSvg.substr(0, 200);
        EXPECT_EQ(szSvg.substr(szSvg.size() - 7), "</svg>\n");
        EXPECT_NE(access(szMark.c_str(), F_OK), 0) << "a title ran as code";
        EXPECT_TRUE(NoPictureLeft(paths));

        const std::string szSvgFile = paths.Root() + "/picture.svg", szTextFile = paths.Root() + "/texts";
        NTest::WriteFile(szSvgFile, szSvg);
        NTest::WriteFile(szTextFile, szTitle + '\0' + szLabel);
        EXPECT_TRUE(CRunPython::Run("import xml.etree.ElementTree as ET\n"
                                    "root = ET.parse(" +
                                    NPython::StringLiteral(szSvgFile) +
                                    ").getroot()\n"
                                    "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
                                    "shown = '\\n'.join(root.itertext())\n"
                                    "for t in open(" +
                                    NPython::StringLiteral(szTextFile) +
                                    ", 'rb').read().decode('utf-8').split('\\0'):\n"
                                    "    assert all(part in shown for part in t.split('\\n')), t\n"
                                    "assert 'Mean' in shown and 'Cycle' in shown and 'Volume' in shown\n"));
    }
}

TEST(GraphSvg, AFailedRenderingGivesAnEmptyPicture) {
    const struct {
        const char *cszCase;
        bool fWithOrvCpp;
        bool fFolderMissing;
    } acCases[] = {
        {"python3 without orv_cpp", false, false},
        {"no temporary file can be made", true, true},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        CRenderPaths paths(c.fWithOrvCpp ? NTest::Python3WithOrvCpp() : NTest::Python3());
        if (c.fFolderMissing)
            paths.Change([&](SPlatformPaths &r) { r.szTempFolder = paths.Root() + "/missing"; });
        SGraph s("t", "l");
        EXPECT_EQ(ItemJson(s.g), "{\"item_type\":\"graph\",\"svg\":\"\"}");
        if (!c.fFolderMissing) {
            EXPECT_TRUE(NoPictureLeft(paths));
        }
    }
}

TEST(GraphSvg, APython3ThatCannotStartThrowsAndLeavesNoFile) {
    CRenderPaths paths;
    paths.Change([&](SPlatformPaths &r) { r.szPython3 = paths.Root() + "/usr/bin/python3"; });
    SGraph s("t", "l");
    EXPECT_THROW(ItemJson(s.g), boost::process::process_error);
    EXPECT_TRUE(NoPictureLeft(paths));
    for (const auto &entry : std::filesystem::recursive_directory_iterator(paths.TempFolder()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// Report texts are drawn as they are: "$" signs are no math (a pair of them made math of the text
// between, an odd one broke the rendering), a title beginning with "_" has its legend entry, and
// the characters that XML does not admit, which would leave the SVG no XML, are drawn as U+FFFD,
// as are bytes that are not UTF-8.
TEST(GraphSvg, ReportTextsAreDrawnAsGiven) {
    CRenderPaths paths;
    const struct {
        std::string szTitle;
        std::string szShown;
    } acTitles[] = {
        {"cost $5 and $6", "cost $5 and $6"},
        {"$\\alpha$", "$\\alpha$"},
        {"$\\frac{$ broken", "$\\frac{$ broken"},
        {"_hidden", "_hidden"},
        {"\\$ stays", "\\$ stays"},
        {"a\x01"
         "b\x0b"
         "c\x1f"
         "d",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd"
         "c\xef\xbf\xbd"
         "d"},
        {"non\xef\xbf\xbe"
         "char\xef\xbf\xbf",
         "non\xef\xbf\xbd"
         "char\xef\xbf\xbd"},
        {"latin \xe9t\xe9", "latin \xef\xbf\xbdt\xef\xbf\xbd"},
    };
    CReportGraphData g;
    g.SetFrameRect(SRect(0, 0, 649, 449), false);
    g.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("x in $"));
    g.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("$y$"));
    g.AddLegend(CRSGraphLegendData::ceAboveHorz);
    double dY = 0;
    for (const auto &c : acTitles) {
        CRSGraphCurveData *p = g.AddCurve(CStr(c.szTitle), 1, 2, 0);
        p->SetInterp(NRSGraphCurveData::ceLinear);
        dY += 1;
        p->AppendData(1, dY, CUnitsStr(CStr("$" + std::to_string(static_cast<int>(dY)))));
        p->AppendData(2, dY + 0.5);
    }
    const std::string szSvg = Picture(g);
    ASSERT_EQ(szSvg.rfind("<svg", 0), 0u) << szSvg.substr(0, 200);
    std::string szShown = "shown = [";
    for (const auto &c : acTitles)
        szShown += NPython::StringLiteral(c.szShown) + ", ";
    EXPECT_TRUE(CheckSvg(paths, szSvg,
                         szShown + "'x in $', '$y$', '$1', '$8']\n"
                                   "missing = [t for t in shown if t not in texts]\n"
                                   "assert not missing, (missing, texts)\n"));
}

// A logarithmic axis is drawn logarithmic, its tick labels powers of ten; an inverted axis runs
// from its largest value down, a hidden curve is not drawn, and the legend shows the curves of
// both axes.
TEST(GraphSvg, DrawsTheAxesAndCurvesAsTheGraphSays) {
    CRenderPaths paths;
    CReportGraphData g;
    g.SetFrameRect(SRect(0, 0, 649, 449), false);
    g.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Pore width"))->SetLogarithmic();
    g.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"))->SetScaleInverted(true);
    g.AddLegend(CRSGraphLegendData::ceAboveHorz);
    CRSGraphCurveData *p = g.AddCurve(CStr("Shown"), 1, 2, 0);
    p->SetInterp(NRSGraphCurveData::ceLinear);
    for (double d : {1.0, 10.0, 100.0, 1000.0})
        p->AppendData(d, std::log10(d));
    g.AddAxis(CRSGraphAxisData::ceRight, 3, CStr("Area"));
    CRSGraphCurveData *pRight = g.AddCurve(CStr("On the right"), 1, 3, 0);
    pRight->AppendData(2, 5);
    pRight->AppendData(20, 6);
    CRSGraphCurveData *pHidden = g.AddCurve(CStr("Hidden"), 1, 2, 0);
    pHidden->AppendData(5, 100);
    pHidden->SetHide();
    const std::string szSvg = Picture(g);
    ASSERT_EQ(szSvg.rfind("<svg", 0), 0u) << szSvg.substr(0, 200);
    EXPECT_TRUE(CheckSvg(
        paths, szSvg,
        "ns = '{http://www.w3.org/2000/svg}'\n"
        "axes1 = [g for g in root.iter(ns + 'g') if g.get('id') == 'axes_1'][0]\n"
        "def ticks(axis):\n"
        "    found = []\n"
        "    for g in axes1.iter(ns + 'g'):\n"
        "        if g.get('id', '').startswith(axis + 'tick_'):\n"
        "            for t in g.iter(ns + 'text'):\n"
        "                found.append((''.join(t.itertext()).split(), t))\n"
        "    return found\n"
        "x = [words for words, t in ticks('x')]\n"
        "assert x and all(w[0] == '10' and w[1].lstrip('\\u2212-').isdigit() for w in x), x\n"
        "powers = [int(w[1].replace('\\u2212', '-')) for w in x]\n"
        "assert powers == list(range(powers[0], powers[0] + len(powers))) and 0 in powers and 3 in powers, "
        "x\n"
        "y = [(float(words[0].replace('\\u2212', '-')), float(t.get('y'))) for words, t in ticks('y')]\n"
        "assert len(y) > 2 and sorted(y) == sorted(y, key=lambda v: v[1]), y\n"
        "assert 'Shown' in texts and 'On the right' in texts and 'Hidden' not in texts, texts\n"));
}

// A sloped overlay line is drawn as the line it is, across the plot, not flat at its value at
// x = 0; a flat one is still a horizontal line.
TEST(GraphSvg, DrawsASlopedOverlayLineSloped) {
    CRenderPaths paths;
    CReportGraphData g;
    g.SetFrameRect(SRect(0, 0, 649, 449), false);
    g.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("x"));
    g.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("y"));
    CRSGraphCurveData *p = g.AddCurve(CStr("points"), 1, 2, 0);
    p->SetType(NRSGraphCurveData::cePoints);
    for (double d : {0.0, 1.0, 2.0, 3.0, 4.0})
        p->AppendData(d, 2 * d + 1);
    g.AddOverlayLine(2, 1, 1, 2)->SetPenColor(0x000000FF);
    g.AddOverlayLine(0, 5, 1, 2)->SetPenColor(0x00FF0000);
    const std::string szSvg = Picture(g);
    ASSERT_EQ(szSvg.rfind("<svg", 0), 0u) << szSvg.substr(0, 200);
    // The path of each line, by its colour: its points' y coordinates.
    EXPECT_TRUE(
        CheckSvg(paths, szSvg,
                 "import re\n"
                 "def ys(colour):\n"
                 "    for path in root.iter('{http://www.w3.org/2000/svg}path'):\n"
                 "        if 'stroke: ' + colour in path.get('style', ''):\n"
                 "            return [float(v) for v in re.findall(r'[-\\d.]+ ([-\\d.]+)', path.get('d'))]\n"
                 "    return []\n"
                 "red, blue = ys('#ff0000'), ys('#0000ff')\n"
                 "assert len(red) >= 2 and max(red) - min(red) > 100, red\n"
                 "assert len(blue) >= 2 and max(blue) == min(blue), blue\n"));
}

// matplotlib knows its seaborn style under the name of the installed release: the rendering
// writes nothing (no deprecation warning) on the standard error that the host shares.
TEST(GraphSvg, RenderingWritesNothingToStandardError) {
    const NTest::SChildResult r = NTest::RunInChild(
        [] {
            CRenderPaths paths;
            SGraph s("t", "l");
            s.g.AddLegend(CRSGraphLegendData::ceAboveHorz);
            const bool fRendered = Picture(s.g).rfind("<svg", 0) == 0;
            // Ended here: a child whose owner is gone would complain on the standard error.
            const pid_t pid = paths.SharedChildPid();
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            if (!fRendered)
                _exit(3);
        },
        60000);
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStderr;
    EXPECT_EQ(r.szStderr, "");
}

// The shared child killed between two graphs costs no graph: the next one renders on a new child,
// whether the child was gone when the graph came or went just before.
TEST(SlowGraphSvg, AChildKilledBetweenGraphsLosesNoGraph) {
    for (const bool fGoneBefore : {true, false}) {
        SCOPED_TRACE(fGoneBefore ? "ended before the graph" : "killed just before the graph");
        NTest::RunIsolated(
            [&] {
                CRenderPaths paths;
                SGraph s("t", "l");
                const pid_t pid = paths.SharedChildPid();
                ASSERT_GT(pid, 0);
                kill(pid, SIGKILL);
                if (fGoneBefore)
                    WaitEnded(pid);
                EXPECT_EQ(Picture(s.g).rfind("<svg", 0), 0u);
            },
            150000);
    }
}

// A rendering that hangs gives an empty picture once the time limit has passed, and the next graph
// renders on a new child. The test clock passes the wait.
TEST(SlowGraphSvg, AHungRenderingGivesAnEmptyPictureAndTheNextGraphRenders) {
    NTest::RunIsolated(
        [] {
            CRenderPaths paths;
            SGraph s("t", "l");
            ASSERT_TRUE(
                CRunPython::Run("import time, matplotlib.pyplot\n"
                                "matplotlib.pyplot.savefig = lambda *args, **kwargs: time.sleep(1000)\n"));
            {
                CTimeTestClock clock;
                clock.SetPassWaits(true);
                EXPECT_EQ(ItemJson(s.g), "{\"item_type\":\"graph\",\"svg\":\"\"}");
            }
            EXPECT_TRUE(NoPictureLeft(paths));
            EXPECT_EQ(Picture(s.g).rfind("<svg", 0), 0u);
        },
        150000);
}

// A process killed by SIGKILL while it renders leaves its python3 script and the picture in
// progress; the next process that renders removes them. In the test's temporary folder, and in the
// instrument's /tmp, where the killed process's child tells the files' names.
TEST(SlowGraphSvg, AKilledProcessLeavesNoFilesBehind) {
    for (const bool fInstrumentTmp : {false, true}) {
        SCOPED_TRACE(fInstrumentTmp ? "/tmp" : "the test's folder");
        CRenderPaths paths;
        if (fInstrumentTmp)
            paths.Change([](SPlatformPaths &r) { r.szTempFolder = "/tmp"; });
        const std::string szReport = paths.Root() + "/report";
        // Its child writes its script's path, its process id and the picture's path, and hangs.
        NTest::CChild killed([&] {
            CRunPython::Run("import os, sys, time, matplotlib.pyplot\n"
                            "def hang(name, **kwargs):\n"
                            "    open(" +
                            NPython::StringLiteral(szReport + ".new") +
                            ", 'w').write('\\n'.join([sys.argv[0], str(os.getpid()), name, '']))\n"
                            "    os.rename(" +
                            NPython::StringLiteral(szReport + ".new") + ", " +
                            NPython::StringLiteral(szReport) +
                            ")\n"
                            "    time.sleep(1000)\n"
                            "matplotlib.pyplot.savefig = hang\n");
            SGraph s("t", "l");
            ItemJson(s.g);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!NTest::Exists(szReport) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::istringstream is(NTest::ReadFile(szReport));
        std::string szScript, szPid, szPicture;
        ASSERT_TRUE(std::getline(is, szScript) && std::getline(is, szPid) && std::getline(is, szPicture));
        kill(killed.Pid(), SIGKILL);
        killed.Wait();
        kill(std::stoi(szPid), SIGKILL); // its child, no longer the test's
        EXPECT_TRUE(NTest::Exists(szScript)) << szScript;
        EXPECT_TRUE(NTest::Exists(szPicture)) << szPicture;

        // The next process renders, then ends its child and removes its folder as its normal end
        // would.
        NTest::CChild next([&] {
            SGraph s("t", "l");
            const bool fRendered = ItemJson(s.g).find("<svg") != std::string::npos;
            const pid_t pid = paths.SharedChildPid();
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            NTest::WriteFile(szReport, NRenderFolder::Path());
            NRenderFolder::Remove();
            if (!fRendered)
                _exit(3);
        });
        const NTest::SChildEnd end = next.Wait();
        EXPECT_TRUE(end.fExited && end.iExitStatus == 0);
        EXPECT_FALSE(NTest::Exists(szScript)) << szScript;
        EXPECT_FALSE(NTest::Exists(szPicture)) << szPicture;
        // Nor the folders: the killed process's, and the next one's, which it removed itself.
        const std::string szFolder = szScript.substr(0, szScript.rfind('/'));
        if (szFolder != paths.TempFolder()) {
            EXPECT_FALSE(NTest::Exists(szFolder)) << szFolder;
        }
        const std::string szNextFolder = NTest::ReadFile(szReport);
        EXPECT_EQ(szNextFolder.rfind(paths.TempFolder() + "/orv-render-", 0), 0u) << szNextFolder;
        EXPECT_FALSE(NTest::Exists(szNextFolder)) << szNextFolder;
    }
}
