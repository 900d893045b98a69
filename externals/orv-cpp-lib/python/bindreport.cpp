// The report model that page functions fill in place; its JSON is what the web application shows,
// with each graph rendered by the process's python3 child within its time limit.
#include "bindings.h"

#include "report/rsreportmodel.h"
#include "report/runpython.h"

#include <boost/python/class.hpp>
#include <boost/python/copy_const_reference.hpp>
#include <boost/python/return_value_policy.hpp>

namespace NOrvCppPython {

void BindReportModel() {
    using namespace boost::python;
    class_<CReportModel, boost::noncopyable>("CReportModel", init<const CStr &>())
        .def("GetTitle", &CReportModel::GetTitle, return_value_policy<copy_const_reference>())
        .def("IsDataTruncated", &CReportModel::IsDataTruncated)
        .def("AsJson", &CReportModel::AsJson);
    // The time limit of each graph rendering in this process (20 s unless set).
    class_<CRunPython, boost::noncopyable>("CRunPython", no_init)
        .def("TimeLimit", &CRunPython::TimeLimit)
        .staticmethod("TimeLimit")
        .def("SetTimeLimit", &CRunPython::SetTimeLimit)
        .staticmethod("SetTimeLimit");
}

} // namespace NOrvCppPython
