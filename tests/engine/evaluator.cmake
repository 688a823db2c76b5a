# Tests of the value model, the value arithmetic, the evaluator and the
# built-in function library.
calc_add_test(NAME engine_arithmetic_test LABEL engine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/evaluator_arithmetic_test.cpp
  LIBS engine)
calc_add_test(NAME engine_evaluator_test LABEL engine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/evaluator_test.cpp
  LIBS engine pthread)
calc_add_test(NAME engine_builtins_test LABEL engine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/evaluator_builtins_test.cpp
  LIBS engine)
