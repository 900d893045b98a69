# Writes the module's version header at every build; configure_file leaves the file (and so its
# users) untouched unless a value changed.
# In: ORV_VERSION, ORV_SOURCE_DIR, ORV_TEMPLATE, ORV_OUTPUT.
set(ORV_GIT_REV unknown)
find_program(_git git)
if(_git)
    execute_process(COMMAND ${_git} -C ${ORV_SOURCE_DIR} rev-parse --short HEAD
        OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _result ERROR_QUIET)
    if(_result EQUAL 0 AND _rev)
        set(ORV_GIT_REV ${_rev})
        execute_process(COMMAND ${_git} -C ${ORV_SOURCE_DIR} status --porcelain --untracked-files=no
            OUTPUT_VARIABLE _changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(_changes)
            string(APPEND ORV_GIT_REV "+")
        endif()
    endif()
endif()
string(TIMESTAMP ORV_DATE "%Y-%m-%d" UTC)
configure_file(${ORV_TEMPLATE} ${ORV_OUTPUT} @ONLY)
