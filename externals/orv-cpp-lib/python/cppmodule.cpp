// orv_cpp.cpp: the compiled module of the orv_cpp package, imported by the scripts that render
// report graphs. It registers no classes yet.
#include <boost/python/module.hpp>

BOOST_PYTHON_MODULE(cpp) {}
