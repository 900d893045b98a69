// CStr, CTimeDate and CTimeInterval. A Python str converts wherever a CStr is taken.
#include "bindings.h"

#include "base/cstr.h"
#include "base/timedate.h"
#include "base/timeinterval.h"

#include <boost/python/class.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/implicit.hpp>
#include <boost/python/make_constructor.hpp>
#include <boost/python/operators.hpp>

#include <Python.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

namespace NOrvCppPython {
namespace {

using namespace boost::python;

std::string Text(const CStr &c) { return c; }
std::string Repr(const CStr &c) { return "CStr(" + std::string(c) + ")"; }

// A field as the record keeps it (16 bits); a wider one would name another date.
int RecordField(int64_t lValue, const char *cszName) {
    if (lValue < std::numeric_limits<int16_t>::min() || lValue > std::numeric_limits<int16_t>::max()) {
        PyErr_SetString(PyExc_OverflowError, (std::string(cszName) + " is out of range").c_str());
        throw_error_already_set();
    }
    return static_cast<int>(lValue);
}

// From UTC fields: month 1-12, day 1-31.
std::shared_ptr<CTimeDate> TimeDateFromFields(int iYear, int iMonth, int iDay, int iHour, int iMinute,
                                              int iSecond) {
    tm sTm = {};
    sTm.tm_year = RecordField(int64_t(iYear) - 1900, "year");
    sTm.tm_mon = RecordField(int64_t(iMonth) - 1, "month");
    sTm.tm_mday = RecordField(iDay, "day");
    sTm.tm_hour = RecordField(iHour, "hour");
    sTm.tm_min = RecordField(iMinute, "minute");
    sTm.tm_sec = RecordField(iSecond, "second");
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
