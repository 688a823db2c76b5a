# floating against libqd's qd_real, and the fast path against plain double,
# side by side in one run with the ratio per operation.
add_executable(engine_floating_bench ${CMAKE_CURRENT_LIST_DIR}/floating_bench.cpp)
target_link_libraries(engine_floating_bench PRIVATE engine_number qd benchmark::benchmark)
