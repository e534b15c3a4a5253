qv_benchmark(chunk_throughput ${CMAKE_CURRENT_SOURCE_DIR}/chunk_throughput.cpp ROZuv)
