qv_benchmark(effect_batching ${CMAKE_CURRENT_SOURCE_DIR}/effect_batching.cpp dx9driver)
