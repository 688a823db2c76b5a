# Evaluator cost per graph sample, fast path on and off, against direct C++.
add_executable(evaluator_bench ${CMAKE_CURRENT_SOURCE_DIR}/evaluator_bench.cpp)
target_link_libraries(evaluator_bench PRIVATE engine benchmark::benchmark)
