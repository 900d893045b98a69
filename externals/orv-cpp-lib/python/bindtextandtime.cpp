// CStr, CTimeDate and CTimeInterval. A Python str, or bytes of UTF-8, converts wherever a CStr
// is taken.
#include "bindings.h"

#include "base/cstr.h"
#include "base/timedate.h"
#include "base/timeinterval.h"

#include <boost/python/class.hpp>
#include <boost/python/converter/registry.hpp>
#include <boost/python/converter/rvalue_from_python_data.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/handle.hpp>
#include <boost/python/make_constructor.hpp>
#include <boost/python/operators.hpp>

#include <Python.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>

namespace NOrvCppPython {
namespace {

using namespace boost::python;

std::string Text(const CStr &c) { return c; }
std::string Repr(const CStr &c) { return "CStr(" + std::string(c) + ")"; }

[[noreturn]] void Raise(PyObject *pType, const std::string &csz) {
    PyErr_SetString(pType, csz.c_str());
    throw error_already_set();
}

// A text from a str or from bytes of UTF-8. A NUL would end it early, and bytes that are no UTF-8
// could never be read back as a str (their decoding error is a ValueError).
struct SCStrFromPython {
    static void *Convertible(PyObject *p) { return PyUnicode_Check(p) || PyBytes_Check(p) ? p : nullptr; }
    static void Construct(PyObject *p, converter::rvalue_from_python_stage1_data *pData) {
        const char *csz = nullptr;
        Py_ssize_t iSize = 0;
        if (PyUnicode_Check(p)) {
            csz = PyUnicode_AsUTF8AndSize(p, &iSize);
            if (!csz)
                throw_error_already_set();
        } else {
            csz = PyBytes_AS_STRING(p);
            iSize = PyBytes_GET_SIZE(p);
            // Decoded only to find bytes that are no UTF-8: the handle raises their error.
            const handle<> decoded(PyUnicode_DecodeUTF8(csz, iSize, "strict"));
        }
        const std::string sz(csz, static_cast<size_t>(iSize));
        if (sz.find('\0') != std::string::npos)
            Raise(PyExc_ValueError, "a text holds a NUL character");
        void *pStorage =
            reinterpret_cast<converter::rvalue_from_python_storage<CStr> *>(pData)->storage.bytes;
        new (pStorage) CStr(sz);
        pData->convertible = pStorage;
    }
};

// A field within its calendar range; outside it the date would be another one (a month 13
// carried into the next year, a year before 1970 read as 1970-01-01).
int Field(int iValue, int iLowest, int iHighest, const char *cszName) {
    if (iValue < iLowest || iValue > iHighest)
        Raise(PyExc_ValueError, std::string(cszName) + " " + std::to_string(iValue) + " is not in " +
                                    std::to_string(iLowest) + " to " + std::to_string(iHighest));
    return iValue;
}

int DaysInMonth(int iYear, int iMonth) {
    static const int s_aiDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool fLeap = (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0;
    return iMonth == 2 && fLeap ? 29 : s_aiDays[iMonth - 1];
}

// From UTC fields: years 1970 to 9999, month 1-12, the days of that month, 0:00:00 to 23:59:59.
std::shared_ptr<CTimeDate> TimeDateFromFields(int iYear, int iMonth, int iDay, int iHour, int iMinute,
                                              int iSecond) {
    tm sTm = {};
    sTm.tm_year = Field(iYear, 1970, 9999, "year") - 1900;
    sTm.tm_mon = Field(iMonth, 1, 12, "month") - 1;
    sTm.tm_mday = Field(iDay, 1, DaysInMonth(iYear, iMonth), "day");
    sTm.tm_hour = Field(iHour, 0, 23, "hour");
    sTm.tm_min = Field(iMinute, 0, 59, "minute");
    sTm.tm_sec = Field(iSecond, 0, 59, "second");
    return std::make_shared<CTimeDate>(sTm);
}

std::string Both(const CTimeDate &c) { return c.GetBoth(); }
std::string DateText(const CTimeDate &c) { return c.GetDate(); }
std::string TimeText(const CTimeDate &c) { return c.GetTime(); }

} // namespace

void BindTextAndTime() {
    converter::registry::push_back(&SCStrFromPython::Convertible, &SCStrFromPython::Construct,
                                   type_id<CStr>());
    class_<CStr>("CStr", init<>())
        .def(init<const CStr &>())
        .def("__str__", &Text)
        .def("__repr__", &Repr)
        .def(self == self)
        .def("GetLength", &CStr::GetLength);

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
