# Test registration shared by every library's test executable.
#
# Suite names carry the test's needs:
#   FixedPort*  binds 127.0.0.1:1337 or :8000: runs in a network namespace of its own, or where
#               the machine allows none, under one resource lock (ORV_FIXED_PORT_PROPERTIES);
#   Slow*       long or end-to-end: labelled "slow" with a longer time-out;
#   FixedPortSlow*  end-to-end over the fixed ports: as FixedPort*, the labels "e2e" and "slow", a
#               time-out of ten minutes (registered by orv_add_end_to_end_suite).
# Long tests carry a COST, so that a run without timings of an earlier one (a fresh CI machine)
# starts them first instead of ending on them.
include(GoogleTest)
include(CheckLinkerFlag)
find_package(GTest REQUIRED)
# A test executable holds the objects of every library it tests (orv_test_twin): gold links it in
# half the time of the default linker.
check_linker_flag(CXX -fuse-ld=gold ORV_HAVE_GOLD)

# The end-to-end tests mostly wait on a simulated instrument in real time: one after another they
# took half an hour. Each in a network namespace of its own, they run side by side.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/own-network.sh true
    RESULT_VARIABLE _own_network OUTPUT_QUIET ERROR_QUIET)
if(_own_network EQUAL 0)
    set(ORV_OWN_NETWORK ${CMAKE_SOURCE_DIR}/scripts/own-network.sh)
    set(ORV_FIXED_PORT_PROPERTIES "")
    message(STATUS "Fixed-port tests: each in a network namespace of its own")
else()
    set(ORV_OWN_NETWORK "")
    set(ORV_FIXED_PORT_PROPERTIES RESOURCE_LOCK fixed_ports)
    message(STATUS "Fixed-port tests: one at a time (no right to make network namespaces)")
endif()

# Every test claims a slot of one of two CTest resources, which ./test.sh sizes: "cpu" for a test
# that works the processors, "wait" for an end-to-end test that mostly waits on the simulated
# instrument, so that a few of those run beside as many of the others as there are processors.
# ctest without --resource-spec-file ignores them.
set(ORV_CPU_TEST RESOURCE_GROUPS cpu:1)
set(ORV_WAITING_TEST RESOURCE_GROUPS wait:1)

# The status of a test executable run whose every test skipped, each for the reason it gave, with
# nothing failed (the test main, tests/support/testmain.cpp): CTest reports it as skipped
# (SKIP_RETURN_CODE) and any other status but 0 as failed, whatever the output says. A Python
# unittest module ends with the same statuses (orv_add_python_test).
set(ORV_TEST_SKIPPED_STATUS 77)

set(ORV_UNITTEST_RUNNER ${CMAKE_SOURCE_DIR}/tests/support/run_unittest.py)

set(ORV_LOCALE_DIR ${CMAKE_BINARY_DIR}/locales)
set(ORV_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/tests/fixtures)

