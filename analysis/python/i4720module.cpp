// The module i4720: the web application's door to the instrument. Its classes derive from and
// take the classes of orv_cpp, so that module is imported first.
#include "analysisinterface.h"
#include "calculationinterface.h"
#include "formattedvalues.h"

#include <boost/config.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/import.hpp>
#include <boost/python/object.hpp>
#include <boost/python/scope.hpp>

#include <Python.h>

namespace {

void init_module_i4720() {
    boost::python::import("orv_cpp");
    NI4720::RegisterFormattedValues();
    NI4720::AddAnalysisInterface();
    NI4720::AddCalculationInterface();
}

PyModuleDef g_sModuleDef = {
    PyModuleDef_HEAD_INIT, "i4720", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

// A failed initialisation returns null with its Python error set (the import error of orv_cpp,
// for one); the module object made for it is released with the error kept.
extern "C" BOOST_SYMBOL_EXPORT PyObject *PyInit_i4720() {
    namespace bp = boost::python;
    PyObject *pModule = PyModule_Create(&g_sModuleDef);
    if (!pModule)
        return nullptr;
    bool fFailed;
    {
        bp::object module{bp::handle<>(bp::borrowed(pModule))};
        bp::scope current(module);
        fFailed = bp::handle_exception(&init_module_i4720);
    }
    if (!fFailed)
        return pModule;
    PyObject *pType, *pValue, *pTraceback;
    PyErr_Fetch(&pType, &pValue, &pTraceback);
    Py_DECREF(pModule);
    PyErr_Restore(pType, pValue, pTraceback);
    return nullptr;
}
