qv_benchmark(math_ops ${CMAKE_CURRENT_SOURCE_DIR}/math_ops.cpp QVMath)
