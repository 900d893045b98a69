#pragma once
// The programs the exports start through Boost.Process (the print command, python3) get their
// standard input, output and error and nothing else of the host: StandardDescriptorsOnly() is the
// child's property that marks every other descriptor close-on-exec just before exec. A failure
// there fails the start.

#include "base/filedesc.h"

#include <boost/process/extend.hpp>
#include <cerrno>
#include <system_error>

namespace NRSSaveAs {

inline auto StandardDescriptorsOnly() {
    return boost::process::extend::on_exec_setup([](auto &rExec) {
        if (!CloseOnExecAboveStdio())
            rExec.set_error(std::error_code(errno, std::system_category()), "close_range");
    });
}

} // namespace NRSSaveAs
