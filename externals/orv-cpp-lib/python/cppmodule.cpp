// orv_cpp.cpp: the compiled module of the orv_cpp package. It registers the base-library types
// that extension modules of the calculation libraries take, return and derive from; those
// modules import orv_cpp first and share its classes and conversions through the one
// libboost_python of the process.
#include "bindings.h"

#include <boost/python/module.hpp>

BOOST_PYTHON_MODULE(cpp) {
    NOrvCppPython::BindTextAndTime();
    NOrvCppPython::BindFormattedValues();
    NOrvCppPython::BindReportModel();
}
