qv_benchmark(math_cull ${CMAKE_CURRENT_SOURCE_DIR}/math_cull.cpp QVMath)
