#pragma once
// CRegularFileIn: an input stream over a file named by a host, a user or a stored setting, opened
// by OpenRegularFile: opening never blocks and only a regular file is read.

#include <ext/stdio_filebuf.h>
#include <istream>
#include <memory>
#include <string>

class CRegularFileIn {
public:
    enum EOpen { ceOpened, ceCannotOpen, ceNotRegularFile };

    explicit CRegularFileIn(const std::string &szPath);
    CRegularFileIn(const CRegularFileIn &) = delete;
    CRegularFileIn &operator=(const CRegularFileIn &) = delete;

    EOpen Result() const { return m_eOpen; }
    // The file from its start; a stream that reads nothing unless the file was opened.
    std::istream &Stream() { return m_is; }

private:
    EOpen m_eOpen = ceCannotOpen;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_pBuf;
    std::istream m_is{nullptr};
};
