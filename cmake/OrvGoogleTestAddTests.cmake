# The script that lists a test executable's tests for ctest (orv_discover_tests): CMake's own,
# except that a test it registers is no longer read as skipped whenever its output says
# "[  SKIPPED ]". That pattern held whatever the status, so a test that skipped in a process that
# then failed (a sanitizer's report at exit) was reported skipped. A test is skipped only by the
# test main's status (SKIP_RETURN_CODE), given only when every test skipped and nothing failed.
# CTest adds to a test's skip patterns and never takes one away: the pattern is taken out of the
# list of tests that CMake's script writes.
include(GoogleTestAddTests)

# Replaces CMake's gtest_discover_tests_impl, which stays callable with a leading underscore. ctest
# includes this script once per discovery: each time CMake's script first, so that the name with
# the underscore is always CMake's function, never this one.
function(gtest_discover_tests_impl)
    _gtest_discover_tests_impl(${ARGV})
    cmake_parse_arguments(PARSE_ARGV 0 "" "" "CTEST_FILE" "")
    file(READ "${_CTEST_FILE}" _script)
    string(REPLACE " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]" "" _script "${_script}")
    if(_script MATCHES "SKIP_REGULAR_EXPRESSION")
        message(FATAL_ERROR "${_CTEST_FILE} still reads a skip from the output: GoogleTestAddTests.cmake "
            "writes the pattern otherwise")
    endif()
    file(WRITE "${_CTEST_FILE}" "${_script}")
endfunction()
