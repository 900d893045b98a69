/*
 * Copies a Python str into a std::string, with failures leaving as a C++ exception over a Python
 * error already set.
 */
#include "pythontext.h"

#include <boost/python/errors.hpp>

#include <cstring>

namespace NI4720 {

std::string Utf8Text(PyObject *pStr, const char *cszWhat) {
    Py_ssize_t iSize = 0;
    const char *csz = PyUnicode_AsUTF8AndSize(pStr, &iSize);
    if (!csz)
        boost::python::throw_error_already_set();
    const size_t uiSize = static_cast<size_t>(iSize);
    // Searching by Python's own length finds a NUL anywhere.
    if (std::memchr(csz, '\0', uiSize)) {
        PyErr_Format(PyExc_ValueError, "%s holds a NUL character", cszWhat);
        boost::python::throw_error_already_set();
    }
    return std::string(csz, uiSize);
}

} // namespace NI4720
