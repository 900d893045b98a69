// The report model that page functions fill in place; its JSON is what the web application shows.
#include "bindings.h"

#include "report/rsreportmodel.h"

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
}

} // namespace NOrvCppPython
