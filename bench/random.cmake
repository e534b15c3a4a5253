qv_benchmark(random ${CMAKE_CURRENT_SOURCE_DIR}/random.cpp ROZuv)
