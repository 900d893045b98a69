#include "converters.h"

#include "pythontext.h"

#include "base/cstr.h"
#include "hardware/valve.h"
#include "pycnometry/calibrationtypes.h"
#include "records/resultrecords.h"

#include <boost/python/converter/registry.hpp>
#include <boost/python/converter/rvalue_from_python_data.hpp>
#include <boost/python/extract.hpp>
#include <boost/python/handle.hpp>
#include <boost/python/list.hpp>
#include <boost/python/to_python_converter.hpp>
#include <boost/python/tuple.hpp>

#include <Python.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace NI4720 {
namespace {

namespace bp = boost::python;
namespace cv = boost::python::converter;

// To Python, unless another module of the process registered the type already.
template <typename T, typename TConversion> void ToPythonOnce() {
    const cv::registration *pReg = cv::registry::query(bp::type_id<T>());
    if (!pReg || !pReg->m_to_python)
        bp::to_python_converter<T, TConversion>();
}

// The storage of an rvalue conversion, taking the value built.
template <typename T> void Store(cv::rvalue_from_python_stage1_data *pData, T &&t) {
    void *pStorage =
        reinterpret_cast<cv::rvalue_from_python_storage<std::decay_t<T>> *>(pData)->storage.bytes;
    new (pStorage) std::decay_t<T>(std::forward<T>(t));
    pData->convertible = pStorage;
}

[[noreturn]] void Raise(PyObject *pType, const std::string &csz) {
    PyErr_SetString(pType, csz.c_str());
    throw bp::error_already_set();
}

// 32-bit floats: what does not fit is refused instead of turning into an infinity (a finite
// value beyond the float's range has no defined conversion). Not-a-number and the infinities
// pass as they are.
struct SFloatFromPython {
    static void *Convertible(PyObject *p) { return PyFloat_Check(p) || PyLong_Check(p) ? p : nullptr; }
    static void Construct(PyObject *p, cv::rvalue_from_python_stage1_data *pData) {
        const double d = PyFloat_AsDouble(p);
        if (d == -1.0 && PyErr_Occurred())
            bp::throw_error_already_set();
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            Raise(PyExc_OverflowError, std::to_string(d) + " is out of range for a 32-bit float");
        Store(pData, static_cast<float>(d));
    }
};

// None is no bool: the binding library would take it as False. Put in front of its conversion,
// this claims None only to refuse it; bool and int go on as Python's truth says.
struct SNoneIsNoBool {
    static void *Convertible(PyObject *p) { return p == Py_None ? p : nullptr; }
    static void Construct(PyObject *, cv::rvalue_from_python_stage1_data *) {
        Raise(PyExc_TypeError, "None is not a bool");
    }
};

// The fields a text size stands for, for the messages.
template <size_t N> const char *TextFieldName();
template <> const char *TextFieldName<12>() { return "szFirmwareVersion and szChipID"; }
template <> const char *TextFieldName<32>() { return "szGasName"; }
template <> const char *TextFieldName<64>() { return "szPCBDownloadStatus"; }
template <> const char *TextFieldName<192>() { return "szStatus"; }

// A zero-terminated text of at most N - 1 bytes of UTF-8, the rest zero. A longer text is refused
// whole: cut, it would name something else (another gas) or end inside a character; so is a
// text holding NUL, which would end it there.
template <size_t N> struct TTextField {
    using TField = std::array<char, N>;

    static void *Convertible(PyObject *p) { return PyUnicode_Check(p) ? p : nullptr; }
    static void Construct(PyObject *p, cv::rvalue_from_python_stage1_data *pData) {
        const std::string sz = Utf8Text(p, TextFieldName<N>());
        if (sz.size() > N - 1)
            Raise(PyExc_ValueError, std::string(TextFieldName<N>()) + " holds at most " +
                                        std::to_string(N - 1) + " bytes of UTF-8 text, not " +
                                        std::to_string(sz.size()));
        TField a = {};
        std::memcpy(a.data(), sz.data(), sz.size());
        Store(pData, a);
    }
    // Up to the first zero byte, at most N bytes. Bytes that are no UTF-8 read as U+FFFD: a
    // board's odd bytes must not make the record unreadable.
    static PyObject *convert(const TField &ca) {
        const size_t uiLength = strnlen(ca.data(), N);
        return PyUnicode_DecodeUTF8(ca.data(), static_cast<Py_ssize_t>(uiLength), "replace");
    }

    static void Register() {
        ToPythonOnce<TField, TTextField>();
        cv::registry::push_back(&Convertible, &Construct, bp::type_id<TField>());
    }
};

// A Python sequence of items read one by one, its length read again before each. A length or an
// item that raises ends the conversion with that error, before anything is stored.
bool IsSequence(PyObject *p) { return PySequence_Check(p) && PyObject_HasAttrString(p, "__len__"); }

size_t Length(PyObject *p) {
    const Py_ssize_t iLength = PySequence_Size(p);
    if (iLength < 0)
        bp::throw_error_already_set();
    return static_cast<size_t>(iLength);
}

template <typename TElement> TElement Item(PyObject *p, size_t i) {
    bp::object item{bp::handle<>(PySequence_GetItem(p, static_cast<Py_ssize_t>(i)))};
    return bp::extract<TElement>(item)();
}
// Texts as a CStr takes them, so that a NUL or bytes that are no UTF-8 are refused alike.
template <> std::string Item<std::string>(PyObject *p, size_t i) { return Item<CStr>(p, i); }

// The valve states (by EValve) as six booleans; TValveBytes keep them as bytes 0 and 1.
// Element conversions go through the Python item's own conversion (six integers pass).
// Fixed arrays of N elements: from a sequence of exactly N, to a tuple of N copies.
template <typename TArray, typename TPythonElement> struct TFixedArray {
    static constexpr size_t cuiSize = std::tuple_size<TArray>::value;

    static void *Convertible(PyObject *p) {
        if (!IsSequence(p))
            return nullptr;
        const Py_ssize_t iLength = PySequence_Size(p);
        if (iLength < 0) {
            PyErr_Clear();
            return nullptr;
        }
        return static_cast<size_t>(iLength) == cuiSize ? p : nullptr;
    }
    static void Construct(PyObject *p, cv::rvalue_from_python_stage1_data *pData) {
        TArray a = {};
        for (size_t i = 0; i < cuiSize && i < Length(p); ++i)
            a[i] = static_cast<typename TArray::value_type>(Item<TPythonElement>(p, i));
        Store(pData, a);
    }
    static PyObject *convert(const TArray &ca) {
        bp::list l;
        for (const auto &c : ca)
            l.append(static_cast<TPythonElement>(c));
        return bp::incref(bp::tuple(l).ptr());
    }

    static void Register() {
        ToPythonOnce<TArray, TFixedArray>();
        cv::registry::push_back(&Convertible, &Construct, bp::type_id<TArray>());
    }
};

// Vectors: from a sequence of any length; to a tuple of copies.
template <typename T> struct TVector {
    static void *Convertible(PyObject *p) { return IsSequence(p) ? p : nullptr; }
    static void Construct(PyObject *p, cv::rvalue_from_python_stage1_data *pData) {
        std::vector<T> v;
        for (size_t i = 0; i < Length(p); ++i)
            v.push_back(Item<T>(p, i));
        Store(pData, std::move(v));
    }
    static PyObject *convert(const std::vector<T> &cvt) {
        bp::list l;
        for (const T &c : cvt)
            l.append(c);
        return bp::incref(bp::tuple(l).ptr());
    }

    static void RegisterFromPython() {
        cv::registry::push_back(&Convertible, &Construct, bp::type_id<std::vector<T>>());
    }
    static void RegisterToPython() { ToPythonOnce<std::vector<T>, TVector>(); }
};

template <typename TFirst, typename TSecond> struct TPairToTuple {
    static PyObject *convert(const std::pair<TFirst, TSecond> &c) {
        return bp::incref(bp::make_tuple(c.first, c.second).ptr());
    }
};

} // namespace

