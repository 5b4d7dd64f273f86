# add_e2e_test(name SCRIPT file DEPENDS target... [TIMEOUT seconds] [COST n]) registers a shell
# script that drives programs under Xvfb (see e2e/lib.sh) as a CTest test labelled e2e. Each
# target in DEPENDS is handed to the script as E2E_EXE_<target> (the path of its executable). A
# script that exits with 77 counts as skipped. A parallel run starts the tests of the highest
# COST first (10 by default, unit tests 0) until it has timed them once, so that a long script
# does not start last. Include this file from any CMakeLists.txt to use it:
#
#     include(${PROJECT_SOURCE_DIR}/e2e/add_e2e_test.cmake)
#     add_e2e_test(trainer_solves_a_problem SCRIPT tests/solve.sh DEPENDS trainer)
include_guard(GLOBAL)

function(add_e2e_test name)
    cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT;COST" "DEPENDS" ${ARGN})
    set(e2e_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    if(NOT ARG_SCRIPT)
        message(FATAL_ERROR "add_e2e_test(${name}): SCRIPT is missing")
    endif()
    get_filename_component(script ${ARG_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    if(NOT ARG_COST)
        set(ARG_COST 10)
    endif()
    set(environment
        "E2E_LIB=${e2e_dir}/lib.sh"
        "E2E_SEND_CLOSE=$<TARGET_FILE:e2e_send_close>"
        "E2E_CYRILLIC_KEYS=$<TARGET_FILE:e2e_cyrillic_keys>"
        "E2E_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/e2e-artifacts/${name}")
    foreach(target IN LISTS ARG_DEPENDS)
        string(MAKE_C_IDENTIFIER ${target} variable)
        list(APPEND environment "E2E_EXE_${variable}=$<TARGET_FILE:${target}>")
    endforeach()
    add_test(NAME ${name} COMMAND bash ${e2e_dir}/run.sh ${script})
    # Sanitizer builds: the toolkit's own leaks are known, and full stacks let them be told
    # apart from ours; added to whatever options the caller set.
    set(sanitizer_options
        "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0"
        "LSAN_OPTIONS=string_append::suppressions=${e2e_dir}/../gui/gtk/toolkit_leaks.supp")
    set_tests_properties(${name} PROPERTIES
        LABELS e2e
        ENVIRONMENT "${environment}"
        ENVIRONMENT_MODIFICATION "${sanitizer_options}"
        SKIP_RETURN_CODE 77
        TIMEOUT ${ARG_TIMEOUT}
        COST ${ARG_COST})
endfunction()