# The UTF-8 locales the tests need, generated into the build tree (LOCPATH points at it).
add_custom_command(
    OUTPUT ${ORV_LOCALE_DIR}/.stamp
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-locales.sh ${ORV_LOCALE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${ORV_LOCALE_DIR}/.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-locales.sh
    COMMENT "Generating test locales")
add_custom_target(orv-test-locales ALL DEPENDS ${ORV_LOCALE_DIR}/.stamp)

# orv_test_twin(<library>): <library>-test, the library's objects (compiled once, for both) as
# sources of whatever links it, with the twins of the project libraries the library uses and the
# outside ones as they are. A test executable links the twins in place of the shared libraries, so
# it holds what they hold, but being position-dependent it starts without relocating their
# sanitizer check data, which with the shared libraries took a third of a short test's processor
# time. Make a library's twin after those of the libraries it uses and before its tests.
function(orv_test_twin target)
    add_library(${target}-test INTERFACE)
    target_sources(${target}-test INTERFACE $<TARGET_OBJECTS:${target}>)
    target_include_directories(${target}-test INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}-test INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
    get_target_property(_used ${target} LINK_LIBRARIES)
    if(NOT _used)
        return()
    endif()
    foreach(_library IN LISTS _used)
        # An object library the library is made of (liborv-cpp's layers) adds its objects too.
        if(TARGET ${_library})
            get_target_property(_type ${_library} TYPE)
            if(_type STREQUAL "OBJECT_LIBRARY")
                target_sources(${target}-test INTERFACE $<TARGET_OBJECTS:${_library}>)
            endif()
        endif()
    endforeach()
    orv_link_twins(${target}-test INTERFACE ${_used})
endfunction()

# orv_link_twins(<target> <scope> <library>...): links each library's twin where it has one, else the
# library. Whether it has one is asked when the build is generated: a folder added later may make it.
function(orv_link_twins target scope)
    foreach(_library IN LISTS ARGN)
        if(_library MATCHES "^[A-Za-z0-9_.+-]+$")
            target_link_libraries(${target} ${scope} "$<IF:$<TARGET_EXISTS:${_library}-test>,${_library}-test,${_library}>")
        else()
            target_link_libraries(${target} ${scope} ${_library})
        endif()
    endforeach()
endfunction()

# orv-test-pch: the precompiled header every test executable reuses. It holds outside headers only:
# GoogleTest, Google Mock, the standard headers the tests use most and the Boost and RapidJSON
# headers liborv-cpp's base headers bring into nearly every test. Project headers stay out, so that
# a change to one rebuilds only the sources that include it. The header checks
# (orv_check_headers_alone) and the libraries do not use it. Made by the first test executable,
# where liborv-cpp's outside libraries are known; its flags are those of the test sources (the
# compiler refuses a precompiled header made with other ones, and -Werror makes that an error).
function(orv_test_pch)
    if(TARGET orv-test-pch)
        return()
    endif()
    set(_source ${CMAKE_BINARY_DIR}/orv-test-pch.cpp)
    file(CONFIGURE OUTPUT ${_source} CONTENT "// The translation unit of the tests' precompiled header.\n")
    add_library(orv-test-pch OBJECT ${_source})
    # Compiled as the sources of an executable are.
    set_target_properties(orv-test-pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(orv-test-pch PRIVATE -fPIE)
    target_link_libraries(orv-test-pch PRIVATE GTest::gtest GTest::gmock orv-cpp)
    target_precompile_headers(orv-test-pch PRIVATE
        <gtest/gtest.h> <gmock/gmock.h>
        <algorithm> <array> <chrono> <cmath> <filesystem> <fstream> <functional> <limits> <map>
        <memory> <optional> <regex> <set> <sstream> <stdexcept> <string> <thread> <vector>
        <boost/format.hpp> <boost/variant.hpp> <rapidjson/document.h>)
endfunction()

# orv_discover_tests(<target> <gtest_discover_tests arguments>...): the target's tests, listed by
# ctest before it runs them through the script next to this file, so that each is reported skipped
# only by its status. The listing may take a minute, not CMake's 5 s: a sanitizer build's listing
# on a loaded machine took longer, and its tests were then missing from the run.
set(ORV_DISCOVER_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvGoogleTestAddTests.cmake)
function(orv_discover_tests target)
    # GoogleTest.cmake's choice of that script, for this call only.
    set(_GOOGLETEST_DISCOVER_TESTS_SCRIPT ${ORV_DISCOVER_TESTS_SCRIPT})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()

function(orv_add_test_executable target)
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${target} ${_sources})
    orv_test_pch()
    target_precompile_headers(${target} REUSE_FROM orv-test-pch)
    target_link_libraries(${target} PRIVATE orv-test-support)
    orv_link_twins(${target} PRIVATE ${ARGN})
    # Every test runs in a process of its own: a position-dependent executable starts without
    # relocating the sanitizers' check data, about a third of a test's start-up.
    target_link_options(${target} PRIVATE -no-pie $<$<BOOL:${ORV_HAVE_GOLD}>:-fuse-ld=gold>)
    add_dependencies(${target} orv-test-locales)
    # The test main finds the locales and fixtures and sets the sanitizer options itself:
    # gtest_discover_tests would keep only the first entry of an ENVIRONMENT list.
    orv_discover_tests(${target}
        TEST_FILTER "-FixedPort*:Slow*"
        PROPERTIES TIMEOUT 60 ${ORV_CPU_TEST} SKIP_RETURN_CODE ${ORV_TEST_SKIPPED_STATUS})
    # The discovered tests run through the target's emulator, as read by this one discovery.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${ORV_OWN_NETWORK})
    orv_discover_tests(${target}
        TEST_FILTER "FixedPort*-FixedPortSlow*"
        PROPERTIES TIMEOUT 120 ${ORV_FIXED_PORT_PROPERTIES} ${ORV_CPU_TEST} LABELS e2e
            SKIP_RETURN_CODE ${ORV_TEST_SKIPPED_STATUS})
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "")
    # The sampler's tables each take up to five minutes of a shared core under the sanitizers.
    orv_discover_tests(${target}
        TEST_FILTER "Slow*"
        PROPERTIES TIMEOUT 600 ${ORV_CPU_TEST} LABELS slow COST 100
            SKIP_RETURN_CODE ${ORV_TEST_SKIPPED_STATUS})