void RegisterAnalysisConversions() {
    cv::registry::insert(&SFloatFromPython::Convertible, &SFloatFromPython::Construct, bp::type_id<float>());
    cv::registry::insert(&SNoneIsNoBool::Convertible, &SNoneIsNoBool::Construct, bp::type_id<bool>());
    TTextField<32>::Register();
    TTextField<192>::Register();
    TTextField<64>::Register();
    TTextField<12>::Register();
    TFixedArray<TValveStates, bool>::Register();
    TFixedArray<TValveBytes, bool>::Register();
    TFixedArray<std::array<NPyc::NP1P2P0::SInsertCalibration, 3>,
                NPyc::NP1P2P0::SInsertCalibration>::Register();
}

void RegisterCalculationConversions() {
    ToPythonOnce<std::pair<double, double>, TPairToTuple<double, double>>();
    ToPythonOnce<std::pair<bool, CStr>, TPairToTuple<bool, CStr>>();
    TVector<std::string>::RegisterToPython();
    TVector<SExpansionPoint>::RegisterToPython();
    TVector<NPyc::NP1P2P0::SInsertCalibration>::RegisterToPython();
    TVector<SSampleLogItem>::RegisterToPython();
    // Read back as tuples too, so that what was just assigned can be read.
    TVector<SExpansionPointVolume>::RegisterToPython();
    TVector<SEquilibrationPoint>::RegisterToPython();
    TVector<SEquilibrationData>::RegisterToPython();
    TVector<std::string>::RegisterFromPython();
    TVector<SExpansionPoint>::RegisterFromPython();
    TVector<SExpansionPointVolume>::RegisterFromPython();
    TVector<NPyc::NP1P2P0::SInsertCalibration>::RegisterFromPython();
    TVector<SSampleLogItem>::RegisterFromPython();
    TVector<SEquilibrationPoint>::RegisterFromPython();
    TVector<SEquilibrationData>::RegisterFromPython();
}

} // namespace NI4720
