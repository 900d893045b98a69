// CStr, CTimeDate and CTimeInterval. A Python str converts wherever a CStr is taken.
#include "bindings.h"

#include "base/cstr.h"
#include "base/timedate.h"
#include "base/timeinterval.h"

#include <boost/python/class.hpp>
#include <boost/python/implicit.hpp>
#include <boost/python/make_constructor.hpp>
#include <boost/python/operators.hpp>

#include <ctime>
#include <memory>
#include <string>

namespace NOrvCppPython {
namespace {

using namespace boost::python;

std::string Text(const CStr &c) { return c; }
std::string Repr(const CStr &c) { return "CStr(" + std::string(c) + ")"; }

// From UTC fields: month 1-12, day 1-31.
std::shared_ptr<CTimeDate> TimeDateFromFields(int iYear, int iMonth, int iDay, int iHour, int iMinute,
                                              int iSecond) {
    tm sTm = {};
    sTm.tm_year = iYear - 1900;
    sTm.tm_mon = iMonth - 1;
    sTm.tm_mday = iDay;
    sTm.tm_hour = iHour;
    sTm.tm_min = iMinute;
    sTm.tm_sec = iSecond;
    return std::make_shared<CTimeDate>(sTm);
}

std::string Both(const CTimeDate &c) { return c.GetBoth(); }
std::string DateText(const CTimeDate &c) { return c.GetDate(); }
std::string TimeText(const CTimeDate &c) { return c.GetTime(); }

} // namespace

void BindTextAndTime() {
    class_<CStr>("CStr", init<>())
        .def(init<std::string>())
        .def("__str__", &Text)
        .def("__repr__", &Repr)
        .def(self == self)
        .def("GetLength", &CStr::GetLength);
    implicitly_convertible<std::string, CStr>();

    class_<CTimeDate>("CTimeDate", init<>())
        .def("__init__", make_constructor(&TimeDateFromFields))
        .def("GetBoth", &Both)
        .def("GetDate", &DateText)
        .def("GetTime", &TimeText)
        .def("GetTime_t", &CTimeDate::GetTime_t)
        .def("IsDefault", &CTimeDate::IsDefault)
        .def(self == self);

    class_<CTimeInterval>("CTimeInterval", init<>())
        .def(init<uint32_t>())
        .def("MilliSeconds", &CTimeInterval::MilliSeconds)
        .def("FullPrecSeconds", &CTimeInterval::FullPrecSeconds);
}

} // namespace NOrvCppPython
