// Each class is a value with its type's formatter. A call with one argument stores the value as
// given (no range check); one without takes the formatter's default. Every other method comes
// from the orv_cpp base.
#include "formattedvalues.h"

#include "hardware/densoradataitems.h"

#include <boost/python/class.hpp>

namespace NI4720 {
namespace {

template <typename TItem, typename TValue> void Register(const char *cszName) {
    using namespace boost::python;
    class_<TItem, bases<TFormattedNumeric<TValue>>>(cszName, init<TValue>()).def(init<>());
}

} // namespace

void RegisterFormattedValues() {
    Register<DPycSampleMass4720, double>("DPycSampleMass4720");
    Register<DPycPressureVoltage, double>("DPycPressureVoltage");
    Register<DPycPressureCalSlope, double>("DPycPressureCalSlope");
    Register<DPycTempResistance, double>("DPycTempResistance");
    Register<DPycTempCalSlope, double>("DPycTempCalSlope");
    Register<DPycPurgeCheckMinTemp, double>("DPycPurgeCheckMinTemp");
    Register<DPycPurgeCheckMaxTemp, double>("DPycPurgeCheckMaxTemp");
    Register<UDaysIdlePurges, unsigned short>("UDaysIdlePurges");
}

} // namespace NI4720
