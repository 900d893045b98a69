#pragma once
// A temporary folder for the targets whose readers take files, made once per process and removed
// with what is in it at exit. The files are rewritten for every input.

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace NFuzz {

class CTempFolder {
public:
    CTempFolder() {
        char achDir[] = "/tmp/orv-fuzz-XXXXXX";
        if (!mkdtemp(achDir))
            abort();
        m_szDir = achDir;
    }
    ~CTempFolder() {
        if (DIR *pDir = opendir(m_szDir.c_str())) {
            while (const dirent *pEntry = readdir(pDir))
                if (pEntry->d_name[0] != '.')
                    unlink(Path(pEntry->d_name).c_str());
            closedir(pDir);
        }
        rmdir(m_szDir.c_str());
    }
    CTempFolder(const CTempFolder &) = delete;
    CTempFolder &operator=(const CTempFolder &) = delete;

    const std::string &Dir() const { return m_szDir; }
    std::string Path(const std::string &cszName) const { return m_szDir + "/" + cszName; }
    // Writes the file anew; the path.
    std::string Write(const std::string &cszName, const std::string &cszBytes) const {
        const std::string szPath = Path(cszName);
        FILE *pf = fopen(szPath.c_str(), "wb");
        if (!pf || fwrite(cszBytes.data(), 1, cszBytes.size(), pf) != cszBytes.size() || fclose(pf) != 0)
            abort();
        return szPath;
    }

private:
    std::string m_szDir;
};

} // namespace NFuzz
