#pragma once
// The platform paths used below the process layer: the python3 of the report model's rendering
// child, the folder of its temporary files and the fonts of report PDF files. They are part of SPlatformPaths
// (linux/platformpaths.h), through which the program and the tests set every path; this copy
// exists because report/ may not use linux/.

#include <string>

struct SBasePlatformPaths {
    // The python3 (with matplotlib, numpy and the orv_cpp package) that renders graphs.
    std::string szPython3 = "/usr/bin/python3";
    // Where the rendering child's script and the rendered pictures are made, without a final "/".
    std::string szTempFolder = "/tmp";
    // The TrueType fonts that report PDF files embed: the one for Japanese, Korean and Chinese
    // locales, and the one for all others.
    std::string szCJKFontFile = "/usr/share/fonts/ttf/Sarasa-Mono-SC-Regular.ttf";
    std::string szTextFontFile = "/usr/share/fonts/ttf/NotoSans-Regular.ttf";
};

// The paths of this process: the instrument's, unless SetPlatformPaths replaced them.
const SBasePlatformPaths &BasePlatformPaths();
// Called by SetPlatformPaths only, so that this copy always agrees with PlatformPaths().
void SetBasePlatformPaths(const SBasePlatformPaths &cPaths);
