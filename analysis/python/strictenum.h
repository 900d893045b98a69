#pragma once
// Enumerations whose Python values are reached as class attributes only. Records and requests
// take an object of the enumeration class alone (a plain int is a TypeError, as with every
// enumeration of the binding library) and, on top of that, only one of its named values: the
// class can be called with any integer (EInsPrompt(99)), and such an object is refused with
// ValueError before anything is stored or sent.

#include <boost/python/converter/registered.hpp>
#include <boost/python/converter/registry.hpp>
#include <boost/python/converter/rvalue_from_python_data.hpp>
#include <boost/python/dict.hpp>
#include <boost/python/enum.hpp>
#include <boost/python/errors.hpp>

#include <Python.h>

#include <initializer_list>
#include <new>

namespace NI4720 {

template <typename E> class TStrictEnum {
public:
    // The values in enumerator order, from 0.
    static void Register(const char *cszName, std::initializer_list<const char *> ilNames) {
        boost::python::enum_<E> e(cszName);
        int i = 0;
        for (const char *csz : ilNames)
            e.value(csz, static_cast<E>(i++));
        // Put in front of the binding library's own conversion, so it is the one used.
        boost::python::converter::registry::insert(
            &Convertible, &Construct, boost::python::type_id<E>(),
            &boost::python::converter::registered_pytype_direct<E>::get_pytype);
    }

private:
    static PyObject *Class() {
        return reinterpret_cast<PyObject *>(
            boost::python::converter::registered<E>::converters.m_class_object);
    }

    static void *Convertible(PyObject *p) { return PyObject_IsInstance(p, Class()) == 1 ? p : nullptr; }

    static void Construct(PyObject *p, boost::python::converter::rvalue_from_python_stage1_data *pData) {
        namespace bp = boost::python;
        const long l = PyLong_AsLong(p);
        if (l == -1 && PyErr_Occurred())
            bp::throw_error_already_set();
        bp::object cls{bp::handle<>(bp::borrowed(Class()))};
        const bp::dict values = bp::extract<bp::dict>(cls.attr("values"));
        if (!values.has_key(l)) {
            PyErr_Format(PyExc_ValueError, "%ld is no value of %s", l,
                         reinterpret_cast<PyTypeObject *>(Class())->tp_name);
            bp::throw_error_already_set();
        }
        void *pStorage =
            reinterpret_cast<bp::converter::rvalue_from_python_storage<E> *>(pData)->storage.bytes;
        new (pStorage) E(static_cast<E>(l));
        pData->convertible = pStorage;
    }
};

} // namespace NI4720
