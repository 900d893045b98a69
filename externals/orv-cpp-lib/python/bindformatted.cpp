// The formatted values: a value in its internal unit governed by its type's formatter. The classes
// have no constructor here: only a data item (a derived class of a calculation library) knows its
// formatter.
#include "bindings.h"

#include "base/formatter.h"
#include "base/quantityformatter.h"

#include <boost/python/class.hpp>
#include <boost/python/def.hpp>
#include <boost/python/scope.hpp>

namespace NOrvCppPython {
namespace {

using namespace boost::python;

template <typename T> void BindFormattedNumeric(const char *cszName) {
    using TNumeric = TFormattedNumeric<T>;
    class_<TNumeric, boost::noncopyable>(cszName, no_init)
        .add_property("value", &TNumeric::InternalValue)
        .def("InternalValue", &TNumeric::InternalValue)
        .def("StoreData", &TNumeric::StoreData)
        .def("EditValue", &TNumeric::EditValue)
        .def("Value", &TNumeric::Value)
        .def("ValueAndUnits", &TNumeric::ValueAndUnits, (arg("uiOverrideUnits") = 0u))
        .def("InRange", static_cast<bool (TNumeric::*)() const>(&TNumeric::InRange))
        .def("GetMinimum", &TNumeric::GetMinimum)
        .def("GetMaximum", &TNumeric::GetMaximum)
        .def("GetDefault", &TNumeric::GetDefault);
}

void OverrideLocale(const std::string &cszLocale) { CQuantityFormatter::OverrideLocale(cszLocale.c_str()); }

} // namespace

void BindFormattedValues() {
    BindFormattedNumeric<double>("TFormattedNumericDouble");
    BindFormattedNumeric<unsigned short>("TFormattedNumericUnsignedShort");

    // The formatting locale of every formatted value; an unknown name raises RuntimeError.
    class_<CQuantityFormatter>("CQuantityFormatter", no_init)
        .def("OverrideLocale", &OverrideLocale)
        .staticmethod("OverrideLocale")
        .def("DecimalPoint", &CQuantityFormatter::DecimalPoint)
        .staticmethod("DecimalPoint")
        .def("ThousandsSep", &CQuantityFormatter::ThousandsSep)
        .staticmethod("ThousandsSep");
}

} // namespace NOrvCppPython
