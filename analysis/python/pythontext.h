#pragma once
// Python texts as the module passes them on: UTF-8 without a NUL character, which the C strings
// further on would read as the text's end, so that the rest would be lost unseen.

#include <Python.h>

#include <string>

namespace NI4720 {

// The UTF-8 of a str; raises (as a Python error thrown as boost::python::error_already_set) the
// encoding error of a text that has none, and ValueError naming cszWhat when it holds a NUL.
std::string Utf8Text(PyObject *pStr, const char *cszWhat);

} // namespace NI4720
