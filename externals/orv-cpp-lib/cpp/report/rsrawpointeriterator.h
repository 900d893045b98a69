#pragma once
// TRawPointerIterator: walks a vector of owning pointers (unique or shared) and hands out the raw
// pointers, so that callers see the objects without taking part in their ownership. It steps and
// compares like the vector's own iterator.

#include <boost/iterator/transform_iterator.hpp>

template <typename T> struct TRawPointer {
    template <typename P> T *operator()(const P &p) const { return p.get(); }
};

template <typename It, typename T>
using TRawPointerIterator = boost::iterators::transform_iterator<TRawPointer<T>, It, T *, T *>;