endfunction()

# A FixedPortSlow* suite of the test executable target as one CTest test named after the suite;
# with FILTER, the part of a suite that the gtest filter picks, as the test named so.
# A list of labels does not pass through gtest_discover_tests' properties, so these suites are
# left out of the discovery and registered here, after orv_add_test_executable.
function(orv_add_end_to_end_suite target suite)
    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    if(NOT ARG_FILTER)
        set(ARG_FILTER ${suite}.*)
    endif()
    add_test(NAME ${suite} COMMAND ${ORV_OWN_NETWORK} $<TARGET_FILE:${target}> --gtest_filter=${ARG_FILTER})
    set_tests_properties(${suite} PROPERTIES TIMEOUT 600 ${ORV_FIXED_PORT_PROPERTIES} ${ORV_WAITING_TEST}
        LABELS "e2e;slow" SKIP_RETURN_CODE ${ORV_TEST_SKIPPED_STATUS} COST 600)
endfunction()

# A Python unittest module (<folder>/<module>.py) run by python3 with the project's Python modules
# on its path (in the sanitizer build with the sanitizer runtime preloaded), as the CTest test
# <name>. The name follows the suite rules above: FixedPort* runs apart, Slow* is slow.
# ENVIRONMENT VAR=value... adds to the test's environment; TIMEOUT seconds replaces the time-out
# and marks the test as a long one; WAITING says it mostly waits on the simulated instrument;
# PYTHON3 names another interpreter, for a module that does not import the project's.
# The module runs through tests/support/run_unittest.py, which ends with the test mains' statuses:
# unittest ends with 0 when every test skipped or none ran.
function(orv_add_python_test name module)
    cmake_parse_arguments(ARG "WAITING" "TIMEOUT;PYTHON3" "ENVIRONMENT" ${ARGN})
    if(ARG_PYTHON3)
        set(_python3 ${ARG_PYTHON3})
    else()
        get_target_property(_python3 orv-cpp-python ORV_PYTHON3_WITH_ORV_CPP)
    endif()
    if(name MATCHES "^FixedPort")
        set(_launcher ${ORV_OWN_NETWORK})
    else()
        set(_launcher "")
    endif()
    add_test(NAME ${name}
        COMMAND ${_launcher} ${_python3} ${ORV_UNITTEST_RUNNER} ${ORV_TEST_SKIPPED_STATUS} ${module}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(_environment LOCPATH=${ORV_LOCALE_DIR} PYTHONDONTWRITEBYTECODE=1 ${ARG_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES TIMEOUT 60 ENVIRONMENT "${_environment}"
        SKIP_RETURN_CODE ${ORV_TEST_SKIPPED_STATUS})
    if(ARG_WAITING)
        set_tests_properties(${name} PROPERTIES ${ORV_WAITING_TEST})
    else()
        set_tests_properties(${name} PROPERTIES ${ORV_CPU_TEST})
    endif()
    if(name MATCHES "^FixedPortSlow")
        set_tests_properties(${name} PROPERTIES TIMEOUT 600 ${ORV_FIXED_PORT_PROPERTIES} LABELS "e2e;slow")
    elseif(name MATCHES "^FixedPort")
        set_tests_properties(${name} PROPERTIES TIMEOUT 120 ${ORV_FIXED_PORT_PROPERTIES} LABELS e2e)
    elseif(name MATCHES "^Slow")
        set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS slow)
    endif()
    if(ARG_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT})
    endif()
endfunction()
