#pragma once
// Attribute helpers for record classes. Scalars and enumerations are read and written by value;
// fixed texts and arrays are read as a new str or tuple and written whole; a nested record is read
// as an object that refers to the member inside its record and keeps the record alive.

#include <boost/python/class.hpp>
#include <boost/python/make_function.hpp>
#include <boost/python/return_by_value.hpp>
#include <boost/python/return_value_policy.hpp>

namespace NI4720 {

template <typename TClass, typename TMember>
void ByValue(boost::python::class_<TClass> &c, const char *cszName, TMember TClass::*pm) {
    using namespace boost::python;
    c.add_property(cszName, make_getter(pm, return_value_policy<return_by_value>()), make_setter(pm));
}

template <typename TClass, typename TMember>
void ByValueReadOnly(boost::python::class_<TClass> &c, const char *cszName, TMember TClass::*pm) {
    using namespace boost::python;
    c.add_property(cszName, make_getter(pm, return_value_policy<return_by_value>()));
}

} // namespace NI4720
