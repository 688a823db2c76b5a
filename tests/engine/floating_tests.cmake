# Tests of the number type `floating`: kernels against libqd, functions and
# constants against MPFR, the text conversion and the fast path.
calc_add_test(NAME engine_floating_test LABEL engine
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/floating_kernels_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/floating_functions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/floating_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/floating_write_sweep_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/floating_fast_test.cpp
  LIBS engine_number qd mpfr gmp)
